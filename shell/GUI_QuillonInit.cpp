// The controller's Initialize and PostInitialize, in the order the shell relies on.
#include <GLES/gl.h>

#include <bit>
#include <new>

#include "base/ScreenMetrics.h"
#include "gui/TexManagerGL.h"
#include "gui/TextGL.h"
#include "GUI_Quillon.h"
#include "home/SmartBarDrop.h"
#include "home/SmartBarMedia.h"
#include "home/SmartBarPhone.h"
#include "home/SmartBarTopBanner.h"
#include "home/SmartBarVolume.h"
#include "home/StatusBarEx.h"
#include "KeyTable.h"
#include "objbase.h"
#include "PageRequests.h"
#include "UITimers.h"
#include "UIWndProcMessages.h"
#include "vehicle/AppConfigProxy.h"
#include "vehicle/AudioCodecAK7738.h"
#include "vehicle/CommanderEx.h"
#include "vehicle/KeyManager.h"
#include "vehicle/LED.h"
#include "vehicle/TouchManager.h"
#include "vehicle/VideoWindow.h"

namespace {

const WCHAR kDefaultSkin[] = u"\\ResidentFlash\\VelmoraUI\\Skins\\skin_velmora.skn";
// 1.7906977: the text's width factor on the 800 × 480 design grid, exactly as the fonts were made for.
const float kTextAspect = std::bit_cast<float>(0x3FE53595u);
constexpr DWORD kLanguageRussian = 11;
constexpr DWORD kLanguagePersian = 12;

// Handed to CCommanderEx::Open as its data callback; whatever it is given is dropped.
void IgnoreMcuData(const BYTE*, int, LPVOID) {}

BOOL FileExists(const WCHAR* path) {
    return path && GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
}

// Returns the same object that it puts in the list. When the allocation fails it returns null and
// adds nothing, so the list holds no null entry but the caller's member does.
template <typename Bar>
Bar* CreateSmartBar(std::vector<CSmartBar*>* list, CTexManagerGL* pTexManager, DWORD index, HWND hWnd,
                    HINSTANCE hInstance) {
    Bar* bar = new (std::nothrow) Bar();
    if (!bar)
        return nullptr;
    bar->Create(pTexManager, index, hWnd, hInstance);
    list->push_back(bar);
    return bar;
}

} // namespace

// Returns 1 when start-up got through and 0 when the display or COM failed. The order of the steps
// matters: the settings come first because the later steps read m_pAppConfig, and the texture
// manager comes before the status bar, the text and the smart bars, which are given its pointer.
BOOL CGUI_Quillon::Initialize(HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                              int nCmdShow, int nPriority) {
    m_hTrackAngleEvent = CreateEvent(nullptr, FALSE, FALSE, u"DYNAMIC_TRACK_ANGLE_DATA_EVENT");
    // Without a display there is nothing to show: start-up ends here, after the EGL step's log line.
    if (!CEGLDriverGL::Start(hWnd, hInstance, hPrevInstance, lpCmdLine, nCmdShow, nPriority))
        return 0;
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)))
        return 0;
    CKeyManager::GetInstance()->SetNotifyWindow(hWnd, WM_MSG_KEY);
    CKeyManager::GetInstance()->RegisterKeys(g_ShellKeyTable, kShellKeyCount);
    InitSettings();
    LoadLogos();
    InitTexManager();
    // Created ahead of InitChrome, which passes the pointer to the status bar; its font and aspect
    // follow later, in InitText.
    m_pText = new (std::nothrow) CTextGL();
    InitChrome();
    InitText();
    InitOverlays();
    InitDevices();
    CreateFirstPanels();
    // Must exist before EnableGpsThread, which returns without starting a thread when there is no
    // event. It is auto-reset, so one SetEvent ends one wait.
    m_hGpsStopEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    EnableGpsThread(TRUE);
    // The MCU is initialised only over an opened port, and not when the unit started for an MCU
    // software update.
    if (!m_pAppConfig->GetData().bMCUSoftwareUpdateFlag && m_pCommander && m_bCommOpened)
        m_pCommander->IniMCU();
    m_dwInitTick = GetTickCount();
    ShowWindows();
    g_hTouchEnableGfxEvent = CreateEvent(nullptr, FALSE, FALSE, u"TOUCH_EVENT_ENABLE_GFX_NAME");
    return 1;
}

// Settings, the string base, the clock's daylight-saving switch and the values copied at start.
void CGUI_Quillon::InitSettings() {
    m_pAppConfig = new CAppConfigProxy();
    m_pAppConfig->GetOemSector();
    AppConfigData& data = m_pAppConfig->GetData();
    // Each language has a block of 1000 string numbers: language 11 starts at 11000 and language
    // 12 at 12000.
    g_dwStringBase = data.idLanguage * 1000;
    HKEY hClockKey = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Clock", 0, KEY_READ, &hClockKey) ==
        ERROR_SUCCESS) {
        WriteAutoDst(hClockKey);
        RegCloseKey(hClockKey);
    }
    // These are copies, so a later change of the settings does not reach them by itself.
    // KeyPowerIdle gives m_bAutoStartNavi a new value.
    m_bAutoStartNavi = data.bAutoStartNavi;
    g_bKeyBeep = data.bKeyBeep;
    // Cleared at each start, whatever value the settings held.
    data.bHasCanBus = 0;
}

void CGUI_Quillon::WriteAutoDst(HKEY hClockKey) {
    // Copied into a DWORD first, because a REG_DWORD value must be exactly four bytes.
    DWORD autoDst = m_pAppConfig->GetData().bDSTAutoAdjust;
    RegSetValueEx(hClockKey, u"AutoDST", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&autoDst),
                  sizeof autoDst);
}

// A missing picture leaves its image empty. Placing a loaded logo comes with the image's transform.
void CGUI_Quillon::LoadLogos() {
    const AppConfigData& data = m_pAppConfig->GetData();
    m_imgLogo.CreateFromFile(0, nullptr, data.strLogoName.GetBuffer(), 800, 480);
    m_imgLogo2.CreateFromFile(0, nullptr, data.strLogoName2.GetBuffer(), 800, 480);
}

void CGUI_Quillon::InitTexManager() {
    m_pTexManager = new (std::nothrow) CTexManagerGL(this, m_pAppConfig);
    AppConfigData& data = m_pAppConfig->GetData();
    // The fallback is written into the settings themselves, so later readers of strSkinFileName
    // see the default path as well. This happens even when the texture manager could not be
    // allocated.
    if (!FileExists(data.strSkinFileName.GetBuffer()))
        data.strSkinFileName = kDefaultSkin;
    if (m_pTexManager)
        m_pTexManager->LoadSkin(data.strSkinFileName.GetBuffer());
}

void CGUI_Quillon::InitChrome() {
    m_pStatusBar = new (std::nothrow) CStatusBarEx();
    if (m_pStatusBar)
        m_pStatusBar->Initialize(0, nullptr, m_pTexManager, m_pText, m_hWnd, m_hInstance, m_hPrevInstance,
                                 m_lpCmdLine, m_nCmdShow);
}

void CGUI_Quillon::InitText() {
    AppConfigData& data = m_pAppConfig->GetData();
    // The font follows the language at each start and replaces the stored idFont: 2 for Russian, 6
    // for the others.
    data.idFont = data.idLanguage == kLanguageRussian ? 2 : 6;
    // Rescales the factor to the real screen: at 800 × 480 it is 1.7906977 × 480 / 800, about
    // 1.074.
    float aspect = kTextAspect * static_cast<float>(ScreenHeight) / static_cast<float>(ScreenWidth);
    if (!m_pText)
        return;
    m_pText->Initialize(m_pTexManager, data.idFont, aspect);
    if (data.idLanguage == kLanguagePersian)
        m_pText->SetLeftToRight(0);
}

void CGUI_Quillon::InitOverlays() {
    m_pVideoWindow = new (std::nothrow) CVideoWindow();
    // Its parent is the parent of m_hWnd, not m_hWnd itself.
    if (m_pVideoWindow)
        m_pVideoWindow->Create(m_hInstance, m_pAppConfig, GetParent(m_hWnd));
    // The bars enter m_listSmartBar in the order of these calls. A bar that could not be allocated
    // leaves its pointer null, so users such as OnKeyMute test it first.
    m_pSmartBarVolume =
        CreateSmartBar<CSmartBarVolume>(&m_listSmartBar, m_pTexManager, SMARTBAR_VOLUME, m_hWnd, m_hInstance);
    m_pSmartBarPhone =
        CreateSmartBar<CSmartBarPhone>(&m_listSmartBar, m_pTexManager, SMARTBAR_PHONE, m_hWnd, m_hInstance);
    m_pSmartBarMedia =
        CreateSmartBar<CSmartBarMedia>(&m_listSmartBar, m_pTexManager, SMARTBAR_MEDIA, m_hWnd, m_hInstance);
    m_pSmartBarDrop =
        CreateSmartBar<CSmartBarDrop>(&m_listSmartBar, m_pTexManager, SMARTBAR_DROP, m_hWnd, m_hInstance);
    m_pSmartBarTopBanner = CreateSmartBar<CSmartBarTopBanner>(&m_listSmartBar, m_pTexManager,
                                                              SMARTBAR_TOPBANNER, m_hWnd, m_hInstance);
}

// The LED, the MCU link on "COM3:" and the audio codec behind it.
void CGUI_Quillon::InitDevices() {
    const AppConfigData& data = m_pAppConfig->GetData();
    // LOBYTE keeps the low eight bits of each colour, so a stored 300 would arrive as 44.
    m_pLED = new (std::nothrow)
        CLED(LOBYTE(data.iLEDRedCurrent), LOBYTE(data.iLEDGreenCurrent), LOBYTE(data.iLEDBlueCurrent),
             data.iLEDBrightnessCurrent, data.bLedAnimEffect);
    // Has to come before the codec, whose constructor takes m_pCommander. That pointer is null
    // when the allocation failed.
    OpenCommander();
    m_pAudioCodec = new (std::nothrow) CAudioCodecAK7738(m_pCommander, m_hWnd, 2);
}

void CGUI_Quillon::OpenCommander() {
    m_pCommander = new (std::nothrow) CCommanderEx();
    if (!m_pCommander)
        return;
    NKDbgPrintfW(u"APP:MSG:CGUI_Quillon: Initialize: Initialize COM3 115200.\r\n");
    // Initialize tests this result as well as m_pCommander before it talks to the MCU, since the
    // object can exist without an open port.
    m_bCommOpened = m_pCommander->Open(IgnoreMcuData, this, u"COM3:", 115200, m_hWnd, kMcuReadThreadPriority);
}

void CGUI_Quillon::CreateFirstPanels() {
    // In update mode this one panel replaces the usual set. Its upper half, 0x22, is 34, the page
    // PostInitialize switches to in the same mode.
    if (m_pAppConfig->GetData().bMCUSoftwareUpdateFlag) {
        CreatePanel(0x220000);
        return;
    }
    for (PanelId id : {0x1ffffu, 0x20000u, 0x30000u, 0xaffffu, 0x40000u, 0xeffffu, 0x11ffffu})
        CreatePanel(id);
}

void CGUI_Quillon::ShowWindows() {
    // Makes a second call do nothing. The parent is shown first, because a child window cannot be
    // seen while its parent is hidden.
    if (m_bWindowsShown)
        return;
    HWND hMainWnd = GetParent(m_hWnd);
    if (hMainWnd)
        ShowWindow(hMainWnd, SW_SHOW);
    ShowWindow(m_hWnd, SW_SHOW);
    m_bWindowsShown = 1;
}

// Runs after Initialize: marks start-up as done, restarts the tick taken there and connects touch
// input. Then it either opens the update page or starts the two timers; in update mode neither
// timer is set.
void CGUI_Quillon::PostInitialize() {
    m_bInitDone = 1;
    m_dwInitTick = GetTickCount();
    TouchSinkRecord record = {};
    record.channel = 1;
    record.flags = kTouchSinkAllRecords;
    record.rc = RECT{0, 0, ScreenWidth, ScreenHeight};
    SetTouchRecord(&record);
    CTouchManager::GetInstance()->Initialize(m_hWnd, WM_MSG_TOUCH_KEY, 5);
    CTouchManager::GetInstance()->Register(this);
    if (m_pAppConfig && m_pAppConfig->GetData().bMCUSoftwareUpdateFlag) {
        SwitchPage(34, 0, 0, 0, nullptr, 0);
        return;
    }
    SetTimer(m_hWnd, TIMER_AUTO_OPEN_SRC, TIMER_AUTO_OPEN_SRC_MS, nullptr);
    SetTimer(m_hWnd, TIMER_CARPLAY_SERVICE, TIMER_CARPLAY_SERVICE_MS, nullptr);
}
