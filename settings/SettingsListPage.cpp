/*
 * Supplies the steps from which a list page is put together, and draws the result. BuildRowImages
 * comes first, because it fills m_layout and the row pictures that the later steps read. BuildList
 * then takes a style, usually started from BaseListStyle, and AddRow fills the list once it is
 * initialised. BuildButtons places OK and Cancel in the bar below. List and button reports both go
 * through CPanelFade::ToPanel to the page.
 */
#include "SettingsListPage.h"

#include "base/ScreenMetrics.h"
#include "gui/ListItemGL.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "shell/ResString.h"

namespace {

constexpr int kListTexture = 65;
constexpr int kRowTexture = 66;
constexpr int kRowFace = 1507;
constexpr int kRowFacePressed = 1508;
constexpr int kButtonUp = 1101;
constexpr int kButtonDown = 1102;
constexpr int kTextOK = 56;
constexpr int kTextCancel = 57;
constexpr int kRowsPerPage = 5;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

CSettingsListPage::Layout CSettingsListPage::Layout::OfScreen() {
    Layout l{};
    l.sx = ScreenScaleX;
    l.sy = ScreenScaleY;
    l.margin = static_cast<int>(12.0f * l.sx);
    l.fontSize = static_cast<int>(22.0f * l.sx);
    l.barHeight = static_cast<int>(80.0f * l.sy);
    // The menu width is subtracted in float and the result truncated once: 800 at scale 1 gives
    // 614, and 1024 at 1.28 gives 785.92, so 785.
    l.contentWidth = static_cast<int>(static_cast<float>(static_cast<int>(ScreenWidth)) - 186.0f * l.sx);
    l.gap = static_cast<int>(5.0f * l.sx);
    // The list takes whatever the bar leaves, 480 - 80 = 400 at scale 1, so the two together fill
    // the screen's height.
    l.listHeight = static_cast<int>(ScreenHeight) - l.barHeight;
    return l;
}

void CSettingsListPage::Render() {
    if (!BeginRender())
        return;
    for (CControlGL* c : {static_cast<CControlGL*>(&m_list), static_cast<CControlGL*>(&m_btnOK),
                          static_cast<CControlGL*>(&m_btnCancel)}) {
        // The page's alpha is copied to each control on every draw, so list and buttons fade
        // together with the page.
        c->SetAlpha(m_fAlpha, FALSE);
        c->Render();
    }
    EndRender();
}

void CSettingsListPage::BuildRowImages() {
    // Until this runs m_layout is all zeros, and a list or button built from it would get zero
    // sizes and positions.
    m_layout = Layout::OfScreen();
    // Not children of the page: they only lend their pictures to the rows.
    m_imgRow.Initialize(kRowFace, nullptr, CTexManagerGL::TextureOf(m_pTexManager, kRowFace));
    m_imgRowPressed.Initialize(kRowFacePressed, nullptr,
                               CTexManagerGL::TextureOf(m_pTexManager, kRowFacePressed));
    m_imgRow.SetScale(m_layout.sx, m_layout.sy, 1.0f, FALSE);
    m_imgRowPressed.SetScale(m_layout.sx, m_layout.sy, 1.0f, FALSE);
}

ListBoxStyle CSettingsListPage::BaseListStyle(int idSelectedRow, int width) {
    // Being static, this cannot read m_layout and measures the screen afresh, so it also works
    // before BuildRowImages.
    const Layout l = Layout::OfScreen();
    ListBoxStyle style{};
    style.idBackground = kListTexture;
    style.idRow = kRowTexture;
    style.idRowSelected = idSelectedRow;
    style.iWidth = style.iBackgroundWidth = width;
    style.iHeight = style.iBackgroundHeight = l.listHeight;
    // Integer division: a list 400 high gives rows of 80, and a height that five does not divide
    // leaves a few pixels over.
    style.iRowHeight = l.listHeight / kRowsPerPage;
    style.iTextAlignment = 1;
    style.bNoScrollBar = 1;
    style.bNoBackground = 1;
    style.bNoSeparators = 1;
    return style;
}

void CSettingsListPage::BuildList(const ListBoxStyle& style, int idList) {
    m_list.Initialize(idList, this, &style, m_pTexManager);
    m_list.SetNotify(CPanelFade::ToPanel, this);
    // Raised by half the bar: a list 400 high centred at y = 40 runs from -160 to 240, its lower
    // edge meeting the top of an 80 high bar at the screen's bottom.
    m_list.SetPos(0.0f, static_cast<float>(m_layout.barHeight / 2), 0.0f, FALSE);
    m_list.SetTextObject(m_pText);
    m_list.SetVisible(TRUE, FALSE);
    m_list.SetAlpha(1.0f, FALSE);
    m_list.SetTextColors(kWhite, kWhite, kWhite);
    m_list.SetFontSizes(m_layout.fontSize, 0, 0);
}

void CSettingsListPage::BuildCaptionButton(CButtonGL* pButton, int idControl, int idText, int x,
                                           int buttonHeight) {
    CTextureGL* up = CTexManagerGL::TextureOf(m_pTexManager, kButtonUp);
    pButton->Initialize(idControl, this, up, nullptr, CTexManagerGL::TextureOf(m_pTexManager, kButtonDown),
                        nullptr, up);
    const Layout& l = m_layout;
    pButton->SetSizeWH((l.gap + l.contentWidth - l.margin) / 2, buttonHeight, FALSE);
    pButton->SetPos(static_cast<float>(x),
                    static_cast<float>(l.barHeight / 2 - static_cast<int>(ScreenHeight) / 2), 0.0f, FALSE);
    pButton->SetCaptionAlign(5);
    pButton->SetCaptionColor(kWhite, kWhite);
    pButton->SetCaptionSize(l.fontSize, static_cast<int>(static_cast<float>(l.fontSize) * 0.8f));
    pButton->SetTextObject(m_pText);
    pButton->SetCaption(GetResString(idText, -1));
    pButton->SetNotify(CPanelFade::ToPanel, this);
}

void CSettingsListPage::BuildButtons(int buttonHeight) {
    // At scale 1 on an 800 wide screen x is 5 + (614 - 12) / 4 = 155. Buttons 303 wide centred at
    // -155 and 155 leave 7 pixels between them and end just inside the content's edges at -307 and
    // 307.
    const int x = m_layout.gap + (m_layout.contentWidth - m_layout.margin) / 4;
    BuildCaptionButton(&m_btnOK, IDC_LIST_PAGE_BTN_OK, kTextOK, -x, buttonHeight);
    BuildCaptionButton(&m_btnCancel, IDC_LIST_PAGE_BTN_CANCEL, kTextCancel, x, buttonHeight);
}

CListItemGL* CSettingsListPage::AddRow(const WCHAR* caption, const WCHAR* subText, int userValue,
                                       float captionX, float leftMargin) {
    auto* row = new CListItemGL(caption, subText, nullptr, captionX);
    m_list.AddItem(row, userValue);
    // The list gives a new row its own faces; the page's replace them. The pressed face also marks the
    // selected row: the list's own selected picture is no nine-patch of a row's width.
    row->SetBackgrounds(m_imgRow.GetTexture(), m_imgRowPressed.GetTexture(), m_imgRowPressed.GetTexture());
    // Set after AddItem, since adding a row gives it the list's own margin as well.
    row->SetLeftMargin(leftMargin);
    return row;
}
