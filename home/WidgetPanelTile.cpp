/*
 * Draws a tile from a style record, so that derived classes need supply only data. The flags and
 * non-zero identifiers in m_style choose the parts: Initialize builds them, Render draws them over
 * a sprite or nine-patch background, and OperateControl accepts just the operations the style
 * allows. Because the same tests guard building and drawing, a part added to one must be added to
 * the other. Render ends with DeliverClick, which sends a waiting click to the container.
 */
#include "WidgetPanelTile.h"

#include "base/AppConfig.h"
#include "gui/DrawGL.h"
#include "gui/TexManagerGL.h"
#include "gui/TextureGL.h"
#include "shell/ResString.h"

namespace {

constexpr int kGerman = 5;
constexpr int kServiceControl = 301;
constexpr int kSpriteTexture = 150;
constexpr int kIndicatorTexture = 132;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kDark[4] = {0.1f, 0.1f, 0.1f, 1.0f};

} // namespace

CWidgetPanelTile::CWidgetPanelTile(const PanelTileStyle& style) : m_style(style) {
    // With kClickIfPlugged the tile starts unclickable and stays so until a plug-in operation
    // brings a non-zero flag.
    m_bClickable = Has(PanelTileStyle::kClickIfPlugged) ? FALSE : TRUE;
}

void CWidgetPanelTile::InitCaption(CButtonGL* pButton, const WCHAR* pszText, int size, float y) {
    pButton->Initialize(0, this, nullptr);
    pButton->SetTextObject(m_pText);
    pButton->SetSizeWH(m_iWidth - 24, 20, FALSE);
    pButton->ShowBackground(FALSE);
    pButton->SetCaption(pszText);
    pButton->SetCaptionSize(size);
    pButton->SetCaptionAlign(Has(PanelTileStyle::kCaptionCentred) ? 5 : 2);
    const float* colour = Has(PanelTileStyle::kDarkCaption) ? kDark : kWhite;
    pButton->SetCaptionColor(colour, colour);
    pButton->SetPos(0.0f, y, 0.0f, FALSE);
    // The text may shrink to three quarters of its size, rounded down: 18 gives 13 and 22 gives
    // 16.
    pButton->FitCaptionSize(size * 3 / 4);
}

BOOL CWidgetPanelTile::Initialize(int id, int width, int height, CControlGL* pParent,
                                  CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd) {
    CWidget::Initialize(id, width, height, pParent, pTexManager, pText, hWnd);
    auto texture = [pTexManager](int idTexture) {
        return pTexManager ? pTexManager->GetTexture(idTexture) : nullptr;
    };
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    if (Has(PanelTileStyle::kSprite)) {
        const float* s = m_style.sprite;
        // The style holds u0, u1, v0, v1; the image wants corner pairs, in the same order as
        // CWidgetFrame::Corners.
        const float coords[8] = {s[0], s[2], s[0], s[3], s[1], s[2], s[1], s[3]};
        m_imgSprite.Initialize(0, this, texture(kSpriteTexture), coords);
        // A tile of 330 × 174 gives a scale of exactly 1 on both axes; the 14 px taken off leave a
        // margin around the sprite.
        m_imgSprite.SetScale((w - 14.0f) / 316.0f, (h - 14.0f) / 160.0f, 1.0f, FALSE);
    }
    if (m_style.idIcon) {
        m_imgIcon.Initialize(0, this, texture(m_style.idIcon));
        int size[2] = {};
        // The size starts at zero and is tested before the division, so an icon without a width
        // keeps its scale. A 150 px tile with margin 30 and a 60 px icon gives 2.
        m_imgIcon.GetSize(size);
        if (Has(PanelTileStyle::kIconFixedScale))
            m_imgIcon.SetScale(0.6f, 0.6f * AspectR(), 1.0f, FALSE);
        else if (size[0] > 0)
            m_imgIcon.SetUniformScale((w - static_cast<float>(m_style.iconMargin)) /
                                      static_cast<float>(size[0]));
        m_imgIcon.SetPos(0.0f, 10.0f, 0.0f, FALSE);
    }
    if (Has(PanelTileStyle::kIndicator)) {
        const float* at = m_style.indicator;
        m_imgIndicator.Initialize(0, this, texture(kIndicatorTexture));
        // Each coordinate is a fraction of the half-size plus an offset in pixels: 1 and -20
        // across a 200 px tile give 100 - 20 = 80.
        m_imgIndicator.SetPos(at[0] * w / 2.0f + at[1], at[2] * h / 2.0f + at[3], 0.0f, FALSE);
        // Hidden until a plug-in operation reports a non-zero flag.
        m_imgIndicator.SetVisible(FALSE, FALSE);
    }
    CAppConfig* config = pTexManager ? pTexManager->GetConfig() : nullptr;
    BOOL german = config && config->GetData().idLanguage == kGerman;
    // A German size of 0 means no special size: 18 with 15 gives 15 in German, 18 with 0 stays 18.
    int size = german && m_style.captionSizeGerman ? m_style.captionSizeGerman : m_style.captionSize;
    // A text identifier takes precedence over the literal caption. The line's centre lies 22 px
    // above the bottom edge, -78 for a height of 200.
    InitCaption(&m_btnCaption, m_style.idText ? GetResString(m_style.idText, -1) : m_style.pszCaption, size,
                22.0f - h / 2.0f);
    m_pCaption = &m_btnCaption;
    if (Has(PanelTileStyle::kServiceText)) {
        m_strService = u"NONE";
        InitCaption(&m_btnService, m_strService.GetBuffer(), 22, 60.0f - h / 2.0f);
    }
    return TRUE;
}

void CWidgetPanelTile::RenderBackground() {
    const float b = m_fBrightness;
    if (Has(PanelTileStyle::kSprite)) {
        m_imgSprite.SetBrightness(b);
        m_imgSprite.SetAlpha(m_fAlpha * m_style.backgroundAlpha, FALSE);
        m_imgSprite.Render();
        return;
    }
    CTextureGL* patch = m_pTexManager ? m_pTexManager->GetTexture(m_style.idNinePatch) : nullptr;
    // backgroundAlpha fades the background alone; the parts drawn on top take the tile's plain
    // alpha.
    const float colour[4] = {b, b, b, m_fAlpha * m_style.backgroundAlpha};
    const float inset = static_cast<float>(m_style.ninePatchInset);
    DrawNinePatchTexture(patch, 0.0f, 0.0f, static_cast<float>(m_iWidth) - inset,
                         static_cast<float>(m_iHeight) - inset, 8.0f, colour, TRUE, GL_MODULATE, TRUE);
}

void CWidgetPanelTile::Render() {
    if (!BeginRender())
        return;
    RenderBackground();
    for (CControlGL* part :
         {static_cast<CControlGL*>(&m_imgIcon), static_cast<CControlGL*>(&m_btnCaption),
          static_cast<CControlGL*>(&m_btnService), static_cast<CControlGL*>(&m_imgIndicator)}) {
        part->SetBrightness(m_fBrightness);
        part->SetAlpha(m_fAlpha, FALSE);
    }
    // This has to follow the loop, which would otherwise overwrite the icon's reduced alpha.
    if (Has(PanelTileStyle::kIconFixedScale))
        m_imgIcon.SetAlpha(m_fAlpha * 0.9f, FALSE);
    if (m_style.idIcon)
        m_imgIcon.Render();
    m_btnCaption.Render();
    if (Has(PanelTileStyle::kServiceText))
        m_btnService.Render();
    if (Has(PanelTileStyle::kIndicator))
        m_imgIndicator.Render();
    EndRender();
    DeliverClick();
}

void CWidgetPanelTile::OperateControl(int idControl, int idOperation, LPARAM lParam) {
    // The log reads an int through lParam before the operation is known, so with this flag lParam
    // must be null or point to readable memory, even for a text.
    if (Has(PanelTileStyle::kLogEveryCall))
        NKDbgPrintfW(u"APP:MSG:GUI:Home: [%s] idControl[%d] idOperation[%d] *lpara[%d]\r\n", m_style.pszName,
                     idControl, idOperation, FlagOf(lParam));
    if (idControl == kServiceControl && idOperation == WIDGET_OP_SET_TEXT &&
        Has(PanelTileStyle::kServiceText)) {
        m_strService = reinterpret_cast<const WCHAR*>(lParam);
        m_btnService.SetCaption(m_strService.GetBuffer());
        m_btnService.FitCaptionSize(16);
        return;
    }
    // Apart from the service text, operations are addressed to control 0, the tile itself.
    if (idControl != 0)
        return;
    if (idOperation == WIDGET_OP_FOCUS && Has(PanelTileStyle::kOpFocus)) {
        m_bOnFocus = FlagOf(lParam);
    } else if (idOperation == WIDGET_OP_PLUGIN && Has(PanelTileStyle::kOpPlugin)) {
        // The indicator follows the flag, but clicking depends on it only under kClickIfPlugged;
        // other tiles stay clickable when unplugged.
        m_bPlugin = FlagOf(lParam);
        m_imgIndicator.SetVisible(m_bPlugin, FALSE);
        if (Has(PanelTileStyle::kClickIfPlugged))
            m_bClickable = m_bPlugin;
    } else if (idOperation == WIDGET_OP_ENABLE && Has(PanelTileStyle::kOpEnable)) {
        SetEnable(FlagOf(lParam));
    }
}
