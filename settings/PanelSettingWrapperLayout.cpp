// The settings screen's frame on the screen grid (centre origin, y up): the side menu fills the left
// column from the top down to the Home button in the bottom-left corner; every page stands right of it.
// README "Where the controls are drawn" gives the same places in screen pixels.
#include "base/ScreenMetrics.h"
#include "gui/ListItemGL.h"
#include "PanelSettingWrapper.h"
#include "shell/ResString.h"

namespace {

constexpr int kGerman = 5;
constexpr int kSpanish = 6;
constexpr int kFrench = 9;
constexpr int kRussian = 11;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr int kTexMarker = 83;
// The other rows' dimmed chevron, as beside the phone screen's tabs: the key face 68 read as an empty
// box beside a row.
constexpr int kTexPlainIcon = 9005;

int Scaled(float size) {
    return static_cast<int>(size * static_cast<float>(ScreenScaleX));
}

} // namespace

BOOL CPanelSettingWrapper::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                      CTextGL* pText, HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                      LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    SetPanelFlag(0);
    const int menuWidth = static_cast<int>(186.0f * static_cast<float>(ScreenScaleX));
    const int bottomHeight = static_cast<int>(80.0f * static_cast<float>(ScreenScaleY));
    const float pageX = static_cast<float>(menuWidth / 2);
    InitializePages(pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine, nCmdShow);
    for (SettingsPageId page = 1; page <= kPageAudioEQ; ++page)
        if (CPanelGL* p = Page(page))
            p->SetPos(pageX, 0.0f, 0.0f, FALSE);
    BuildBackgrounds();
    BuildMenu(menuWidth, bottomHeight);
    BuildHomeButton(menuWidth, bottomHeight);
    return TRUE;
}

// Each page gets its number and the container's own arguments. The DAB page and the held update panel
// stay uninitialised.
void CPanelSettingWrapper::InitializePages(CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                                           HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                           int nCmdShow) {
    auto init = [&](CPanelGL& page, SettingsPageId id) {
        page.Initialize(id, this, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine, nCmdShow);
    };
    init(m_pageGeneral, kPageGeneral);
    init(m_pageAudio, kPageAudio);
    m_pageAdvanced.SetLED(m_pLED);
    init(m_pageDisplay, kPageDisplay);
    init(m_pageDate, kPageDate);
    init(m_pageTime, kPageTime);
    init(m_pageRadio, kPageRadio);
    init(m_pageBluetooth, kPageBluetooth);
    init(m_pageAbout, kPageAbout);
    init(m_pageLanguage, kPageLanguage);
    init(m_pageAdvanced, kPageAdvanced);
    init(m_pageTimeZone, kPageTimeZone);
    init(m_pageRadioPTY, kPageRadioPTY);
    init(m_pagePassword, kPagePassword);
    init(m_pageRadioRegion, kPageRadioRegion);
    init(m_pageAudioEQ, kPageAudioEQ);
    init(m_pageFactory, kPageFactory);
    m_networkTestPages.Initialize(this, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                                  nCmdShow);
}

void CPanelSettingWrapper::BuildBackgrounds() {
    const float sx = static_cast<float>(ScreenScaleX), sy = static_cast<float>(ScreenScaleY);
    for (int row = 0; row < kMenuRows; ++row) {
        // The Bluetooth icons 1503 and 1504 are drawn smaller; as row faces they are scaled up.
        const float scale = kMenu[row].idBackground == 1503 ? 1.2f : 1.0f;
        const int ids[2] = {kMenu[row].idBackground, kMenu[row].idPressed};
        for (int i = 0; i < 2; ++i) {
            CImageGL& image = m_imgRowBackground[2 * row + i];
            image.Initialize(ids[i], nullptr, Texture(ids[i]));
            image.SetScale(scale * sx, scale * sy, 1.0f, FALSE);
        }
    }
    for (CImageGL* marker : {&m_imgMarker, &m_imgPlainIcon}) {
        const int idTexture = marker == &m_imgMarker ? kTexMarker : kTexPlainIcon;
        marker->Initialize(idTexture, nullptr, Texture(idTexture));
        marker->SetScale(0.8f * sx, 0.8f * sy, 1.0f, FALSE);
    }
}

void CPanelSettingWrapper::BuildMenu(int menuWidth, int bottomHeight) {
    const int menuHeight = ScreenHeight - bottomHeight;
    ListBoxStyle style = {};
    style.idBackground = 285;
    style.idRow = 289;
    style.idRowSelected = 242;
    style.idRowPressed = 241;
    style.iWidth = style.iBackgroundWidth = menuWidth;
    style.iHeight = style.iBackgroundHeight = menuHeight;
    style.iRowHeight = 2 * (menuHeight / 10);
    style.iTextAlignment = 1;
    style.bNoScrollBar = 1;
    style.bNoBackground = 1;
    style.bNoSeparators = 1;
    m_listMenu.Initialize(IDC_SETTING_LIST_MENU, this, &style, m_pTexManager);
    m_listMenu.SetNotify(OnNotify, this);
    m_listMenu.EnableNotify(TRUE);
    m_listMenu.SetPos(static_cast<float>(menuWidth / 2 - ScreenWidth / 2),
                      static_cast<float>(bottomHeight / 2), 0.0f, FALSE);
    m_listMenu.SetTextObject(m_pText);
    m_listMenu.SetVisible(TRUE, FALSE);
    m_listMenu.SetAlpha(1.0f, FALSE);
    m_listMenu.SetFontSizes(Scaled(18.0f), 0, 0);
    m_listMenu.SetTextColors(kWhite, kWhite, kWhite);
    const float margin = static_cast<float>(Scaled(18.0f));
    const float iconX = static_cast<float>(Scaled(-14.0f));
    for (int row = 0; row < kMenuRows; ++row) {
        CListItemGL* item = m_pRows[row];
        // Added first: adding gives a row the list's own faces and margin.
        m_listMenu.AddItem(item, kMenu[row].page);
        item->SetBackgrounds(m_imgRowBackground[2 * row].GetTexture(),
                             m_imgRowBackground[2 * row + 1].GetTexture(),
                             m_imgRowBackground[2 * row + 1].GetTexture());
        item->SetLeftMargin(margin);
        CImageGL* icon = row == 0 ? &m_imgMarker : &m_imgPlainIcon;
        item->SetIcons(icon, icon, iconX, 0.0f);
    }
    m_bRowsAdded = TRUE;
    SetRowCaptionSizes();
}

// Longer words of some languages take a smaller caption.
void CPanelSettingWrapper::SetRowCaptionSizes() {
    const int language = Language();
    if (language == kRussian)
        m_pRows[RowOf(kPageGeneral)]->SetFontSizes(16, 0, 0);
    else if (language == kGerman)
        m_pRows[RowOf(kPageGeneral)]->SetFontSizes(17, 0, 0);
    if (language == kGerman || language == kFrench)
        m_pRows[RowOf(kPageDisplay)]->SetFontSizes(17, 0, 0);
    if (language == kRussian)
        m_pRows[RowOf(kPageAbout)]->SetFontSizes(Scaled(12.0f), 0, 0);
    else if (language == kSpanish)
        m_pRows[RowOf(kPageAbout)]->SetFontSizes(Scaled(17.0f), 0, 0);
}

void CPanelSettingWrapper::BuildHomeButton(int menuWidth, int bottomHeight) {
    const float sx = static_cast<float>(ScreenScaleX), sy = static_cast<float>(ScreenScaleY);
    // The skin's home picture is 120 x 90 with the glyph in its middle: a 48 px box keeps it clear of
    // the caption and on the screen.
    for (CImageGL* icon : {&m_imgHomeIcon, &m_imgHomeIconPressed}) {
        icon->Initialize(205, nullptr, Texture(205));
        icon->SetSizeWH(static_cast<int>(48.0f * sx), static_cast<int>(48.0f * sy), FALSE);
    }
    m_btnHome.Initialize(IDC_SETTING_BTN_HOME, this, Texture(288), nullptr, Texture(242), nullptr,
                         Texture(241));
    m_btnHome.SetTextObject(m_pText);
    m_btnHome.SetSizeWH(menuWidth, bottomHeight, FALSE);
    m_btnHome.SetNotify(OnNotify, this);
    m_btnHome.SetPos(static_cast<float>(menuWidth / 2 - ScreenWidth / 2),
                     static_cast<float>(bottomHeight / 2 - ScreenHeight / 2), 0.0f, FALSE);
    m_btnHome.SetIcon(&m_imgHomeIcon, &m_imgHomeIconPressed, static_cast<float>(35 - menuWidth / 2), 0.0f);
    const WCHAR* caption = GetResString(118, -1);
    m_btnHome.SetCaption(caption ? caption : u"");
    m_btnHome.SetCaptionAlign(2, 68, 0);
    m_btnHome.SetCaptionColor(kWhite, kWhite);
    m_btnHome.SetCaptionSize(Scaled(20.0f), Scaled(20.0f));
}
