/*
 * Draws the settings screen and routes its input: a menu beside one page at a time, with
 * m_idCurPage as the single record of which page is shown. Rendering, touches, gestures, entry and
 * exit look the page up through Page() on each call, so changing that number is enough to switch
 * what is drawn and touched. The number is set by a menu tap, by the enter parameter, or on
 * leaving a page that belongs under another. The call state can also steer entry away from the
 * audio pages.
 */
#include "PanelSettingWrapper.h"

#include "base/AppConfig.h"
#include "base/ScreenMetrics.h"
#include "gui/ControlNotifyCode.h"
#include "gui/DrawGL.h"
#include "gui/ListItemGL.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"

namespace {

constexpr int kGestureHome = 52;
constexpr int kHomeClass = 1;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kGrey[4] = {0.46875f, 0.46875f, 0.46875f, 1.0f};

} // namespace

// Caption text, page, row backgrounds (normal, pressed), in the menu's order. The Bluetooth row takes
// the Display row's faces: our skin's 1503 and 1504 are the media library's Bluetooth icons.
const CPanelSettingWrapper::MenuRow CPanelSettingWrapper::kMenu[kMenuRows] = {
    {144, kPageGeneral, 1507, 1508},   {145, kPageAudio, 1501, 1502}, {252, kPageDisplay, 1505, 1506},
    {146, kPageBluetooth, 1505, 1506}, {147, kPageRadio, 1509, 1510}, {148, kPageAbout, 1513, 1514},
};

// The rows are made here, before Initialize, and belong to this object until they are added to the
// menu. A missing caption becomes an empty string.
CPanelSettingWrapper::CPanelSettingWrapper() {
    for (int row = 0; row < kMenuRows; ++row) {
        const WCHAR* caption = GetResString(kMenu[row].idText, -1);
        m_pRows[row] = new CListItemGL(caption ? caption : u"", nullptr, nullptr, 34.0f);
    }
}

// Once the rows are added, the menu owns them, and deleting them here as well would free them
// twice.
CPanelSettingWrapper::~CPanelSettingWrapper() {
    if (!m_bRowsAdded)
        for (CListItemGL* row : m_pRows)
            delete row;
}

CTextureGL* CPanelSettingWrapper::Texture(int id) const {
    return CTexManagerGL::TextureOf(m_pTexManager, id);
}

// Language 0 stands in when there is no manager or config.
int CPanelSettingWrapper::Language() const {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    return config ? static_cast<int>(config->GetData().idLanguage) : 0;
}

// The result can be null, so callers test it before use.
CPanelGL* CPanelSettingWrapper::Page(SettingsPageId id) {
    switch (id) {
    case kPageGeneral:
        return &m_pageGeneral;
    case kPageAudio:
        return &m_pageAudio;
    case kPageDisplay:
        return &m_pageDisplay;
    case kPageRadio:
        return &m_pageRadio;
    case kPageBluetooth:
        return &m_pageBluetooth;
    case kPageLanguage:
        return &m_pageLanguage;
    case kPageTime:
        return &m_pageTime;
    case kPageDate:
        return &m_pageDate;
    case kPageAbout:
        return &m_pageAbout;
    case kPageFactory:
        return &m_pageFactory;
    case kPageAdvanced:
        return &m_pageAdvanced;
    case kPageTimeZone:
        return &m_pageTimeZone;
    case kPageRadioPTY:
        return &m_pageRadioPTY;
    case kPagePassword:
        return &m_pagePassword;
    case kPageRadioRegion:
        return &m_pageRadioRegion;
    case kPageAudioEQ:
        return &m_pageAudioEQ;
    default:
        return m_networkTestPages.Page(id); // 19 to 23; null for a number without a page
    }
}

// kPageRadio gives row 4; a page without a menu row, such as kPageTime or kPageAudioEQ, gives -1.
// Check the result before using it as an index.
int CPanelSettingWrapper::RowOf(SettingsPageId page) {
    for (int row = 0; row < kMenuRows; ++row)
        if (kMenu[row].page == page)
            return row;
    return -1;
}

// The marker's row is not stored: it is the row whose right icon is the m_imgMarker object itself,
// compared by address.
int CPanelSettingWrapper::GetMarkerRow() const {
    for (int row = 0; row < kMenuRows; ++row)
        if (m_pRows[row] && m_pRows[row]->GetShownRightIcon() == &m_imgMarker)
            return row;
    return -1;
}

// A row out of range, including the -1 of RowOf(), leaves the marker where it is.
void CPanelSettingWrapper::SetMenuMarker(int row) {
    if (row < 0 || row >= kMenuRows)
        return;
    for (int i = 0; i < kMenuRows; ++i) {
        // Rewriting every row's icon keeps the marker on one row at most.
        CImageGL* icon = i == row ? &m_imgMarker : &m_imgPlainIcon;
        m_pRows[i]->SetIcons(icon, icon, -14.0f, 0.0f);
    }
}

BOOL CPanelSettingWrapper::IsReady() {
    if (!CPanelGL::IsReady())
        return FALSE;
    CPanelGL* page = Page(m_idCurPage);
    // A number without a page must count as ready, or the container would never become ready with
    // it.
    return !page || page->IsReady();
}

void CPanelSettingWrapper::Render() {
    if (!BeginRender())
        return;
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    const BOOL bBlur = config && config->GetData().bBlurEffect;
    const float luminance = config ? config->GetData().fBackLuminance : 1.0f;
    // Luminance and brightness scale the colour only, and alpha carries the fade: 0.5 and 0.8 draw
    // the wallpaper at 0.4 of its colour.
    const float back[4] = {luminance * m_fBrightness, luminance * m_fBrightness, luminance * m_fBrightness,
                           m_fAlpha};
    DrawPicture(Texture(bBlur ? 2000 : 2001), 0.0f, 0.0f, static_cast<float>(ScreenWidth),
                static_cast<float>(ScreenHeight), back);
    // Home button, menu and page take the container's alpha before each draw, so they fade
    // together with the wallpaper.
    m_btnHome.SetAlpha(m_fAlpha, FALSE);
    m_btnHome.Render();
    m_listMenu.SetAlpha(m_fAlpha, FALSE);
    m_listMenu.Render();
    if (CPanelGL* page = Page(m_idCurPage)) {
        // The container takes over the frame interval of the page shown, so it is redrawn at the
        // pace that page asks for.
        SetFrameInterval(page->GetFrameInterval());
        page->SetAlpha(m_fAlpha, FALSE);
        page->Render();
    }
    EndRender();
}

// Every touch reaches the container's own controls and the page shown.
BOOL CPanelSettingWrapper::OnTouchDown(const TouchPoint* pt) {
    BOOL taken = CPanelGL::OnTouchDown(pt);
    // The page's call stands left of the || on purpose: the other way round, a touch taken by the
    // container would never reach the page. The up and move handlers follow the same order, so the
    // page sees a whole touch sequence.
    if (CPanelGL* page = Page(m_idCurPage))
        taken = page->OnTouchDown(pt) || taken;
    return taken;
}

BOOL CPanelSettingWrapper::OnTouchUp(const TouchPoint* pt) {
    BOOL taken = CPanelGL::OnTouchUp(pt);
    if (CPanelGL* page = Page(m_idCurPage))
        taken = page->OnTouchUp(pt) || taken;
    return taken;
}

BOOL CPanelSettingWrapper::OnTouchMove(const TouchPoint* pt) {
    BOOL taken = CPanelGL::OnTouchMove(pt);
    if (CPanelGL* page = Page(m_idCurPage))
        taken = page->OnTouchMove(pt) || taken;
    return taken;
}

// Unlike touches, gestures go to the page alone; without a page they are reported as not taken.
BOOL CPanelSettingWrapper::OnMessage(void* pGesture) {
    CPanelGL* page = Page(m_idCurPage);
    return page ? page->OnMessage(pGesture) : FALSE;
}

void CPanelSettingWrapper::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::EnterFadeIn(this, iParam, idAnimation, pZoomTarget);
    // With 0x20003 the page is 3 and its own parameter is 2.
    const int pageParam = iParam >> 16;
    // During a call the audio pages give way to the general page, whatever was asked for.
    if (m_bPhoneCallActive && (m_idCurPage == kPageAudio || m_idCurPage == kPageAudioEQ)) {
        m_idCurPage = kPageGeneral;
        m_listMenu.SetCurSel(RowOf(kPageGeneral));
        SetMenuMarker(RowOf(kPageGeneral));
        m_pageGeneral.OnEnterPanel(pageParam, 0, nullptr);
        return;
    }
    // A parameter of 0 names no page, so the page last shown is entered again.
    if (iParam != 0) {
        m_idCurPage = iParam & 0xffff;
        // The equaliser has no menu row, so the Audio row is highlighted for it. Other pages
        // without a row leave the menu's selection unchanged.
        if (m_idCurPage == kPageAudioEQ) {
            m_listMenu.SetCurSel(RowOf(kPageAudio));
            SetMenuMarker(RowOf(kPageAudio));
        } else if (RowOf(m_idCurPage) >= 0) {
            m_listMenu.SetCurSel(RowOf(m_idCurPage));
        }
    }
    if (CPanelGL* page = Page(m_idCurPage))
        page->OnEnterPanel(pageParam, 0, nullptr);
}

void CPanelSettingWrapper::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnQuitPanel(iParam, idAnimation, pZoomTarget);
    // Alpha is put to 1 first, so that the change to 0 starts from full opacity whatever value it
    // had.
    if (idAnimation != 0) {
        SetAlpha(1.0f, FALSE);
        SetAlpha(0.0f, TRUE);
    }
    // The pages reached from another page lead back to it at the next entry.
    switch (m_idCurPage) {
    case kPageLanguage:
    case kPageTime:
    case kPageDate:
    case kPageTimeZone:
        m_idCurPage = kPageGeneral;
        break;
    case kPageRadioPTY:
        m_idCurPage = kPageRadio;
        break;
    default:
        break;
    }
    if (CPanelGL* page = Page(m_idCurPage))
        page->OnQuitPanel(0, 0, nullptr);
}

void CPanelSettingWrapper::OnPhoneCallState(int state, int value) {
    // Any state other than 0 counts as a call. The page shown is not changed here; the flag is
    // read at the next OnEnterPanel.
    m_bPhoneCallActive = state;
    // The index is used unchecked, which relies on kMenu holding an Audio row.
    CListItemGL* audio = m_pRows[RowOf(kPageAudio)];
    audio->SetClickable(state == 0);
    const float* colour = state == 0 ? kWhite : kGrey;
    audio->SetTextColors(colour, colour, colour);
    m_pageBluetooth.OnPhoneCallState(state, value);
    m_pageAudio.OnPhoneCallState(state, value);
    m_pageAudioEQ.OnPhoneCallState(state, value);
}

void CPanelSettingWrapper::OnGestureMsg(WPARAM idGesture, LPARAM) {
    if (idGesture == kGestureHome)
        SwitchPage(kHomeClass, -1, 3, 0, nullptr, 0);
}

void CPanelSettingWrapper::OnNotify(int idControl, int wMsg, int wPara, LPARAM lpPara, void* pContext) {
    NKDbgPrintfW(u"APP:MSG:GUI:Settings: [CPanelSettingWrapper::OnNotify]: id:%d,msg:%d,para:%d\r\n",
                 idControl, wMsg, wPara);
    // The callback is static, so the container comes in as the context pointer; with a null one
    // the message is only logged.
    if (pContext)
        static_cast<CPanelSettingWrapper*>(pContext)->HandleControlMSG(idControl, wMsg, wPara, lpPara);
}

void CPanelSettingWrapper::HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) {
    if (idControl == IDC_SETTING_BTN_HOME) {
        SwitchPage(kHomeClass, -1, 1, 0, nullptr, 0);
        PlaySoundEffect(0);
        return;
    }
    // For the menu, lpPara must point to a 32-bit page number and wPara holds the row; a null
    // pointer is dropped here because it is read below.
    if (idControl != IDC_SETTING_LIST_MENU ||
        (wMsg != NOTIFY_CLICK && wMsg != NOTIFY_RESELECT && wMsg != NOTIFY_ACCESSORY) || !lpPara)
        return;
    // For an accessory message the row is selected here, so that highlight, marker and page agree.
    if (wMsg == NOTIFY_ACCESSORY)
        m_listMenu.SetCurSel(wPara);
    SetMenuMarker(wPara);
    m_idCurPage = *reinterpret_cast<const int32_t*>(lpPara);
    // The bare page number has the form OnEnterPanel reads: the page in the low 16 bits and 0 as
    // the page's own parameter.
    SetEnterParam(m_idCurPage);
    PlaySoundEffect(0);
}
