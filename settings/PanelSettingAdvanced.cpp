/*
 * Lets the user set the drive type, two vehicle switches and the LED lighting, and carries the
 * steering-wheel query with the MCU. Controls report to HandleControlMSG; drive type and LED
 * changes go into the shared configuration and are handed to SaveSoon, while the two switches are
 * sent to the MCU and take their position from its full report. LED setters also drive the LED
 * object if there is one, and m_bNightMode decides which brightness takes effect. The query lives
 * on a window timer whose static callback finds the page through s_page, so quitting or locking
 * cancels a query that is running.
 */
#include "PanelSettingAdvanced.h"

#include <algorithm>

#include "base/ScreenMetrics.h"
#include "gui/DrawGL.h"
#include "gui/TextGL.h"
#include "home/PanelFade.h"
#include "settings/SettingsRowBuilder.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"
#include "vehicle/CommanderEx.h"
#include "vehicle/LED.h"

using namespace settings_rows;

// Hues in degrees, in the same order as kPresetTextures and the preset control ids. -1 is no hue
// at all: SetLedHue turns it into white by setting the saturation to 0.
const int CPanelSettingAdvanced::kPresetHues[kLedPresets] = {0, 51, 113, 226, 300, -1};

namespace {

constexpr DWORD kTurkish = 17;
constexpr int kRowHeight = 80;
// Brightness limits in percent. The sliders count from 0, so the minimum is added on the way in
// and taken off on the way back: 35 on the day slider means 75 percent.
constexpr int kDayMin = 40, kDayMax = 100, kNightMin = 10, kNightMax = 40;
// Commands sent to the MCU and items read from it are numbered separately: the handbrake switch is
// written as command 37 but read back as item 22.
constexpr BYTE kCmdHandbrake = 37;
constexpr BYTE kCmdIllumination = 38;
constexpr int kItemHandbrake = 22;
constexpr int kItemIllumination = 23;
constexpr int kItemStudyVersionNew = 12;
constexpr int kItemResistance = 180;
constexpr int kItemQueryAnswer = 184;
constexpr int kItemUpdate = 255;
const float kSeparator[4] = {0.7421875f, 0.7421875f, 0.7421875f, 1.0f};
// Each pair is a preset's normal and pressed face.
const int kPresetTextures[CPanelSettingAdvanced::kLedPresets][2] = {{671, 672}, {673, 674}, {675, 676},
                                                                    {677, 678}, {679, 680}, {698, 699}};
// The hue strip's cut-outs behind the three LED sliders.
const float kStripV[3][2] = {{0.03125f, 0.2265625f}, {0.265625f, 0.4609375f}, {0.4921875f, 0.6875f}};

// The steering-wheel timer finds the page here.
CPanelSettingAdvanced* s_page = nullptr;

// Width of the page, the screen right of the side menu; Wr is the row width, 24 grid pixels less.
int Wp() {
    return static_cast<int>(ScreenWidth - kSideMenu * Sx());
}
int Wr() {
    return Wp() - static_cast<int>(24 * Sx());
}
// A centre given as its distance below the page's top edge.
float Below(float d) {
    return ScreenHeight / 2.0f - d * Sy();
}
// Rows count from 1 and are 80 apart: row 1 is centred 120 below the top edge, row 5 at 440 and
// row 9 at 760.
float RowY(int row) {
    return Below(static_cast<float>(120 + kRowHeight * (row - 1)));
}

} // namespace

CPanelSettingAdvanced::CPanelSettingAdvanced() = default;

// Acts only if this page is still the registered one, so destroying an older page does not stop
// the timer of a newer one. The timer goes first, then the pointer its callback relies on.
CPanelSettingAdvanced::~CPanelSettingAdvanced() {
    if (s_page == this) {
        if (m_hWnd)
            KillTimer(m_hWnd, kStwTimerId);
        s_page = nullptr;
    }
}

CCommander* CPanelSettingAdvanced::Sender() const {
    return m_pCommander;
}

// Both null and an all-ones pointer count as having no LED, so every use of m_pLED has to pass
// this test and not a plain null check.
BOOL CPanelSettingAdvanced::LedMissing() const {
    return !m_pLED || m_pLED == reinterpret_cast<CLED*>(-1);
}

// Any id that is not listed returns the animation switch, so an unknown id is not reported.
CSliderGL& CPanelSettingAdvanced::Control(int idControl) {
    switch (idControl) {
    case IDC_SETTING_SLI_HANDBRAKE:
        return m_sliHandbrake;
    case IDC_SETTING_SLI_ILLUMINATION:
        return m_sliIllumination;
    case IDC_SETTING_SLI_LED_HUE:
        return m_sliHue;
    case IDC_SETTING_SLI_LED_DAY:
        return m_sliDay;
    case IDC_SETTING_SLI_LED_NIGHT:
        return m_sliNight;
    default:
        return m_sliAnim;
    }
}

// Places everything against the screen height, with y = ScreenHeight / 2 as the top edge, and
// gives the panel its full scrolling height only at the end.
BOOL CPanelSettingAdvanced::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                       CTextGL* pText, HWND hWnd, HINSTANCE hInstance,
                                       HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    s_page = this;
    const int H = ScreenHeight;
    SetSizeWH(Wp(), H, FALSE);
    EnableVerticalScroll(TRUE);
    // Four screens tall and centred one screen down, so it still fills the view while the page
    // scrolls. With H = 480 it reaches from y = 480 down to -1440.
    BuildLabel(&m_btnBackground, this, pTexManager, nullptr, 0, 65, 65, nullptr, Wp(), 4 * H, 0.0f,
               static_cast<float>(-H));
    m_btnBackground.SetEnable(FALSE);
    auto tex = [&](int idTexture) { return CTexManagerGL::TextureOf(pTexManager, idTexture); };
    m_btnBack.Initialize(IDC_SETTING_BTN_BACK, this, tex(12), nullptr, tex(95));
    m_btnBack.SetUniformScale(0.9f);
    m_btnBack.SetPos(Wr() / 2.0f - 40 * Sx(), Below(40), 0.0f, FALSE);
    m_btnBack.SetNotify(CPanelFade::ToPanel, this);
    m_icoLocked.Initialize(0, this, tex(829));
    m_icoUnlocked.Initialize(0, this, tex(830));
    m_btnLock.Initialize(IDC_SETTING_BTN_LOCK, this, nullptr);
    m_btnLock.ShowBackground(FALSE);
    m_btnLock.SetSizeWH(64, 64, FALSE);
    m_btnLock.SetTouchScale(1.2f, 1.2f);
    m_btnLock.SetUniformScale(0.65f);
    // Starts with the open lock, matching a page that begins unlocked; SetLock swaps the pair.
    m_btnLock.SetIcon(&m_icoUnlocked, &m_icoLocked);
    m_btnLock.SetPos(Wr() / 2.0f - 100 * Sx(), Below(40), 0.0f, FALSE);
    m_btnLock.SetNotify(CPanelFade::ToPanel, this);
    BuildRows();
    BuildLedRows();
    // For a 480-high screen this is 480 - 40 + 480 = 920, and the last row, centred at 760, ends
    // at 800.
    m_iPageHeight = H - 40 + kRowHeight * 6;
    SetSizeWH(Wp(), m_iPageHeight, FALSE);
    return TRUE;
}

// Builds the nine captioned rows from a table, then the drive value and the three switches. A row
// with a fixed text uses it instead of the resource; that gives "LED" its caption, and in Turkish
// the day and night rows theirs, which otherwise share resource 273.
void CPanelSettingAdvanced::BuildRows() {
    const AppConfigData& data = Data(m_pTexManager);
    const BOOL turkish = data.idLanguage == kTurkish;
    struct Row {
        int text;
        const WCHAR* fixed;
        int inset;
        float x;
    };
    const Row rows[9] = {{262, nullptr, 18, 0},
                         {149, nullptr, 18, 0},
                         {151, nullptr, 18, 0},
                         {0, u"LED", 18, 0},
                         {270, nullptr, 18, 20},
                         {272, nullptr, 58, 20},
                         {273, turkish ? u"Gündüz" : nullptr, 58, 20},
                         {273, turkish ? u"Gece" : nullptr, 58, 20},
                         {288, nullptr, 18, 20}};
    for (int i = 0; i < 9; ++i) {
        const Row& r = rows[i];
        const WCHAR* caption = r.fixed ? r.fixed : GetResString(r.text, -1);
        // Only the first row can be pressed: it alone gets a control id, a pressed texture and a
        // notify target. The others are plain labels.
        const int id = i == 0 ? IDC_SETTING_BTN_DRIVE_TYPE : 0;
        BuildLabel(&m_btnRows[i], this, m_pTexManager, m_pText, id, 289, i == 0 ? 289 : 0, caption, Wr(),
                   kRowHeight, r.x * Sx(), RowY(i + 1));
        m_btnRows[i].SetCaptionAlign(2, r.inset, 0);
        m_btnRows[i].SetCaptionSize(22);
        if (id)
            m_btnRows[i].SetNotify(CPanelFade::ToPanel, this);
    }
    // A second label laid over row 1, so the drive type can change without touching the row's own
    // caption. Render draws it after the row.
    BuildLabel(&m_btnDriveValue, this, m_pTexManager, m_pText, 0, 0, 0, u"", Wr(), 18, 0.0f, RowY(1));
    m_btnDriveValue.SetCaptionAlign(4, -10, 0);
    m_btnDriveValue.SetCaptionSize(22);
    ShowDriveType();
    const float switchX = Wp() / 2.0f - 70;
    // Both vehicle switches start off because their state belongs to the MCU; OnFullState sets
    // them. The animation switch below starts from the stored setting.
    BuildSwitch(&m_sliHandbrake, this, m_pTexManager, IDC_SETTING_SLI_HANDBRAKE, switchX, RowY(2), FALSE);
    BuildSwitch(&m_sliIllumination, this, m_pTexManager, IDC_SETTING_SLI_ILLUMINATION, switchX, RowY(3),
                FALSE);
    BuildSwitch(&m_sliAnim, this, m_pTexManager, IDC_SETTING_SLI_LED_ANIM, switchX, RowY(9),
                data.bLedAnimEffect);
}

void CPanelSettingAdvanced::BuildLedRows() {
    auto tex = [&](int idTexture) { return CTexManagerGL::TextureOf(m_pTexManager, idTexture); };
    for (int k = 0; k < kLedPresets; ++k) {
        CButtonGL& b = m_btnPresets[k];
        b.Initialize(IDC_SETTING_BTN_LED_PRESET + k, this, tex(kPresetTextures[k][0]), nullptr,
                     tex(kPresetTextures[k][1]));
        b.SetSizeWH(static_cast<int>(64 * Sx()), static_cast<int>(64 * Sy()), FALSE);
        // Counted back from the right edge in steps of 55: the first preset is 330 from it and the
        // last 55.
        b.SetPos(Wp() / 2.0f - 55.0f * static_cast<float>(6 - k), RowY(5), 0.0f, FALSE);
        b.SetNotify(CPanelFade::ToPanel, this);
    }
    const SliderParams params = {0, 0, 640, 0, 0, 300, 32, 0, 0, 0, 1, 0, 0};
    struct Bar {
        CSliderGL* slider;
        int id;
        int maximum;
        int value;
        CImageGL* icon;
        int idIcon;
        CImageGL* strip;
    };
    // The slider ranges follow the limits above: 100 - 40 = 60 for day and 40 - 10 = 30 for night.
    // Both start at their maximum until UpdateLedSettings puts the stored values in.
    const Bar bars[3] = {{&m_sliHue, IDC_SETTING_SLI_LED_HUE, 300, 0, &m_icoHue, 681, &m_imgHueStrip},
                         {&m_sliDay, IDC_SETTING_SLI_LED_DAY, 60, 60, &m_icoDay, 98, &m_imgDayStrip},
                         {&m_sliNight, IDC_SETTING_SLI_LED_NIGHT, 30, 30, &m_icoNight, 99, &m_imgNightStrip}};
    for (int i = 0; i < 3; ++i) {
        const Bar& b = bars[i];
        const float y = RowY(6 + i);
        const float coords[8] = {0.0078125f, kStripV[i][1], 0.0078125f, kStripV[i][0],
                                 0.640625f,  kStripV[i][1], 0.640625f,  kStripV[i][0]};
        // The strip has the slider's place and is the coloured track under it, so Render must draw
        // it before the slider.
        b.strip->Initialize(0, this, tex(683), coords);
        b.strip->SetSizeWH(300, 32, FALSE);
        b.strip->SetPos(Wp() / 2.0f - 200, y, 0.0f, FALSE);
        BuildSlider(b.slider, this, m_pTexManager, b.id, params, 0, b.maximum, b.value);
        b.slider->SetShowValue(TRUE);
        b.slider->SetPos(Wp() / 2.0f - 200, y, 0.0f, FALSE);
        b.icon->Initialize(0, this, tex(b.idIcon));
        b.icon->SetUniformScale(0.65f);
        b.icon->SetPos(-Wp() / 2.0f + 58, y, 0.0f, FALSE);
    }
    m_sliAnim.SetShowValue(FALSE);
}

// Type 0 and type 1 have a text each; any other stored value leaves the label blank.
void CPanelSettingAdvanced::ShowDriveType() {
    const DWORD type = Data(m_pTexManager).dwDriveType;
    m_btnDriveValue.SetCaption(type == 0 ? GetResString(263, -1) : type == 1 ? GetResString(264, -1) : u"");
}

// Enlarges the chosen preset to 1.2 and sets the rest back to 1. An index that matches none, such
// as -1, clears the highlight.
void CPanelSettingAdvanced::SetPresetHighlight(int chosen) {
    for (int k = 0; k < kLedPresets; ++k)
        m_btnPresets[k].SetUniformScale(k == chosen ? 1.2f : 1.0f);
}

// wPara carries a slider's new value or a switch's state. Handled controls end with the key sound;
// an id outside the cases and the preset range returns without it.
void CPanelSettingAdvanced::HandleControlMSG(int idControl, int, int wPara, LPARAM) {
    AppConfigData& data = Data(m_pTexManager);
    switch (idControl) {
    case IDC_SETTING_SLI_HANDBRAKE:
    case IDC_SETTING_SLI_ILLUMINATION:
        // The position is not stored in the configuration, so without a link the change goes
        // nowhere.
        if (m_pCommander)
            Sender()->SendCmd(idControl == IDC_SETTING_SLI_HANDBRAKE ? kCmdHandbrake : kCmdIllumination,
                              wPara ? 1 : 0, FALSE);
        break;
    case IDC_SETTING_BTN_DRIVE_TYPE:
        // Anything other than 1 becomes 1, so an odd stored value is back in the 0 and 1 cycle
        // after one press.
        data.dwDriveType = data.dwDriveType == 1 ? 0 : 1;
        SaveSoon(m_pTexManager);
        ShowDriveType();
        break;
    case IDC_SETTING_SLI_LED_HUE:
        // The slider value is the hue itself, from 0 to 300, with no offset.
        SetLedHue(static_cast<float>(wPara), FALSE);
        if (!m_bNightMode)
            SetPresetHighlight(-1);
        break;
    case IDC_SETTING_SLI_LED_DAY:
        // Values past the end of the range are ignored. A slider value of 20 is passed on as 60
        // percent.
        if (wPara <= kDayMax - kDayMin)
            SetLedDayModeBrightness(wPara + kDayMin);
        break;
    case IDC_SETTING_SLI_LED_NIGHT:
        if (wPara <= kNightMax - kNightMin)
            SetLedNightModeBrightness(wPara + kNightMin);
        break;
    case IDC_SETTING_SLI_LED_ANIM:
        SetLedAnimEffect(wPara != 0);
        break;
    case IDC_SETTING_BTN_BACK:
        NKDbgPrintfW(u"MSG:################# m_bLock[%d] ###################\r\n", m_bLock);
        // Leaving while locked posts password mode 1 again, the same message that SetLock sends
        // when it locks, before the page change is asked for.
        if (m_bLock && m_hWnd)
            PostMessage(m_hWnd, WM_MSG_PASSWORD_MODE, 1, 0);
        SwitchPage(10, -1, 0, 1, nullptr, 0);
        break;
    case IDC_SETTING_BTN_LOCK:
        SetLock(!m_bLock);
        break;
    default:
        // The presets use consecutive ids from IDC_SETTING_BTN_LED_PRESET, so the difference is
        // the index into the tables: the fourth one has index 3 and hue 226.
        if (idControl < IDC_SETTING_BTN_LED_PRESET || idControl >= IDC_SETTING_BTN_LED_PRESET + kLedPresets)
            return;
        SetPresetHighlight(idControl - IDC_SETTING_BTN_LED_PRESET);
        SetLedHue(static_cast<float>(kPresetHues[idControl - IDC_SETTING_BTN_LED_PRESET]), m_bNightMode);
        UpdateLedSettings();
        break;
    }
    PlaySoundEffect(0);
}

// Stores the hue for day or night, then drives the LED at the current brightness. The value is
// stored even without an LED. A negative hue is kept as it is, leaves the slider where it stands
// and lights white.
void CPanelSettingAdvanced::SetLedHue(float hue, BOOL bNight) {
    AppConfigData& data = Data(m_pTexManager);
    const int value = static_cast<int>(hue);
    (bNight ? data.iLEDNightHUE : data.iLEDDayHUE) = value;
    SaveSoon(m_pTexManager);
    if (hue >= 0)
        m_sliHue.SetValue(value, FALSE);
    if (LedMissing()) {
        NKDbgPrintfW(u"ERR:[%s]: m_pLED is invalid.\r\n", u"CPanelSettingAdvanced::SetLedHue");
        return;
    }
    LedHsv hsv;
    hsv.h = hue < 0 ? 0.0f : hue;
    hsv.s = hue < 0 ? 0.0f : 1.0f;
    // Percent to a fraction: 75 becomes 0.75.
    hsv.v = static_cast<float>(data.iLEDBrightnessCurrent) * 0.01f;
    m_pLED->SetLedHSV(hsv);
    m_pLED->UpdateLed();
    LedRgb rgb;
    // The colour is read back from the LED object after the update, so the configuration holds the
    // red, green and blue it reports and not values worked out here.
    m_pLED->GetLedRGB(&rgb);
    data.iLEDRedCurrent = rgb.r;
    data.iLEDGreenCurrent = rgb.g;
    data.iLEDBlueCurrent = rgb.b;
}

// Stores the day value, held between 40 and 100, in either mode. The LED and the current
// brightness change only outside night mode, so moving this slider at night does not disturb the
// light.
void CPanelSettingAdvanced::SetLedDayModeBrightness(int percent) {
    AppConfigData& data = Data(m_pTexManager);
    data.iLEDDayModeBrightness = std::clamp(percent, kDayMin, kDayMax);
    SaveSoon(m_pTexManager);
    if (LedMissing()) {
        NKDbgPrintfW(u"ERR:[%s]: m_pLED is invalid.\r\n", u"CPanelSettingAdvanced::SetLedDayModeBrightness");
        return;
    }
    if (m_bNightMode)
        return;
    data.iLEDBrightnessCurrent = data.iLEDDayModeBrightness;
    m_pLED->SetLedBrightness(static_cast<float>(data.iLEDBrightnessCurrent) * 0.01f);
    m_pLED->UpdateLed();
}

// The night counterpart: the value is stored in either mode but reaches the LED only in night
// mode.
void CPanelSettingAdvanced::SetLedNightModeBrightness(int percent) {
    AppConfigData& data = Data(m_pTexManager);
    data.iLEDNightModeBrightness = percent;
    SaveSoon(m_pTexManager);
    if (LedMissing()) {
        NKDbgPrintfW(u"ERR:[%s]: m_pLED is invalid.\r\n",
                     u"CPanelSettingAdvanced::SetLedNightModeBrightness");
        return;
    }
    if (!m_bNightMode)
        return;
    data.iLEDBrightnessCurrent = data.iLEDNightModeBrightness;
    m_pLED->SetLedBrightness(static_cast<float>(data.iLEDBrightnessCurrent) * 0.01f);
    m_pLED->UpdateLed();
}

// Brings the stored brightness values into their limits and moves both sliders to match: 75
// percent by day puts the slider at 35. It neither saves nor changes the light.
void CPanelSettingAdvanced::UpdateLedSettings() {
    if (LedMissing())
        return;
    AppConfigData& data = Data(m_pTexManager);
    data.iLEDDayModeBrightness = std::clamp(data.iLEDDayModeBrightness, kDayMin, kDayMax);
    data.iLEDNightModeBrightness = std::clamp(data.iLEDNightModeBrightness, kNightMin, kNightMax);
    m_sliDay.SetValue(data.iLEDDayModeBrightness - kDayMin, FALSE);
    m_sliNight.SetValue(data.iLEDNightModeBrightness - kNightMin, FALSE);
}

// Unlike the hue and brightness setters, this stores nothing when the LED is missing. The presets
// are disabled while the animation runs and enabled again when it stops, when the brightness
// sliders are also refreshed.
void CPanelSettingAdvanced::SetLedAnimEffect(BOOL bOn) {
    if (LedMissing())
        return;
    Data(m_pTexManager).bLedAnimEffect = bOn;
    SaveSoon(m_pTexManager);
    m_pLED->EnableAnimShade(bOn, TRUE);
    for (CButtonGL& b : m_btnPresets)
        b.SetEnable(!bOn);
    if (!bOn)
        UpdateLedSettings();
}

// Locking disables the drive type row and the two vehicle switches; the LED controls stay usable.
// A running steering-wheel query is cancelled, and the window is told by a message with 1 for
// locked or 2 for unlocked.
void CPanelSettingAdvanced::SetLock(BOOL bLock) {
    m_bLock = bLock;
    if (bLock && m_stw.GetQueryState() == CSteerWheelKeyData::kQuerying)
        m_stw.Cancel(Sender());
    for (CControlGL* c :
         std::initializer_list<CControlGL*>{&m_btnRows[0], &m_sliHandbrake, &m_sliIllumination})
        c->SetEnable(!bLock);
    if (bLock)
        m_btnLock.SetIcon(&m_icoLocked, &m_icoUnlocked);
    else
        m_btnLock.SetIcon(&m_icoUnlocked, &m_icoLocked);
    if (m_hWnd)
        PostMessage(m_hWnd, WM_MSG_PASSWORD_MODE, bLock ? 1 : 2, 0);
}

// Only records the mode. The brightness setters and the presets read the flag on their next call;
// the light itself is not touched here.
void CPanelSettingAdvanced::OnHeadlightOn(BOOL bNightMode) {
    m_bNightMode = bNightMode;
    NKDbgPrintfW(u"OnHeadlightOn m_bNightMode = %d \r\n", bNightMode);
}

void CPanelSettingAdvanced::OnCameraTypeChange(int type) {
    NKDbgPrintfW(u"APP:MSG:GUI:Settings: [CPanelSettingAdvanced::OnCameraTypeChange] [%d].\r\n", type);
    Data(m_pTexManager).dwCameraType = static_cast<DWORD>(type);
    NKDbgPrintfW(u"APP:MSG:GUI:Settings: [CPanelSettingAdvanced::SetCamerType] ++\r\n");
    SaveSoon(m_pTexManager);
    NKDbgPrintfW(u"APP:MSG:GUI:Settings: [CPanelSettingAdvanced::SetCamerType] --\r\n");
}

// A query must not go on after the page has gone, so one still running is cancelled; in any other
// state nothing is sent.
void CPanelSettingAdvanced::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnQuitPanel(iParam, idAnimation, pZoomTarget);
    if (m_stw.GetQueryState() == CSteerWheelKeyData::kQuerying)
        m_stw.Cancel(Sender());
}

// SetTimer with the same window and id replaces the running timer, so repeated full reports do not
// pile up timers.
void CPanelSettingAdvanced::ArmQuery() {
    if (m_hWnd)
        SetTimer(m_hWnd, kStwTimerId, kStwTimerMs, OnTimerProc);
}

// A plain Win32 callback with no object of its own, hence s_page. It ticks the query until
// QueryTick returns false, then stops the timer.
void CALLBACK CPanelSettingAdvanced::OnTimerProc(HWND hWnd, UINT, UINT_PTR idEvent, DWORD) {
    if (idEvent != kStwTimerId || !s_page)
        return;
    if (!s_page->m_stw.QueryTick(s_page->Sender()))
        KillTimer(hWnd, kStwTimerId);
}

// Takes over the MCU's view: any non-zero item turns its switch on. If the study item is exactly 1
// the wheel value is updated at once; with any other value the query is started and runs by timer.
void CPanelSettingAdvanced::OnFullState(CCommander* pItems) {
    m_sliHandbrake.SetValue(pItems->GetItem(kItemHandbrake) ? kSwitchOn : 0, FALSE);
    m_sliIllumination.SetValue(pItems->GetItem(kItemIllumination) ? kSwitchOn : 0, FALSE);
    const BYTE study = pItems->GetItem(kItemStudyVersionNew);
    m_stw.SetStudyVersionNew(study == 1);
    NKDbgPrintfW(u"MSG:OnMCUCmd: package MCU_STUDY_KEY_AND_VERSION_NEW[%d] \r\n", study);
    if (m_stw.IsStudyVersionNew()) {
        NKDbgPrintfW(u"APP:MSG[%s] UpdateSteerWheelValue\r\n", u"CPanelSettingAdvanced::OnMCUCmd");
        m_stw.UpdateSteerWheelValue(Sender());
    } else {
        NKDbgPrintfW(u"APP:MSG[%s] QuerySteerWheelValue\r\n", u"CPanelSettingAdvanced::OnMCUCmd");
        ArmQuery();
    }
}

// Passes the three single answers of the steering-wheel exchange to m_stw.
void CPanelSettingAdvanced::OnItem(int item, BYTE value) {
    switch (item) {
    case kItemResistance:
        m_stw.OnResistance(value);
        break;
    case kItemQueryAnswer:
        m_stw.OnQueryAnswer(value);
        break;
    case kItemUpdate:
        m_stw.OnUpdateStatus(value);
        break;
    default:
        break; // the teaching exchange's answers (183, 186, 187) are not this page's
    }
}

// The high word is the kind of report and the low word the item number. 0x000100B4 is kind 1, item
// 180, whose value goes to OnResistance. Other kinds and a null pointer are ignored.
void CPanelSettingAdvanced::OnMCUCmd(WPARAM wParam, LPARAM lParam) {
    auto* items = reinterpret_cast<CCommander*>(lParam);
    if (!items)
        return;
    const DWORD kind = static_cast<DWORD>(wParam) >> 16;
    if (kind == 0)
        OnFullState(items);
    else if (kind == 1)
        OnItem(static_cast<int>(wParam & 0xFFFF), items->GetItem(static_cast<int>(wParam & 0xFFFF)));
}

// Draws back to front with the panel's alpha on every control, and leaves without EndRender if
// BeginRender refuses.
void CPanelSettingAdvanced::Render() {
    if (!BeginRender())
        return;
    auto draw = [this](CObjectGL* p) {
        p->SetAlpha(m_fAlpha, FALSE);
        p->Render();
    };
    draw(&m_btnBackground);
    DrawColorRect(0.0f, Below(80), ScreenWidth - 196 * Sx(), 1.0f, kSeparator);
    draw(&m_btnBack);
    draw(&m_btnLock);
    if (m_pText) {
        DrawTitle(this, m_pText, GetResString(276, -1), -Wr() / 2.0f + 10, Below(6), m_fAlpha);
        // The scale is changed between the two titles, so the second line comes out at 0.4 of the
        // grid scale.
        m_pText->SetScale(0.4f * Sx(), 0.4f * Sy());
        DrawTitle(this, m_pText, GetResString(266, -1), -Wr() / 2.0f + 10, Below(44), m_fAlpha);
    }
    CObjectGL* parts[] = {&m_btnRows[0], &m_btnDriveValue,   &m_btnRows[1], &m_sliHandbrake,
                          &m_btnRows[2], &m_sliIllumination, &m_btnRows[3], &m_btnRows[4]};
    for (CObjectGL* p : parts)
        draw(p);
    for (CButtonGL& b : m_btnPresets)
        draw(&b);
    // Each strip stands before its slider in the list, so the slider's knob is drawn over the
    // colours.
    CObjectGL* led[] = {&m_btnRows[5],  &m_icoHue,   &m_imgHueStrip, &m_sliHue,     &m_btnRows[6],
                        &m_imgDayStrip, &m_sliDay,   &m_icoDay,      &m_btnRows[7], &m_imgNightStrip,
                        &m_sliNight,    &m_icoNight, &m_btnRows[8],  &m_sliAnim};
    for (CObjectGL* p : led)
        draw(p);
    EndRender();
}
