// The home tiles without a frame: a drawn background (a sprite of the skin or a nine-patch), an icon,
// a caption and a connected indicator. Offsets are design pixels, not scaled with the screen.
#pragma once

#include "base/WideString.h"
#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "Widget.h"

struct PanelTileStyle {
    enum Flags : DWORD {
        kSprite = 1 << 0,         // background cut from texture 150; else a nine-patch
        kIndicator = 1 << 1,      // texture 132, shown while plugged
        kCaptionCentred = 1 << 2, // else left-aligned
        kDarkCaption = 1 << 3,    // else white
        kIconFixedScale = 1 << 4, // icon scaled (0.6, 0.6 × r), else to fit the tile's width
        kClickIfPlugged = 1 << 5, // a click only while plugged; not clickable at start
        kOpFocus = 1 << 6,
        kOpPlugin = 1 << 7,
        kOpEnable = 1 << 8,
        kServiceText = 1 << 9, // a second line, control 301 (the DAB service)
        kLogEveryCall = 1 << 10,
    };
    float sprite[4];       // u0, u1, v0, v1 of the sprite background
    int idNinePatch;       // the nine-patch background's texture
    int ninePatchInset;    // the nine-patch is the tile less this on each axis
    float backgroundAlpha; // factor of the widget's alpha for the background
    int idIcon;            // 0: none
    int iconMargin;        // the icon fits the tile's width less this
    float indicator[4];    // x = a × w / 2 + b, y = c × h / 2 + d
    int idText;            // 0: pszCaption
    const WCHAR* pszCaption;
    int captionSize;
    int captionSizeGerman; // 0: captionSize in every language
    DWORD flags;
    const WCHAR* pszName; // the operation's name in the log lines
};

class CWidgetPanelTile : public CWidget {
public:
    explicit CWidgetPanelTile(const PanelTileStyle& style);

    using CWidget::Initialize;
    BOOL Initialize(int id, int width, int height, CControlGL* pParent, CTexManagerGL* pTexManager,
                    CTextGL* pText, HWND hWnd) override;
    void OperateControl(int idControl, int idOperation, LPARAM lParam) override;
    void Render() override;

    BOOL IsPlugged() const { return m_bPlugin; }
    BOOL IsIndicatorShown() const { return m_imgIndicator.IsVisible(); }
    const WCHAR* GetServiceText() const { return m_strService.GetBuffer(); }

private:
    BOOL Has(DWORD flag) const { return (m_style.flags & flag) != 0; }
    void InitCaption(CButtonGL* pButton, const WCHAR* pszText, int size, float y);
    void RenderBackground();

    const PanelTileStyle& m_style;
    BOOL m_bPlugin = FALSE;
    CImageGL m_imgSprite;
    CImageGL m_imgIcon;
    CImageGL m_imgIndicator;
    CButtonGL m_btnCaption;
    CButtonGL m_btnService;
    CWideString m_strService;
};
