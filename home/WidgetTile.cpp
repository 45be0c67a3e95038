/*
 * Draws a framed tile and keeps its look in step with two flags, plugged and focus, with the
 * per-tile differences read from the style. OperateControl filters operations by the style's flags
 * and passes them to SetFocus or SetPlugin, which store the flag and set the icon at once. The
 * frame and the caption's dimming are instead worked out from the flags on each Render. Initialize
 * has to come before the first Render, since it gives the buttons their textures.
 */
#include "WidgetTile.h"

#include "base/AppConfig.h"
#include "gui/TexManagerGL.h"
#include "shell/ResString.h"

namespace {

constexpr int kGerman = 5;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

// The style is held by reference, so it must outlive the tile; the static kStyle of a tile class
// does. A start value of 0 and kNoPlugin (-1) both give m_bPlugin FALSE, which is why HasPlugin
// has to tell them apart.
CWidgetTile::CWidgetTile(const TileStyle& style) : m_style(style), m_bPlugin(style.plugin > 0) {
    m_bClickable = (style.flags & TileStyle::kClickIfPlugged) ? FALSE : TRUE;
}

BOOL CWidgetTile::Initialize(int id, int width, int height, CControlGL* pParent, CTexManagerGL* pTexManager,
                             CTextGL* pText, HWND hWnd) {
    CWidget::Initialize(id, width, height, pParent, pTexManager, pText, hWnd);
    const float sx = ScaleX(), sy = ScaleY();
    // Without a texture manager the buttons get null textures, and the caption below falls back to
    // the size for other languages.
    auto texture = [pTexManager](int idTexture) {
        return pTexManager ? pTexManager->GetTexture(idTexture) : nullptr;
    };
    m_btnFrame.Initialize(0, this, texture(102), nullptr, texture(101), nullptr, texture(103), nullptr,
                          texture(102));
    m_btnFrame.SetPos(0.0f, 0.0f, 0.0f, FALSE);

    const int* icon = m_style.icons;
    m_btnIcon.Initialize(0, this, texture(icon[0]), nullptr, texture(icon[1]), nullptr, texture(icon[2]),
                         nullptr, texture(icon[3]));
    m_btnIcon.SetScale(sx, Has(TileStyle::kIconPlainScale) ? sy : sy * AspectR(), 1.0f, FALSE);
    m_btnIcon.SetPos(0.0f, Has(TileStyle::kIconAtFixed21) ? 21.0f : 21.0f * sy, 0.0f, FALSE);
    // SetPlugin has not run yet, so a tile that starts absent needs its inactive icon set here.
    if (HasPlugin() && !m_bPlugin)
        m_btnIcon.SetStatus(CButtonGL::kInactive);

    CAppConfig* config = pTexManager ? pTexManager->GetConfig() : nullptr;
    BOOL german = config && config->GetData().idLanguage == kGerman;
    int size = german && m_style.captionSizeGerman ? m_style.captionSizeGerman : m_style.captionSize;
    m_btnCaption.Initialize(0, this, nullptr);
    m_btnCaption.SetTextObject(pText);
    // 12 px in from the frame, not the grid's 24: "Apple CarPlay" fits only so at the smallest size.
    m_btnCaption.SetSizeWH(width - kCaptionInset, 20, FALSE);
    m_btnCaption.ShowBackground(FALSE);
    m_btnCaption.SetCaption(m_style.idText ? GetResString(m_style.idText, -1) : m_style.pszCaption);
    m_btnCaption.SetCaptionSize(size);
    m_btnCaption.SetCaptionAlign(5);
    m_btnCaption.SetCaptionColor(kWhite, kWhite);
    m_btnCaption.SetScale(sx, sy, 1.0f, FALSE);
    m_btnCaption.SetPos(0.0f, -42.0f * sy, 0.0f, FALSE);
    // Integer division sets the lower limit: 18 gives 13 and 17 gives 12. The call comes after the
    // text, box, size and scale are in place.
    m_btnCaption.FitCaptionSize(size * 3 / 4);
    m_pCaption = &m_btnCaption;
    return TRUE;
}

// Pressed wins over everything, then kPressOnly rules out the selected look. Focus on an absent
// tile shows as normal, but the flag is kept, so plugging in selects the frame at the next Render
// without a new focus operation.
int CWidgetTile::GetFrameState() const {
    if (m_bPressed)
        return CButtonGL::kPressed;
    if (Has(TileStyle::kPressOnly))
        return CButtonGL::kNormal;
    if (m_bOnFocus && (!HasPlugin() || m_bPlugin))
        return CButtonGL::kSelected;
    return CButtonGL::kNormal;
}

void CWidgetTile::Render() {
    if (!BeginRender())
        return;
    m_btnFrame.SetStatus(GetFrameState());
    m_btnFrame.SetAlpha(m_fAlpha, FALSE);
    m_btnFrame.Render();
    m_btnIcon.SetAlpha(m_fAlpha, FALSE);
    m_btnIcon.Render();
    // An absent tile at alpha 0.8 draws its caption at 0.4, while frame and icon stay at 0.8; the
    // icon shows absence by its inactive state.
    m_btnCaption.SetAlpha(m_fAlpha * CaptionAlphaFactor(), FALSE);
    m_btnCaption.Render();
    EndRender();
    DeliverClick();
}

void CWidgetTile::LogCall(int idControl, int idOperation, LPARAM lParam) const {
    if (Has(TileStyle::kLogEveryCall))
        NKDbgPrintfW(u"APP:MSG:GUI:Home: [%s] idControl[%d] idOperation[%d] *lpara[%d]\r\n", m_style.pszName,
                     idControl, idOperation, FlagOf(lParam));
    if (Has(TileStyle::kLogIpod))
        NKDbgPrintfW(u"MSG:iPod Plugin idOperation [%d] lpara[%d] m_bPlugin[%d]\r\n", idOperation,
                     FlagOf(lParam), m_bPlugin);
}

// Logging comes before the filter, so calls for other controls reach the log as well. Only control
// 0 is acted on, and an operation whose kOp flag is missing from the style is dropped silently.
void CWidgetTile::OperateControl(int idControl, int idOperation, LPARAM lParam) {
    LogCall(idControl, idOperation, lParam);
    if (idControl != 0)
        return;
    if (idOperation == WIDGET_OP_FOCUS && Has(TileStyle::kOpFocus)) {
        SetFocus(FlagOf(lParam));
    } else if (idOperation == WIDGET_OP_PLUGIN && Has(TileStyle::kOpPlugin)) {
        if (Has(TileStyle::kLogIpod))
            NKDbgPrintfW(u"MSG:iPod Plugin ----------SHOW[%d]\r\n", FlagOf(lParam));
        SetPlugin(FlagOf(lParam));
    } else if (idOperation == WIDGET_OP_ENABLE && Has(TileStyle::kOpEnable)) {
        if (Has(TileStyle::kLogIpod))
            NKDbgPrintfW(u"MSG:iPod Plugin ----------ENABLE[%d]\r\n", FlagOf(lParam));
        SetEnable(FlagOf(lParam));
    }
}

void CWidgetTile::SetFocus(int flag) {
    m_bOnFocus = flag;
    if (Has(TileStyle::kLogFocus))
        NKDbgPrintfW(u"TEXT:[%s]: m_bOnFocus:%d\r\n", m_style.pszName, m_bOnFocus);
    if (!Has(TileStyle::kIconShowsFocus))
        return;
    // Absence outranks focus: the icon stays inactive until SetPlugin changes it.
    if (HasPlugin() && !m_bPlugin)
        m_btnIcon.SetStatus(CButtonGL::kInactive);
    else
        m_btnIcon.SetStatus(m_bOnFocus ? CButtonGL::kSelected : CButtonGL::kNormal);
}

void CWidgetTile::SetPlugin(int flag) {
    m_bPlugin = flag;
    m_btnIcon.SetStatus(m_bPlugin ? CButtonGL::kNormal : CButtonGL::kInactive);
    if (Has(TileStyle::kValueIsPlugin))
        m_nValue = flag;
    // Tiles without this flag stay clickable when unplugged, as the constructor made them.
    if (Has(TileStyle::kClickIfPlugged))
        m_bClickable = flag;
    if (Has(TileStyle::kLogPlugin))
        NKDbgPrintfW(u"TEXT:[%s]: m_bPlugin:%d\r\n", m_style.pszName, m_bPlugin);
}
