// The controller's life, the module's start and power, CarPlay and Android Auto, and its timers.
#include "PanelBluetoothWrapper.h"

#include "base/AppConfig.h"
#include "base/RegistryKey.h"
#include "BtControllerApi.h"
#include "BtControllerText.h"
#include "BtText.h"
#include "gui/TexManagerGL.h"
#include "PanelBluetoothA2dp.h"
#include "PanelBluetoothCall.h"
#include "PanelBluetoothMain.h"
#include "shell/PageRequests.h"
#include "shell/UIWndProcMessages.h"
#include "windebug.h"
#include "winreg.h"

// Starts and stops the Bluetooth module and adapts it to CarPlay, Android Auto and system power
// changes. A start runs from Initialize or SetBTPower through StartModuleAfterUptime to
// IniBTModule; the result comes back in OnIniStatus, which resets the connection state and lets a
// timer send the settings step by step. Delayed work runs on timers of the UI window, and their
// callback finds the object through this pointer. Initialize sets the pointer before any of that
// begins, and the destructor clears it.
std::atomic<CPanelBluetoothWrapper*> g_pBtWrapper{nullptr};

namespace {

constexpr DWORD kModuleStartUptimeMs = 8000;
// For this long after a start result, a CarPlay connection postpones the power-off instead of
// doing it at once.
constexpr DWORD kInitSettleMs = 5000;
constexpr PanelId kIdHome = 1;

} // namespace

// The state is shared, so another holder can still read its alive flag after this object is gone;
// the destructor sets that flag to false.
CPanelBluetoothWrapper::CPanelBluetoothWrapper() : m_pAudioDir(std::make_shared<AudioDirState>()) {}

// Cleared first, so that events the stack raises from now on are dropped in the callback; the records
// still queued for the UI window (which may be gone already) are freed here.
CPanelBluetoothWrapper::~CPanelBluetoothWrapper() {
    {
        // The exclusive lock waits for the gate's present holders, so code that holds it cannot
        // lose the object halfway.
        std::unique_lock<std::shared_mutex> gate(g_BtCallbackGate);
        CPanelBluetoothWrapper* self = this;
        // Clears the pointer only if it still names this object, so a wrapper registered later
        // stays registered.
        g_pBtWrapper.compare_exchange_strong(self, nullptr);
    }
    FreePendingBtEvents();
    m_pAudioDir->alive = false;
    // A timer left running would go on firing on the window. Every new timer id must be added to
    // this list.
    for (UINT_PTR id :
         {TIMER_BT_PLAY_PAUSE, TIMER_BT_UPDATE_PHONEBOOK, TIMER_BT_UPDATE_PLAYBACK_INFO,
          TIMER_BT_AUTO_CANCLE_DOWNLOAD_PB, TIMER_BT_AUTO_CANCLE_DOWNLOAD_CALLLOG, TIMER_BT_AUTO_POWER_ON,
          TIMER_BT_AUTO_POWER_OFF, TIMER_BT_DELAY_LOAD, TIMER_BT_AUTO_DOWNLOAD_CALLLOG, TIMER_BT_INI_SETTINGS,
          TIMER_BT_POWER_OFF_STATUS, TIMER_BT_POWER_ON_STATUS, TIMER_BT_MONITOR_INI_STATUS,
          TIMER_BT_MONITOR_A2DP_CONNECTION})
        KillTimerOf(id);
    FreeStoredContacts();
}

// The casts are not checked, so each argument must really be a panel of its type. Null is allowed
// and stays null; the main panel is tested before use.
void CPanelBluetoothWrapper::SetPanels(CPanelGL* pMain, CPanelGL* pCall, CPanelGL* pA2dp) {
    m_pPanelMain = static_cast<CPanelBluetoothMain*>(pMain);
    m_pPanelCall = static_cast<CPanelBluetoothCall*>(pCall);
    m_pPanelA2dp = static_cast<CPanelBluetoothA2dp*>(pA2dp);
}

// The bar is passed on only if the A2DP panel is already known, so SetPanels must come first.
void CPanelBluetoothWrapper::SetMediaSmartBar(CSmartBarMedia* pBar) {
    m_pSmartBarMedia = pBar;
    if (m_pPanelA2dp)
        m_pPanelA2dp->SetMediaSmartBar(pBar);
}

CAppConfig* CPanelBluetoothWrapper::Config() const {
    return m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
}

// Without a configuration the id is 0, which belongs to no Bluetooth page.
DWORD CPanelBluetoothWrapper::CurPanelId() const {
    CAppConfig* config = Config();
    return config ? config->GetData().idCurPanel : 0;
}

void CPanelBluetoothWrapper::SetTimerOf(UINT_PTR id, UINT ms) {
    // Setting an id that is already running restarts its countdown instead of adding a second
    // timer.
    SetTimer(m_hWnd, id, ms, BTTimerProc);
}

void CPanelBluetoothWrapper::KillTimerOf(UINT_PTR id) {
    if (m_hWnd)
        KillTimer(m_hWnd, id);
}

void CPanelBluetoothWrapper::RequestHomeWhenOnBluetooth() {
    // The high word is the page group: 0x00040002 >> 16 is 4, so home is requested. On any other
    // group the user's page is left alone.
    if ((CurPanelId() >> 16) == 4)
        SwitchPage(kIdHome, -1, 0, 0, nullptr, 0);
}

// Callers first check that m_szConnectedDeviceID is not empty.
void CPanelBluetoothWrapper::DisconnectCurrentDevice() {
    m_pApi->ConnectPairedDevice(m_szConnectedDeviceID, 0, 0);
}

BOOL CPanelBluetoothWrapper::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                        CTextGL* pText, HWND hWnd, HINSTANCE hInstance,
                                        HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    // An API object set before this call is kept; the default only fills the gap.
    if (!m_pApi)
        m_pApi = CBtControllerApi::Default();
    m_pAudioDir->api = m_pApi;
    // Must be set before the module or a timer can start, or BTTimerProc would find no object and
    // drop the tick.
    g_pBtWrapper = this;
    CAppConfig* config = Config();
    BOOL bPowerOn = config ? config->GetData().bBluetoothPowerOn : 0;
    m_bPowerSetting = m_bPowerWanted = bPowerOn;
    // A running CarPlay session keeps the module off even when the setting is on.
    if (!m_bCarPlaySession && bPowerOn) {
        StartModuleAfterUptime(u"MSG:[CPanelBluetoothWrapper::Initialize]: delay load bt after %d ms \r\n");
    } else {
        m_bPowerStatus = 0;
        // Reports the off state although nothing changed, so the UI window still gets its message.
        OnNotifyPowerStatus(0);
    }
    return 1;
}

// The module never starts before 8 s of uptime.
void CPanelBluetoothWrapper::StartModuleAfterUptime(const char16_t* format) {
    DWORD now = GetTickCount();
    // At 3000 ms of uptime the timer is set for the remaining 5000 ms; at 9000 ms the module
    // starts at once.
    if (now >= kModuleStartUptimeMs) {
        IniBTModule();
        return;
    }
    NKDbgPrintfW(format, static_cast<int>(kModuleStartUptimeMs - now));
    SetTimerOf(TIMER_BT_DELAY_LOAD, kModuleStartUptimeMs - now);
}

// Returns 1 when a start is under way, not when it has succeeded. The outcome comes later through
// OnIniStatus.
BOOL CPanelBluetoothWrapper::IniBTModule() {
    // Prevents a second Init while the first has not been answered.
    if (m_bInitializing)
        return 1;
    CAppConfig* config = Config();
    if (!config || !config->GetData().bBluetoothPowerOn) {
        // The off state is reported a second later by timer, not from inside this call.
        SetTimerOf(TIMER_BT_POWER_OFF_STATUS, 1000);
        return 0;
    }
    NKDbgPrintfW(u"MSG:[CPanelBluetoothWrapper::IniBTModule]: %d\r\n", static_cast<int>(GetTickCount()));
    // Set before Init, so that a result which arrives during the call is not overwritten by this
    // line.
    m_bInitializing = 1;
    // A module that is already up skips Init and keeps its audio state; only the timers below are
    // set.
    if (!m_bIsInit) {
        m_pApi->Init(__CoCallBack);
        SetAudioTransferMode(0);
        m_iA2dpAudioState = 0;
        m_iHFPState = 0;
        m_iMicState = 1;
    }
    // This timer reports power on after 5 s, and OnIniStatus does not send that report itself. The
    // 10 s timer only writes a log line.
    SetTimerOf(TIMER_BT_POWER_ON_STATUS, 5000);
    SetTimerOf(TIMER_BT_MONITOR_INI_STATUS, 10000);
    return 1;
}

void CPanelBluetoothWrapper::OnIniStatus(BOOL bSucc) {
    NKDbgPrintfW(u"MSG:[CPanelBluetoothWrapper::OnIniStatus]: bSucc:%d, %d\r\n", bSucc,
                 static_cast<int>(GetTickCount()));
    // Cleared on failure as well, or SetBTPower would refuse every later attempt to start.
    m_bInitializing = 0;
    // OnCarPlayMsg and OnTimerAutoPowerOff measure the settling time from here.
    m_dwIniStatusTick = GetTickCount();
    if (!bSucc)
        return;
    m_bIsInit = m_bPowerStatus = m_bPowerWanted = 1;
    if (m_pPanelMain)
        m_pPanelMain->OnIniStatus(1);
    // Has to precede the timer, because it clears the step flags that OnTimerIniSettings goes by.
    ResetConnectionState();
    // The steps then fall at about 300, 600, 900 and 1200 ms, and the tick at 1500 ms stops the
    // timer.
    SetTimerOf(TIMER_BT_INI_SETTINGS, 300);
}

void CPanelBluetoothWrapper::ResetConnectionState() {
    SetAudioTransferMode(0);
    m_iA2dpAudioState = m_iPlayState = m_iHFPState = 0;
    m_iMicState = 1;
    m_pInquiredList = m_pPairedList = nullptr;
    m_pPhonebookList = nullptr;
    m_pCallLogList = nullptr;
    m_PairRequest = {};
    m_strCurDeviceID[0] = 0;
    m_iSignal = m_iBattery = -1;
    m_bBTSourceActive = m_bAutoDownloadFlag = m_bA2dpVolumeOn = 0;
    m_dwA2dpVolumeOnTick = m_idSavedSource = 0;
    m_bKeyPaused = m_bPendingPlay = m_bPendingPause = m_bHFPConnected = m_bA2dpConnected = 0;
    m_nA2dpReconnectRetries = 0;
    // Clearing these makes the settings sequence run from its first step after each successful
    // start.
    m_bStepNameSet = m_bStepLocalAddress = m_bStepModuleInfo = m_bStepSettings = 0;
    m_bAutoUnmuteMic = 1;
}

// One step a tick; the tick after the last step ends it.
void CPanelBluetoothWrapper::OnTimerIniSettings() {
    // Each flag is set before its call, so a step is tried once per start even if it fails.
    if (!m_bStepNameSet) {
        m_bStepNameSet = 1;
        CRegistryKey key;
        WCHAR name[261] = {};
        // Both the key and the value must be readable; otherwise the naming step is skipped and
        // the sequence goes on.
        if (key.Open(HKEY_LOCAL_MACHINE, u"Ident\\", KEY_READ) && key.GetString(u"Name", name, 261)) {
            m_pApi->SetModuleName(name);
            NKDbgPrintfW(u"++++BT_SetModuleName %s++++\r\n", name);
        } else {
            NKDbgPrintfW(u"++++BT_SetModuleName skipped: no Ident Name++++\r\n");
        }
    } else if (!m_bStepLocalAddress) {
        m_bStepLocalAddress = 1;
        NKDbgPrintfW(u"++++BT_GetLocalAdress ++++\r\n");
        m_pApi->GetLocalAdress();
    } else if (!m_bStepModuleInfo) {
        m_bStepModuleInfo = 1;
        NKDbgPrintfW(u"++++BT_GetModuleInfo ++++\r\n");
        m_pApi->GetModuleInfo();
    } else if (!m_bStepSettings) {
        m_bStepSettings = 1;
        NKDbgPrintfW(u"++++BT_GetIniSettingValue ++++\r\n");
        m_pApi->GetIniSettingValue();
    } else {
        KillTimerOf(TIMER_BT_INI_SETTINGS);
    }
}

void CPanelBluetoothWrapper::OnDeiniStatus(BOOL bSucc) {
    NKDbgPrintfW(u"MSG:[CPanelBluetoothWrapper::OnDeiniStatus]: bSucc:%d\r\n", bSucc ? 1 : 0);
    // A failed shutdown leaves the module counted as started.
    if (bSucc)
        m_bIsInit = 0;
}

BOOL CPanelBluetoothWrapper::SetBTPower(BOOL bOn) {
    NKDbgPrintfW(u"MSG:[CPanelBluetoothWrapper::SetBTPower]: %d\r\n", bOn);
    // Written first, because IniBTModule reads this value and refuses to start while it is 0.
    if (CAppConfig* config = Config())
        config->GetData().bBluetoothPowerOn = bOn;
    if (bOn) {
        // A module that is up needs only the report. During a start nothing is done, since the
        // running start sends its own report.
        if (m_bIsInit)
            OnNotifyPowerStatus(1);
        else if (!m_bInitializing)
            StartModuleAfterUptime(
                u"MSG:[CPanelBluetoothWrapper::SetBTPower]: delay load bt after %d ms\r\n \r\n");
    } else {
        if (m_bIsInit)
            m_pApi->DeInit();
        // The off state is reported 5 s later by timer, so m_bPowerStatus keeps its old value
        // until then.
        SetTimerOf(TIMER_BT_POWER_OFF_STATUS, 5000);
        RequestHomeWhenOnBluetooth();
    }
    return 1;
}

void CPanelBluetoothWrapper::OnNotifyPowerStatus(BOOL bOn) {
    NKDbgPrintfW(u"MSG:[CPanelBluetoothWrapper::OnNotifyPowerStatus]: bOn:%d\r\n", bOn);
    m_bPowerStatus = bOn;
    // Posted, not sent, so the caller does not wait for the window to handle it.
    if (m_hWnd)
        PostMessage(m_hWnd, WM_MSG_BT_SETTING_NOTIFY, 1, bOn ? 1 : 0);
    // The reported state also goes to the configuration, so it replaces whatever value was there.
    if (CAppConfig* config = Config())
        config->GetData().bBluetoothPowerOn = bOn;
    if (!bOn)
        RequestHomeWhenOnBluetooth();
}

// Type 1 tracks the session: kind 1 or 2 starts it and kind 0 ends it. Type 15 turns Bluetooth
// off. Other types and kinds change nothing.
void CPanelBluetoothWrapper::OnCarPlayMsg(int type, int kind) {
    if (type == 1) {
        if (kind == 1 || kind == 2) {
            m_bCarPlaySession = 1;
        } else if (kind == 0) {
            m_bCarPlaySession = 0;
            // Power returns only if it was wanted before, and after 5 s. The timer checks again
            // that no new session has begun and that the restore is still pending.
            if (g_pBtWrapper.load() && m_bPowerWanted && m_iPowerState == 1) {
                m_bPowerRestorePending = 1;
                SetTimerOf(TIMER_BT_AUTO_POWER_ON, 5000);
            }
        }
    } else if (type == 15) {
        // With a start result at 10000 and this message at 13000, only 3000 ms have passed, so the
        // power-off is put off. At 16000 it would be done at once.
        if (m_bInitializing || (m_bIsInit && GetTickCount() - m_dwIniStatusTick <= kInitSettleMs)) {
            NKDbgPrintfW(u"++++carplay connect, will disable bluetooth after 1000ms ++++\r\n");
            // A restore left pending would make OnTimerAutoPowerOff cancel the power-off.
            m_bPowerRestorePending = 0;
            SetTimerOf(TIMER_BT_AUTO_POWER_OFF, 1000);
        } else {
            NKDbgPrintfW(u"++++carplay connect, disable bluetooth++++\r\n");
            SetBTPower(0);
        }
        RequestHomeWhenOnBluetooth();
    }
}

void CPanelBluetoothWrapper::OnTimerAutoPowerOff() {
    // The session has ended since the timer was set, so the power-off is no longer wanted.
    if (m_bPowerRestorePending) {
        KillTimerOf(TIMER_BT_AUTO_POWER_OFF);
        return;
    }
    NKDbgPrintfW(u"++++TIMER_BT_AUTO_POWER_OFF , bInitializing=%d++++\r\n", m_bInitializing);
    // The timer is left running here, so the test is repeated every second until the module has
    // settled.
    if (m_bInitializing || (m_bIsInit && GetTickCount() - m_dwIniStatusTick <= kInitSettleMs))
        return;
    KillTimerOf(TIMER_BT_AUTO_POWER_OFF);
    SetBTPower(0);
}

void CPanelBluetoothWrapper::OnAndriodAutoConnectStatus(BOOL bConnected) {
    m_bAndroidAutoConnected = bConnected;
    // The phone the session named pairs unasked during that session only.
    if (!bConnected)
        m_szAndroidAutoPairAddr[0] = 0;
    if (bConnected) {
        // The session needs Bluetooth, so it is switched on even if the setting was off.
        if (!m_bIsInit) {
            NKDbgPrintfW(u"MSG:[OnAndriodAutoConnectStatus]: %d,  Auto power on Bluetooth\r\n", bConnected);
            SetBTPower(1);
        }
        if (m_bA2dpConnected && m_szConnectedDeviceID[0]) {
            NKDbgPrintfW(u"MSG:[OnAndriodAutoConnectStatus]: %d,  disconnect A2DP, %s\r\n", bConnected,
                         m_szConnectedDeviceID);
            m_pApi->A2DPConnect(m_szConnectedDeviceID, 0);
        }
    } else if (m_szConnectedDeviceID[0]) {
        // A link that is still up is dropped first; the timer reconnects only once
        // m_bA2dpConnected is clear.
        if (m_bA2dpConnected)
            m_pApi->A2DPConnect(m_szConnectedDeviceID, 0);
        NKDbgPrintfW(u"MSG:[OnAndriodAutoConnectStatus]: %d,  re-connect A2DP, %s\r\n", bConnected,
                     m_szConnectedDeviceID);
        // Allows attempts at about 3, 6 and 9 s; the tick at 12 s finds no retries left and stops
        // the timer.
        m_nA2dpReconnectRetries = 3;
        SetTimerOf(TIMER_BT_MONITOR_A2DP_CONNECTION, 3000);
    }
}

void CPanelBluetoothWrapper::OnPairRequestFromAndroidAuto(const WCHAR* address) {
    if (!address)
        return;
    BtText::Copy(address, m_szAndroidAutoPairAddr, 20);
    // Both addresses must have the same separators for the comparison below to match.
    bt_text::ColonsToDashes(m_szAndroidAutoPairAddr);
    // Another device is connected, so it has to make way for the phone that asks to pair.
    if (m_szConnectedDeviceID[0] && !bt_text::Equal(m_strConnectedDevAddr, m_szAndroidAutoPairAddr, false)) {
        NKDbgPrintfW(u"MSG:[OnPairRequestFromAndroidAuto]:  disconnect current device, %s\r\n",
                     m_strConnectedDevAddr);
        DisconnectCurrentDevice();
        // Cleared only after the disconnect, which still reads the id.
        m_szConnectedDeviceID[0] = 0;
    }
}

void CPanelBluetoothWrapper::SetPairRequestCallback(BtPairRequestCallback callback, void* context) {
    // The context is a bare pointer that is not owned here, so it must stay valid for as long as
    // the callback is set.
    m_pfnPairRequest = callback;
    m_pPairRequestContext = context;
}

void CPanelBluetoothWrapper::OnSystemPowerStatePrepare(int iState) {
    CPanelGL::OnSystemPowerStatePrepare(iState);
    // States other than 0, 2 and 3 get the base handling only.
    if (iState != 0 && iState != 2 && iState != 3)
        return;
    if (m_iPlayState == 2)
        m_pApi->MusicControl(1);
    m_bA2dpVolumeOn = 0;
    // SetBTPower and OnNotifyPowerStatus overwrite the configured value, so m_bPowerSetting is put
    // back here. A CarPlay session keeps the value as it is.
    if ((iState == 0 || iState == 3) && !m_bCarPlaySession) {
        if (CAppConfig* config = Config())
            config->GetData().bBluetoothPowerOn = m_bPowerSetting;
    }
    // State 3 restores the setting above but leaves the device connected.
    if ((iState == 0 || iState == 2) && m_szConnectedDeviceID[0]) {
        NKDbgPrintfW(u"MSG:[CPanelBluetoothWrapper::OnSystemPowerStatePrepare]: %d, disconnect device\r\n",
                     iState);
        DisconnectCurrentDevice();
    }
}

void CALLBACK CPanelBluetoothWrapper::BTTimerProc(HWND, UINT, UINT_PTR idTimer, DWORD) {
    // A tick that arrives after the destructor has cleared the pointer is dropped.
    if (CPanelBluetoothWrapper* self = g_pBtWrapper.load())
        self->OnTimer(idTimer);
}

void CPanelBluetoothWrapper::OnTimer(UINT_PTR idTimer) {
    switch (idTimer) {
    case TIMER_BT_PLAY_PAUSE:
        OnTimerPlayPause();
        break;
    case TIMER_BT_UPDATE_PHONEBOOK:
        OnTimerUpdatePhonebook();
        break;
    case TIMER_BT_UPDATE_PLAYBACK_INFO:
        // Playback information is asked for only outside a call and while the current source
        // belongs to group 4.
        if (m_dwCallStatus == 0 && Config() && (Config()->GetData().idCurSRC >> 16) == 4)
            m_pApi->UpdatePlaybackInfo();
        break;
    case TIMER_BT_AUTO_CANCLE_DOWNLOAD_PB:
        NKDbgPrintfW(u"==TIMER_BT_AUTO_CANCLE_DOWNLOAD_PB Downloading=%d \r\n", m_bDownloading);
        // Windows timers repeat until killed, so timers meant to fire once are killed before their
        // work is done.
        KillTimerOf(idTimer);
        // Ends the page's wait when no download is running; a download in progress is left alone.
        if (!m_bDownloading && m_pPanelMain)
            m_pPanelMain->OnPhonebookLoaded(0);
        break;
    case TIMER_BT_AUTO_CANCLE_DOWNLOAD_CALLLOG:
        NKDbgPrintfW(u"==TIMER_BT_AUTO_CANCLE_DOWNLOAD_CALLLOG Downloading=%d \r\n", m_bDownloading);
        KillTimerOf(idTimer);
        if (!m_bDownloading && m_pPanelMain)
            m_pPanelMain->OnDownloadFinished();
        break;
    case TIMER_BT_AUTO_POWER_ON:
        KillTimerOf(idTimer);
        // Both conditions are tested again because a session can begin during the 5 s wait.
        if (!m_bCarPlaySession && m_bPowerRestorePending)
            SetBTPower(1);
        break;
    case TIMER_BT_AUTO_POWER_OFF:
        OnTimerAutoPowerOff();
        break;
    case TIMER_BT_DELAY_LOAD:
        // Killed before the start, because IniBTModule may set other timers and must not be called
        // again by this one.
        KillTimerOf(idTimer);
        IniBTModule();
        break;
    case TIMER_BT_AUTO_DOWNLOAD_CALLLOG:
        OnTimerAutoDownloadCallLog();
        break;
    case TIMER_BT_INI_SETTINGS:
        OnTimerIniSettings();
        break;
    case TIMER_BT_POWER_OFF_STATUS:
        KillTimerOf(idTimer);
        OnNotifyPowerStatus(0);
        break;
    case TIMER_BT_POWER_ON_STATUS:
        KillTimerOf(idTimer);
        OnNotifyPowerStatus(1);
        break;
    case TIMER_BT_MONITOR_INI_STATUS:
        NKDbgPrintfW(u"++++TIMER_BT_MONITOR_INI_STATUS,bisInit=%d \r\n", m_bIsInit);
        KillTimerOf(idTimer);
        break;
    case TIMER_BT_MONITOR_A2DP_CONNECTION:
        // The handler kills this timer itself once it has nothing left to try.
        OnTimerMonitorA2dp();
        break;
    default:
        break;
    }
}

void CPanelBluetoothWrapper::OnTimerMonitorA2dp() {
    NKDbgPrintfW(u"++++CPanelBluetoothWrapper:: TIMER_BT_MONITOR_A2DP_CONNECTION = %d, %s ++++\r\n",
                 m_bA2dpConnected, m_strCurDeviceID);
    // Any one of these ends the attempts: power off, a phone session, A2DP already connected, no
    // retries left, or no HFP connection.
    if (!m_bPowerStatus || m_bCarPlaySession || m_bAndroidAutoConnected || m_bA2dpConnected ||
        m_nA2dpReconnectRetries <= 0 || !m_bHFPConnected) {
        KillTimerOf(TIMER_BT_MONITOR_A2DP_CONNECTION);
        return;
    }
    // Counted down before the request, so an attempt that fails is used up as well.
    --m_nA2dpReconnectRetries;
    NKDbgPrintfW(u"CPanelBluetoothWrapper:: g_pBtWrapper->m_strCurDeviceID = %s \r\n", m_strCurDeviceID);
    m_pApi->A2DPConnect(m_strCurDeviceID, 1);
    if (m_iPlayStateCopy == 2)
        SwitchPage(4, 2, 0, 0, nullptr, 0);
}
