/*
 * Builds the scrolling list of general settings from a table of rows and draws it, with the date,
 * the clock and four switches laid over their rows. Initialize fills captions and switches from
 * the shared AppConfigData and passes the speech and time modes on to the speech function and the
 * status bar. The daylight-saving switch gets its state on each entry to the page, and the date
 * and clock texts are renewed from Render at intervals. OnDSTChanged stands apart from the
 * drawing: it recomputes the system's local time from UTC and the time zone.
 */
#include "PanelSettingGeneral.h"

#include <algorithm>
#include <cstdint>

#include "base/AppConfig.h"
#include "base/RegistryKey.h"
#include "base/ShellFlags.h"
#include "bluetooth/PanelBluetoothWrapper.h"
#include "FactoryRecord.h"
#include "GeneralClockTexts.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "home/StatusBarEx.h"
#include "shell/DaylightSaving.h"
#include "shell/GUI_Quillon.h"
#include "shell/NaviSpeech.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "vehicle/Commander.h"

// Static, so the refresh interval is counted across all instances. RefreshClockTexts uses
// m_bRefreshed to let a first fill through without waiting.
DWORD CPanelSettingGeneral::s_dwLastRefresh = 0;

namespace {

constexpr int kPageWidth = 800 - 186;
constexpr int kSpanish = 6, kItalian = 8, kRussian = 11;
constexpr int kMcuItem185 = 185;

// The kind decides how much narrower than the page a row is: 0 for a header, 40 for an item, 60
// for a path.
enum RowKind { kHeader, kItem, kPath };
struct RowDef {
    RowKind kind;
    int idText; // 0: the caption is set apart
    const WCHAR* pCaption;
    int idControl;
};

// The order matters: an entry's index is its place in m_btnRows, and the index plus 1 is the row
// number FromTop takes. Other code names rows by fixed index (date 2, clock 3, path 11, speech 13,
// language 15), and BuildSwitches uses fixed row numbers. Adding or moving an entry means changing
// those as well.
const RowDef kRowDefs[CPanelSettingGeneral::kRows] = {
    {kHeader, 152, nullptr, 0},
    {kItem, 268, nullptr, CPanelSettingGeneral::IDC_SETTING_BTN_TIME_ZONE},
    {kItem, 153, nullptr, CPanelSettingGeneral::IDC_SETTING_BTN_SET_DATE},
    {kItem, 154, nullptr, CPanelSettingGeneral::IDC_SETTING_BTN_SET_TIME},
    {kItem, 155, nullptr, 0},
    {kItem, 156, nullptr, 0},
    {kItem, 292, nullptr, 0},
    {kHeader, 0, u"Android Auto", 0},
    {kItem, 0, u"Auto Launch", 0},
    {kHeader, 157, nullptr, 0},
    {kItem, 158, nullptr, 0},
    {kPath, 0, nullptr, CPanelSettingGeneral::IDC_SETTING_BTN_NAVI_PATH},
    {kItem, 159, nullptr, 0},
    {kPath, 0, nullptr, CPanelSettingGeneral::IDC_SETTING_BTN_NAVI_SPEECH},
    {kHeader, 160, nullptr, 0},
    {kItem, 0, nullptr, CPanelSettingGeneral::IDC_SETTING_BTN_LANGUAGE},
    {kHeader, 276, nullptr, 0},
    {kItem, 266, nullptr, CPanelSettingGeneral::IDC_SETTING_BTN_ADVANCED_SETTINGS},
    {kHeader, 240, nullptr, 0},
    {kItem, 241, nullptr, CPanelSettingGeneral::IDC_SETTING_BTN_FACTORY},
};

// Rows 80 apart from a first centre 40 below the top; the daylight-saving row follows its upper
// neighbour at 72.
float FromTop(int row) {
    const float top = 40.0f + 80.0f * static_cast<float>(row - 1);
    // Each row from 7 on moves up by 8, not just the seventh: row 6 is at 440, row 7 at 512 and
    // row 8 at 592.
    return row >= 7 ? top - 8.0f : top;
}

// Null for a mode above 2; the callers then leave the caption as it is.
const WCHAR* SpeechText(DWORD mode) {
    switch (mode) {
    case 0:
        return GetResString(165, -1);
    case 1:
        return GetResString(164, -1);
    case 2:
        return GetResString(166, -1);
    default:
        return nullptr;
    }
}

} // namespace

AppConfigData* CPanelSettingGeneral::Data() const {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    return config ? &config->GetData() : nullptr;
}

void CPanelSettingGeneral::SaveSoon() const {
    if (CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr)
        config->SaveSoon();
}

// A bar set on the panel itself goes before the parent's. The result can be null, so it must be
// tested.
CStatusBarEx* CPanelSettingGeneral::StatusBar() const {
    if (m_pStatusBar)
        return m_pStatusBar;
    return m_pParentPanel ? m_pParentPanel->GetStatusBar() : nullptr;
}

void CPanelSettingGeneral::BuildRows(const AppConfigData& data) {
    const BOOL bRussian = data.idLanguage == kRussian;
    // Russian takes fixed sizes that skip the vertical scaling.
    const int captionSize = bRussian ? 20 : m_rows.ScaleY(CSettingsRows::kCaptionSize);
    const int valueSize = bRussian ? 18 : m_rows.ScaleY(20);
    for (int i = 0; i < kRows; ++i) {
        const RowDef& def = kRowDefs[i];
        const int narrower = def.kind == kHeader ? 0 : def.kind == kItem ? 40 : 60;
        int size = captionSize, left = -1;
        // Row 7 is an item, so narrower is 40 and the Spanish left value comes to 40 / 2 - 5 = 15.
        // Other rows and languages keep -1.
        if (i + 1 == 7) {
            // The daylight-saving caption is long in some languages.
            if (data.idLanguage == kSpanish) {
                size -= 5;
                left = narrower / 2 - 5;
            } else if (data.idLanguage == kItalian) {
                size -= 4;
            } else if (bRussian) {
                size = 17;
            }
        }
        const WCHAR* caption = def.idText ? GetResString(def.idText, -1) : def.pCaption;
        m_rows.Row(&m_btnRows[i], def.idControl, 289, def.idControl ? 241 : 0, narrower, FromTop(i + 1),
                   caption, size, CSettingsRows::kCaptionInset, left);
    }
    // A path without a buffer is shown as an empty caption.
    m_btnRows[11].SetCaption(data.strNaviPath.GetBuffer() ? data.strNaviPath.GetBuffer() : u"", TRUE);
    if (const WCHAR* speech = SpeechText(data.idNaviSpeechConfig))
        m_btnRows[13].SetCaption(speech);
    const WCHAR* language = GeneralLanguageName(data.idLanguage);
    m_btnRows[15].SetCaption(language ? language : u"");
    // The date and the clock are rows of their own over rows 3 and 4, taking no touches.
    m_rows.Row(&m_btnDate, 0, 289, 0, 40, FromTop(3), u"2014-11-03", valueSize, 422);
    // Both texts are placeholders until RefreshClockTexts replaces them during drawing.
    m_rows.Row(&m_btnClock, 0, 289, 0, 40, FromTop(4), u"12:09", valueSize, 450);
    // Drawn without their own picture, so that the rows' captions and pressed faces show through.
    const RECT none = {};
    for (CButtonGL* value : {&m_btnDate, &m_btnClock}) {
        value->ShowBackground(FALSE);
        value->SetTouchRect(&none);
    }
}

void CPanelSettingGeneral::BuildSwitches(const AppConfigData& data) {
    // Only mode 1 turns this switch off; 0 and other values leave it on.
    m_rows.Switch(&m_sli24H, IDC_SETTING_SLI_TIME_24HMODE, FromTop(5), data.idTimeMode != 1);
    m_rows.Switch(&m_sliAutoAdjust, IDC_SETTING_SLI_TIME_AUTOADJUST, FromTop(6), data.bTimeAutoAdjust);
    // Built as off; OnEnterPanel sets its value and decides whether it can be used.
    m_rows.Switch(&m_sliDST, IDC_SETTING_SLI_TIME_AUTOADJUST_DLST, FromTop(7), FALSE);
    m_rows.Switch(&m_sliAAP, IDC_SETTING_SLI_AAP_AUTOLAUNCH, FromTop(9), data.bAAPAutoLaunch);
}

BOOL CPanelSettingGeneral::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                      CTextGL* pText, HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                      LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    // With the 20 rows of the table the last centre lies at 1552 and the height is 1624.
    const int height = std::max(480, static_cast<int>(FromTop(kRows)) + 72);
    m_rows.Attach(this, pTexManager, pText, kPageWidth);
    SetSizeWH(m_rows.ScaleX(kPageWidth), m_rows.ScaleY(height), FALSE);
    EnableVerticalScroll(TRUE);
    m_rows.Background(&m_btnBackground, 5);
    // Without a config the page is still built, from a default AppConfigData.
    const AppConfigData empty{};
    const AppConfigData* data = Data();
    BuildRows(data ? *data : empty);
    BuildSwitches(data ? *data : empty);
    EnableNaviSpeech((data ? data->idNaviSpeechConfig : 0) == 1, 1);
    if (CStatusBarEx* bar = StatusBar())
        bar->SetTimeMode(static_cast<int>(data ? data->idTimeMode : 0));
    return TRUE;
}

void CPanelSettingGeneral::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    // A month of 0 in DaylightDate means the zone has no daylight saving, and a DaylightBias of 0
    // would shift nothing, so either one disables the switch. The zone is read on every entry
    // because it may have changed since the last one.
    m_sliDST.SetEnable(zone.DaylightDate.wMonth != 0 && zone.DaylightBias != 0);
    const AppConfigData* data = Data();
    m_sliDST.SetValue(data && data->bDSTAutoAdjust ? CSettingsRows::kSwitchOn : 0, FALSE);
}

void CPanelSettingGeneral::OnMCUCmd(WPARAM wParam, LPARAM lParam) {
    auto* link = reinterpret_cast<CCommander*>(lParam);
    // lParam is taken as a CCommander pointer, and a report of item 185 is only logged; nothing on
    // the page changes.
    if (link && HIWORD(wParam) == 1 && LOWORD(wParam) == kMcuItem185)
        NKDbgPrintfW(u"APP:MSG:Setting: [CPanelSettingGeneral::OnMCUCmd] %d\r\n", link->GetItem(kMcuItem185));
}

void CPanelSettingGeneral::OnDeviceArrivedReady(const WCHAR* pszDevice) {
    NKDbgPrintfW(u"APP:MSG:GUI:Settings: [CPanelSettingGeneral::OnDeviceArrivedReady] %s\r\n",
                 pszDevice ? pszDevice : u"");
}

void CPanelSettingGeneral::OnDeviceRemovedReady(const WCHAR* pszDevice) {
    NKDbgPrintfW(u"APP:MSG:GUI:Settings: [CPanelSettingGeneral::OnDeviceRemovedReady] %s\r\n",
                 pszDevice ? pszDevice : u"");
}

void CPanelSettingGeneral::OnBackgroundChanged(WPARAM setType, LPARAM text) {
    const auto* name = reinterpret_cast<const WCHAR*>(text);
    NKDbgPrintfW(u"APP:[OnBackgroundChanged]: setType=%d, nightMode=%d, %s\r\n", static_cast<int>(setType),
                 m_bNightMode, name ? name : u"");
}

// Daylight saving counts only when the option is on and the local date lies in the zone's period.
// The option is first copied to AutoDST in the registry; then the local time is worked out from
// UTC and set.
void CPanelSettingGeneral::OnDSTChanged() {
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    SYSTEMTIME local{};
    GetLocalTime(&local);
    const BOOL bInPeriod = IsDaylightSavingTime(&zone, &local);
    const AppConfigData* data = Data();
    const BOOL bAuto = data && data->bDSTAutoAdjust;
    CRegistryKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Clock", KEY_ALL_ACCESS))
        key.SetDWORD(u"AutoDST", static_cast<DWORD>(bAuto));
    const BOOL bUseDST = bAuto && bInPeriod;
    NKDbgPrintfW(
        u"APP:MSG:GUI:Settings: [CPanelSettingGeneral::OnDSTChanged] fUseDST[%d], fIsUseDST[%d].\r\n",
        bUseDST, bInPeriod);
    // Windows gives the bias in minutes as UTC minus local time. A zone with Bias -60 and
    // DaylightBias -60 comes to -120 while daylight saving is in use.
    const LONG bias = zone.Bias + (bUseDST ? zone.DaylightBias : zone.StandardBias);
    NKDbgPrintfW(u"APP:MSG:GUI:Settings: [CPanelSettingGeneral::OnDSTChanged] Bias[%ld].\r\n", bias);
    SYSTEMTIME utc{};
    GetSystemTime(&utc);
    FILETIME ft{};
    SystemTimeToFileTime(&utc, &ft);
    // The two halves are joined so that a carry or borrow can pass between them; a FILETIME counts
    // units of 100 ns.
    uint64_t t = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    // One minute is 600000000 units. The signed product wraps when cast to unsigned, so
    // subtracting a negative bias adds time: -120 turns 10:00 UTC into 12:00.
    t -= static_cast<uint64_t>(static_cast<int64_t>(bias) * 600000000LL);
    ft.dwLowDateTime = static_cast<DWORD>(t);
    ft.dwHighDateTime = static_cast<DWORD>(t >> 32);
    SYSTEMTIME corrected{};
    FileTimeToSystemTime(&ft, &corrected);
    SetLocalTime(&corrected);
}

// Stores the mode, applies it and relabels row 13. Only mode 1 enables speech, and SaveSoon is not
// called here.
void CPanelSettingGeneral::SetNaviSpeechMode(DWORD mode) {
    if (AppConfigData* data = Data())
        data->idNaviSpeechConfig = mode;
    EnableNaviSpeech(mode == 1, 1);
    if (const WCHAR* text = SpeechText(mode))
        m_btnRows[13].SetCaption(text);
}

// An unknown id yields the 24-hour switch, so the result is never null.
CSliderGL* CPanelSettingGeneral::Switch(int idControl) {
    switch (idControl) {
    case IDC_SETTING_SLI_TIME_AUTOADJUST:
        return &m_sliAutoAdjust;
    case IDC_SETTING_SLI_TIME_AUTOADJUST_DLST:
        return &m_sliDST;
    case IDC_SETTING_SLI_AAP_AUTOLAUNCH:
        return &m_sliAAP;
    default:
        return &m_sli24H;
    }
}

const CSliderGL& CPanelSettingGeneral::GetSwitch(int idControl) const {
    return *const_cast<CPanelSettingGeneral*>(this)->Switch(idControl);
}

void CPanelSettingGeneral::RefreshClockTexts() {
    const DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 it
    // is 512 ms.
    if (m_bRefreshed && now - s_dwLastRefresh <= kRefreshMs)
        return;
    m_bRefreshed = 1;
    s_dwLastRefresh = now;
    SYSTEMTIME local{};
    GetLocalTime(&local);
    const AppConfigData* data = Data();
    m_btnDate.SetCaption(GeneralDateText(local).c_str());
    m_btnClock.SetCaption(GeneralClockText(local, data ? data->idTimeMode : 0).c_str());
}

void CPanelSettingGeneral::Render() {
    if (!BeginRender())
        return;
    m_btnBackground.SetAlpha(m_fAlpha, FALSE);
    m_btnBackground.Render();
    RefreshClockTexts();
    for (int i = 0; i < kRows; ++i) {
        CSettingsRows::RenderAll({&m_btnRows[i]}, m_fAlpha);
        // The date and the clock are drawn straight after the rows they lie on, so those rows
        // cannot cover them. Indexes 2 and 3 are rows 3 and 4.
        if (i == 2)
            CSettingsRows::RenderAll({&m_btnDate}, m_fAlpha);
        else if (i == 3)
            CSettingsRows::RenderAll({&m_btnClock}, m_fAlpha);
    }
    // The switches come after all rows for the same reason.
    CSettingsRows::RenderAll({&m_sli24H, &m_sliAutoAdjust, &m_sliDST, &m_sliAAP}, m_fAlpha);
    EndRender();
}
