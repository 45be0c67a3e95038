// One row of a list box: an optional left icon (with a look for the selected or pressed row), a
// caption with an optional second line (the tag text), a right-aligned sub text, an optional right
// icon with two looks and an optional accessory control, over a nine-patch background that differs
// for the normal, selected and pressed row. The list lays rows out, draws the ones in view and
// deletes them.
#pragma once

#include "base/WideString.h"
#include "ControlGL.h"

class CImageGL;
class CImageBufferGL;
class CTextureGL;

class CListItemGL : public CControlGL {
public:
    static constexpr int kMaxTextLength = 255;

    CListItemGL(const WCHAR* caption, const WCHAR* subText, const WCHAR* tagText, float captionX);
    ~CListItemGL() override;

    BOOL IsReady() override;
    void Render() override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint*) override { return FALSE; }
    BOOL OnMessage(void*) override { return FALSE; }

    // Called by the list when it takes the row.
    void Layout(int id, const int size[2], const int doubleSize[2], int rightMargin, CControlGL* pList,
                CTexManagerGL* pTexManager);

    void SetText(const WCHAR* text);
    void SetTagText(const WCHAR* text);
    const WCHAR* GetText() const { return m_pCaption; }
    const WCHAR* GetSubText() const { return m_pSubText; }
    const WCHAR* GetTagText() const { return m_pTagText; }
    int GetIndex() const { return m_iIndex; }
    void SetIndex(int index) { m_iIndex = index; }
    const CWideString& GetIndexText() const { return m_strIndexText; }
    DWORD GetSortKey() const { return m_dwSortKey; }
    void SetIndexKey(const CWideString& indexText, DWORD key) {
        m_strIndexText = indexText;
        m_dwSortKey = key;
    }

    void SetFontSizes(int caption, int sub, int tag);
    void GetFontSizes(int out[3]) const;
    void SetTextOffsets(float captionX, float subX, float tagX);
    void AddTextOffsets(float captionX, float subX, float tagX);
    void SetTextColors(const float* normal, const float* selected, const float* pressed);
    void ShowSubText(BOOL bShow) { m_bShowSubText = bShow; }
    void SetData(void* pData) { m_pData = pData; }
    void* GetData() const { return m_pData; }
    void SetClickable(BOOL bClickable) { m_bClickable = bClickable; }
    BOOL IsClickable() const { return m_bClickable; }
    void SetClipCaption(BOOL bClip) { m_bClipCaption = bClip; }
    void SetTextAlignment(int alignment) { m_iTextAlignment = alignment; }
    void SetSeparators(BOOL bSeparators) { m_bSeparators = bSeparators; }
    void SetLeftMargin(float margin) { m_fLeftMargin = margin; }
    void SetBackgrounds(CTextureGL* normal, CTextureGL* selected, CTextureGL* pressed);

    // Shared icons: the row does not delete them.
    void SetIconImages(CImageGL* pIcon, CImageGL* pSelectedIcon, float x, float y);
    void SetIconScale(float sx, float sy);
    // A left icon the row makes and owns, from 5-6-5 pixels or from a picture file.
    BOOL SetIconFromImage(CImageBufferGL* pImage);
    BOOL SetIconFromFile(const WCHAR* path, int width, int height);
    void SetIcons(CImageGL* pIcon, CImageGL* pAlternate, float x, float y);
    // Shows the right icon's alternate look.
    void SetIconToggle(BOOL bToggle);
    void SetAccessory(CControlGL* pAccessory) { m_pAccessory = pAccessory; }
    CControlGL* GetAccessory() const { return m_pAccessory; }

    BOOL IsHit(const TouchPoint* pt);
    BOOL HitTestAccessory(const TouchPoint* pt);
    void SetSelected(BOOL bSelected) { m_bSelected = bSelected; }
    BOOL IsSelected() const { return m_bSelected; }
    BOOL IsPressed() const { return m_bPressed; }
    CImageGL* GetShownRightIcon() const { return m_pRightIcon; }

private:
    // The texts' colour for the row's state, red, green and blue scaled by factor.
    void StateColor(float factor, float out[4]) const;
    CTextureGL* Background() const;
    void DrawSeparators() const;
    void DrawIcons(float brightness);
    void DrawCaption(float brightness, float alpha, int iconWidth);
    // The shared text object takes one of the row's texts at its pixel size.
    void PrepareText(const WCHAR* text, int pixelSize, float brightness, float alpha);
    // The prepared text in the lower half of the row, in the state colour scaled by colourFactor.
    void DrawLowerLine(float x, int textHeight, float colourFactor);
    // Returns where the tag text ends.
    float DrawTagText(float brightness, float alpha, int iconWidth);
    // The sub text, right-aligned, kept after lineStart.
    void DrawSubText(float brightness, float alpha, float lineStart);
    BOOL MakeOwnIcon(CImageGL* pIcon, BOOL bCreated);
    void FreeOwnIcon();

    float m_fLeftIconX = 0.0f;
    float m_fLeftIconY = 0.0f;
    float m_fRightIconX = 0.0f;
    float m_fRightIconY = 0.0f;
    CImageGL* m_pLeftIcon = nullptr;
    CImageGL* m_pRightIcon = nullptr;
    CImageGL* m_pSelectedLeftIcon = nullptr;
    CImageGL* m_pRightIconNormal = nullptr;
    CImageGL* m_pRightIconAlternate = nullptr;
    CControlGL* m_pAccessory = nullptr;
    WCHAR* m_pCaption = nullptr;
    WCHAR* m_pTagText = nullptr;
    int m_iIndex = 0;
    WCHAR* m_pSubText = nullptr;
    BOOL m_bHasLeftIcon = FALSE;
    BOOL m_bSelected = FALSE;
    BOOL m_bSeparators = FALSE;
    int m_iDoubleSize[2] = {};
    int m_iRowSize[2] = {};
    BOOL m_bOwnsLeftIcon = FALSE;
    int m_iTextAlignment = 1;
    BOOL m_bShowSubText = TRUE;
    DWORD m_dwSortKey = 0;
    CWideString m_strIndexText;
    CTextureGL* m_pBackground[3] = {};
    int m_iRightMargin = 0;
    float m_fLeftMargin = 0.0f;
    int m_iCaptionSize = 28;
    int m_iSubTextSize = 24;
    int m_iTagTextSize = 20;
    float m_fCaptionX = 0.0f;
    float m_fSubTextX = 0.0f;
    float m_fTagTextX = 0.0f;
    BOOL m_bColorsSet = FALSE;
    float m_fNormalColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_fSelectedColor[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    float m_fPressedColor[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    void* m_pData = nullptr;
    BOOL m_bAccessoryPressed = FALSE;
    BOOL m_bPressed = FALSE;
    BOOL m_bIconToggle = FALSE;
    BOOL m_bClickable = TRUE;
    BOOL m_bClipCaption = TRUE;
};
