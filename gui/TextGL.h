// Draws UTF-16 text with the GDI fonts: a draw rasterises the text into a screen-sized 16-bit bitmap
// and turns every touched pixel into one coloured GL point in the object's frame, its position being
// the top-left corner of the text box. The DC, bitmap and fonts are shared by all. Each object keeps
// the points and sizes of the captions it drew, so an unchanged caption is not measured or rasterised
// again: controls share one object, which then keeps the captions of a whole screen.
#pragma once

#include <memory>
#include <string>

#include "LruCache.h"
#include "ObjectGL.h"
#include "TextArbicGL.h"
#include "TextLayoutKey.h"
#include "TextPoints.h"
#include "windows.h"

class CTexManagerGL;

class CTextGL : public CObjectGL {
public:
    // Sizes of the font table: entry i holds the font of kMinFontSize + i points.
    static constexpr int kMinFontSize = 14;
    static constexpr int kFontCount = 96;
    static constexpr int kMaxPoints = 131072;

    CTextGL();
    ~CTextGL() override;

    BOOL Initialize(CTexManagerGL* pTexManager, DWORD idFont, float fWidthFactor);
    void SetText(LPCWSTR pText);
    void SetFontSize(int size);
    using CObjectGL::SetScale;
    void SetScale(float fScaleX, float fScaleY);
    void SetMaxWidth(BOOL bEnable, int width);
    void SetMaxHeight(BOOL bEnable, int height);
    void SetAlignment(int h, int v) {
        m_iAlignH = h;
        m_iAlignV = v;
    }
    void SetLayoutWord(int word) { m_iLayoutWord = word; }
    void SetOptionFlag(int flag) { m_iOptionFlag = flag; }
    void SetLeftToRight(BOOL bLeftToRight) { m_bLeftToRight = bLeftToRight; }
    BOOL IsInitialised() const { return m_bInitialised; }
    BOOL IsInitialized() const { return m_bInitialised; }

    // Width and height of a text at the current font size; the widest line, lines ending at line feeds.
    void MeasureText(LPCWSTR pText, int size[2]);
    // The box the current text is drawn in, also kept for the next draw.
    void GetTextSize(int size[2]);
    void DrawText(LPCWSTR pText);
    BOOL IsReady() override;
    void Render() override;

    LPCWSTR GetText() const { return m_pText.get(); }
    int GetFontSize() const { return m_iFontSize; }
    float GetScaleX() const { return m_fTextScaleX; }
    float GetScaleY() const { return m_fTextScaleY; }
    BOOL IsMaxWidthEnabled() const { return m_bMaxWidth; }
    int GetMaxWidth() const { return m_iMaxWidth; }
    BOOL IsMaxHeightEnabled() const { return m_bMaxHeight; }
    int GetMaxHeight() const { return m_iMaxHeight; }
    DWORD GetFontId() const { return m_idFont; }
    float GetWidthFactor() const { return m_fWidthFactor; }
    BOOL IsLeftToRight() const { return m_bLeftToRight; }
    void GetClippedSize(int size[2]) const {
        size[0] = m_iClippedW;
        size[1] = m_iClippedH;
    }
    void GetMeasuredSize(int size[2]) const {
        size[0] = m_iMeasuredW;
        size[1] = m_iMeasuredH;
    }

    // The face a font id names.
    static LPCWSTR FaceName(DWORD idFont);
    // The font table entry a font size uses.
    static int FontIndex(int size);
    // A glyph pixel's alpha: its coverage, read from the blue bits, times the object's alpha.
    static int PointAlpha(WORD pixel, int alpha) {
        return pixel == 0 ? alpha : (31 - (pixel & 0x1F)) * alpha / 31;
    }
    // The points of the last draw: how many there were, and each one's position and RGBA.
    static int LastPointCount();
    static const GLshort* PointBuffer();
    static const GLubyte* ColorBuffer();
    // How often this object had GDI rasterise a caption, and measure one.
    int GetRasteriseCount() const { return m_nRasterised; }
    int GetMeasureCount() const { return m_nMeasured; }

private:
    // Kept captions: their points, up to this many in all (each caption counts some more), and sizes.
    static constexpr size_t kPointBudget = 1u << 19;
    static constexpr size_t kCaptionCost = 64;
    static constexpr size_t kSizeBudget = 1024;

    void SelectFont() const;
    // The size GDI gives for key (the text in the current font), measured by measure unless kept.
    template <typename Measure> SIZE MeasuredSize(TextLayoutKey key, Measure measure);
    // The points of pText in the box with the flags DrawTextW gets, rasterised unless kept.
    std::shared_ptr<CTextPoints> PointsOf(LPCWSTR pText, int boxW, int boxH, UINT format);
    // Rasterises into the shared bitmap; the box and the flags DrawTextW gets.
    void Rasterise(LPCWSTR pText, int boxW, int boxH, UINT format);
    void DrawPoints(std::shared_ptr<CTextPoints> points) const;
    // A text taller than the screen: each line is drawn below the one before.
    void DrawLines();

    std::unique_ptr<WCHAR[]> m_pText;
    BOOL m_bInitialised = FALSE;
    int m_iFontSize = 32;
    float m_fTextScaleX = 1.0f;
    float m_fTextScaleY = 1.0f;
    BOOL m_bMaxHeight = FALSE;
    int m_iMaxHeight = 200;
    BOOL m_bMaxWidth = FALSE;
    int m_iMaxWidth = 200;
    DWORD m_idFont = 6;
    float m_fWidthFactor = 1.0f;
    int m_iAlignH = 0;
    int m_iAlignV = 0;
    int m_iLayoutWord = 0;
    int m_iOptionFlag = 1;
    std::u16string m_strFontFile = u"\\Windows\\font_xihei.bin";
    int m_iClippedW = 0;
    int m_iClippedH = 0;
    int m_iMeasuredW = 0;
    int m_iMeasuredH = 0;
    BOOL m_bLeftToRight = TRUE;
    std::unique_ptr<CTextArbicGL> m_pShaper;
    LruCache<TextLayoutKey, std::shared_ptr<CTextPoints>, TextLayoutKeyHash> m_points{kPointBudget};
    LruCache<TextLayoutKey, SIZE, TextLayoutKeyHash> m_sizes{kSizeBudget};
    int m_nRasterised = 0;
    int m_nMeasured = 0;
};
