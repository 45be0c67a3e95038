// The framed tiles of the home page: a frame, an icon and a caption, and a look that tells whether the
// thing behind the tile is present (plugged) and whether it is the current source (focus). Each tile
// class gives its style; the behaviours its operations have are flags of it.
#pragma once

#include "gui/ButtonGL.h"
#include "Widget.h"

struct TileStyle {
    enum Flags : DWORD {
        kIconAtFixed21 = 1 << 0,  // the icon sits 21 px up, not 21 design px
        kIconPlainScale = 1 << 1, // the icon is scaled (sx, sy) without the aspect correction
        kPressOnly = 1 << 2,      // the frame shows pressed or normal, never selected
        kIconShowsFocus = 1 << 3, // focus changes the icon too
        kValueIsPlugin = 1 << 4,  // the plugged flag is also the click's value
        kClickIfPlugged = 1 << 5, // a click is reported only while plugged
        kOpFocus = 1 << 6,        // the operations it takes
        kOpPlugin = 1 << 7,
        kOpEnable = 1 << 8,
        kLogFocus = 1 << 9,      // "TEXT:[%s]: m_bOnFocus:%d"
        kLogPlugin = 1 << 10,    // "TEXT:[%s]: m_bPlugin:%d"
        kLogEveryCall = 1 << 11, // "APP:MSG:GUI:Home: [%s] idControl[%d] ..."
        kLogIpod = 1 << 12,      // the iPod tile's own lines
    };
    static constexpr int kNoPlugin = -1;

    int idText; // 0: pszCaption
    const WCHAR* pszCaption;
    int captionSize;
    int captionSizeGerman; // 0: captionSize in every language
    int icons[4];          // up, down, selected, fourth (absent)
    int plugin;            // the flag's start, or kNoPlugin for tiles without one
    DWORD flags;
    const WCHAR* pszName; // the operation's name in the log lines
};

class CWidgetTile : public CWidget {
public:
    explicit CWidgetTile(const TileStyle& style);

    // The caption's box is the tile's width less this.
    static constexpr int kCaptionInset = 12;

    using CWidget::Initialize;
    BOOL Initialize(int id, int width, int height, CControlGL* pParent, CTexManagerGL* pTexManager,
                    CTextGL* pText, HWND hWnd) override;
    void OperateControl(int idControl, int idOperation, LPARAM lParam) override;
    void Render() override;

    BOOL IsPlugged() const { return m_bPlugin; }
    int GetFrameState() const;
    int GetIconState() const { return m_btnIcon.GetStatus(); }
    // The caption's alpha factor: halved while the thing behind the tile is absent.
    float CaptionAlphaFactor() const { return HasPlugin() && !m_bPlugin ? 0.5f : 1.0f; }
    const CButtonGL& GetCaptionButton() const { return m_btnCaption; }

private:
    BOOL HasPlugin() const { return m_style.plugin != TileStyle::kNoPlugin; }
    BOOL Has(DWORD flag) const { return (m_style.flags & flag) != 0; }
    void LogCall(int idControl, int idOperation, LPARAM lParam) const;
    void SetFocus(int flag);
    void SetPlugin(int flag);

    const TileStyle& m_style;
    BOOL m_bPlugin;
    CButtonGL m_btnFrame;
    CButtonGL m_btnIcon;
    CButtonGL m_btnCaption;
};
