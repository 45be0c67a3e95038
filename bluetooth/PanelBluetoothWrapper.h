// The Bluetooth controller panel 0x4ffff: never shown. It starts and powers the adapter, brings every
// adapter event to its handler on the GUI thread, obeys the shell's Bluetooth commands and the phone
// and music keys, keeps each phone's phonebook in its ".pb" file, reports calls to the GUI controller
// and switches the car's Bluetooth music sound. Its delayed actions are window timers with one
// procedure, BTTimerProc.
#pragma once

#include <atomic>
#include <memory>
#include <shared_mutex>
#include <vector>

#include "base/WideString.h"
#include "BtAdapterEvent.h"
#include "BtAdapterTypes.h"
#include "BtRecordList.h"
#include "gui/NodeList.h"
#include "gui/PanelGL.h"
#include "PhonebookContact.h"

class CBtControllerApi;
class CPanelBluetoothA2dp;
class CPanelBluetoothCall;
class CPanelBluetoothMain;
class CSmartBarMedia;
class CSmartBarPhone;
class CAppConfig;

// (address text, passkey text, context); (null, null, context) after a paired-list update.
typedef void (*BtPairRequestCallback)(const WCHAR* address, const WCHAR* passkey, void* context);

enum BtControllerTimer : UINT_PTR {
    TIMER_BT_PLAY_PAUSE = 126,
    TIMER_BT_UPDATE_PHONEBOOK = 145,
    TIMER_BT_UPDATE_PLAYBACK_INFO = 150,
    TIMER_BT_AUTO_CANCLE_DOWNLOAD_PB = 153,
    TIMER_BT_AUTO_CANCLE_DOWNLOAD_CALLLOG = 154,
    TIMER_BT_AUTO_POWER_ON = 157,
    TIMER_BT_AUTO_POWER_OFF = 158,
    TIMER_BT_DELAY_LOAD = 159,
    TIMER_BT_AUTO_DOWNLOAD_CALLLOG = 161,
    TIMER_BT_INI_SETTINGS = 162,
    TIMER_BT_POWER_OFF_STATUS = 163,
    TIMER_BT_POWER_ON_STATUS = 164,
    TIMER_BT_MONITOR_INI_STATUS = 165,
    TIMER_BT_MONITOR_A2DP_CONNECTION = 190,
};

enum BtCommand : int {
    BT_CMD_POWER = 0,
    BT_CMD_DISCONNECT_DEVICE = 2,
    BT_CMD_MUSIC_CONTROL = 3,
    BT_CMD_CALL_CONTROL = 4,
    BT_CMD_SET_DEVICE_NAME = 5,
    BT_CMD_QUERY_PLAYING = 9,
    BT_CMD_AUTO_ANSWER = 10,
    BT_CMD_CONTACT_AUTO_DOWNLOAD = 11,
    BT_CMD_AUTO_CONNECT = 12,
    BT_CMD_VCARD_NAME_ORDER = 13,
    BT_CMD_DOWNLOAD_PHONEBOOK = 14,
    BT_CMD_DOWNLOAD_CALLLOG = 15,
    BT_CMD_RELOAD_CALLLOG = 16,
    BT_CMD_LOAD_FACTORY = 17,
    BT_CMD_DEBUG_LOG = 18,
};

// The adapter's client callback: copies the event and posts it to the UI window.
void __CoCallBack(DWORD id, int value, void* data, int length);

class CPanelBluetoothWrapper : public CPanelGL {
public:
    CPanelBluetoothWrapper();
    ~CPanelBluetoothWrapper() override;

    // Draws nothing; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void OnSystemPowerStatePrepare(int iState) override;
    void OnSRCChanged(int idSrc) override;
    void OnSpeechStart() override {
        m_bSpeechActive = 1;
    }
    void OnSpeechTerminate() override {
        m_bSpeechActive = 0;
    }
    BOOL OnKey(int idKey, int event) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    void SetPanels(CPanelGL* pMain, CPanelGL* pCall, CPanelGL* pA2dp);
    void SetMediaSmartBar(CSmartBarMedia* pBar);
    void SetPhoneSmartBar(CSmartBarPhone* pBar) {
        m_pSmartBarPhone = pBar;
    }
    CSmartBarPhone* GetPhoneSmartBar() const {
        return m_pSmartBarPhone;
    }
    // The adapter functions it calls; tests give a recording fake before Initialize.
    void SetApi(CBtControllerApi* pApi) {
        m_pApi = pApi;
    }

    // Dispatches one adapter event, then frees the record and the data it owns; null: nothing.
    virtual void OnBluetoothEvent(WPARAM wParam, BtAdapterEvent* pEvent);
    virtual LRESULT OnBluetoothCommand(WPARAM wParam, LPARAM lParam);
    virtual void OnCarPlayMsg(int type, int kind);
    virtual BOOL IsA2dpPlaying() {
        return m_iPlayState > 1;
    }

    // Lifecycle and power.
    BOOL IniBTModule();
    BOOL SetBTPower(BOOL bOn);
    void OnIniStatus(BOOL bSucc);
    void OnDeiniStatus(BOOL bSucc);
    void OnNotifyPowerStatus(BOOL bOn);
    // The Android Auto panel's hooks; it calls them on the GUI thread, as the adapter's events run.
    void OnAndriodAutoConnectStatus(BOOL bConnected);
    void OnPairRequestFromAndroidAuto(const WCHAR* address);
    void SetPairRequestCallback(BtPairRequestCallback callback, void* context);
    BOOL IsBTInitialized() const {
        return m_bIsInit;
    }
    BOOL IsDevicePaired(const WCHAR* address) const;

    static void CALLBACK BTTimerProc(HWND hWnd, UINT message, UINT_PTR idTimer, DWORD dwTime);

    // Stored phonebooks and call logs.
    void SavePhonebook();
    int LoadStoredPhonebook(const WCHAR* address);
    void OnNotifyPBSyncState(int state);
    void OnNotifyCallLogDownloaded();
    // The display name of the first contact with a matching number, stored list first; null if none.
    const WCHAR* LookupCallerName(const WCHAR* number, WCHAR* name, size_t cchName);

    // Calls and Bluetooth audio.
    void OnNotifyCallCount(DWORD count);
    void OnNotifyCallStatus(BtCallRecord* pRecord);
    void OnNotifyHFPConnectState(BOOL bConnected);
    void OnNotifyAudioTransferMode(int mode);
    void OnNotifyA2dpConnected(BOOL bConnected);
    void OnNotifyAudioSourceState(int source, int state);
    void OnNotifyPlayStatus(int state);
    void OnNotifyPlayPosition(const BtPlayPosition* pRecord);
    void EnableA2DP(BOOL bEnable, const char* reason);
    void Play();
    void PreparePlay();
    void PreparePause();

    // Read-outs for the shell and the tests.
    DWORD GetCallStatus() const {
        return m_dwCallStatus;
    }
    int GetPlayState() const {
        return m_iPlayState;
    }
    int GetA2dpAudioState() const {
        return m_iA2dpAudioState;
    }
    BOOL IsInitializing() const {
        return m_bInitializing;
    }
    BOOL IsHFPConnected() const {
        return m_bHFPConnected;
    }
    BOOL IsA2dpConnected() const {
        return m_bA2dpConnected;
    }
    BOOL IsCarPlaySession() const {
        return m_bCarPlaySession;
    }
    BOOL IsKeyPaused() const {
        return m_bKeyPaused;
    }
    BOOL IsA2dpVolumeOn() const {
        return m_bA2dpVolumeOn;
    }
    int GetA2dpReconnectRetries() const {
        return m_nA2dpReconnectRetries;
    }
    const WCHAR* GetConnectedDevAddr() const {
        return m_strConnectedDevAddr;
    }
    const WCHAR* GetConnectedDeviceID() const {
        return m_szConnectedDeviceID;
    }
    const WCHAR* GetCurDeviceID() const {
        return m_strCurDeviceID;
    }
    const BtPairRequest& GetPairRequest() const {
        return m_PairRequest;
    }
    int GetStoredContactCount() const {
        return m_StoredContacts.GetCount();
    }
    const CWideString& GetLocalName() const {
        return m_strLocalName;
    }
    const CWideString& GetModuleVersion() const {
        return m_strModuleVersion;
    }
    // The file of a phone's phonebook: "\ResidentFlash\Phonebook\" + address + ".pb".
    static void PhonebookFileName(const WCHAR* address, WCHAR* path, size_t cchPath);

protected:
    virtual void DispatchEvent(const BtAdapterEvent& event);
    void OnTimer(UINT_PTR idTimer);
    void StartModuleAfterUptime(const char16_t* format);
    void OnTimerIniSettings();
    void OnTimerAutoPowerOff();
    void OnTimerMonitorA2dp();
    void OnTimerUpdatePhonebook();
    void OnTimerAutoDownloadCallLog();
    void OnTimerPlayPause();
    void ResetConnectionState();
    void OnPairRequest(const BtPairRequest* pRequest);
    void OnLocalAddress(const WCHAR* address);
    void OnSettingsBlock(const BtSettingsBlock* pBlock);
    void OnNotifyDeviceListChanged();
    void OnNotifyMicState(int state);
    void SetBTStatus(int state, int signal, int battery, int service);
    void FreeStoredContacts();
    void WritePhonebookRecord(const PhonebookContact& contact, std::vector<BYTE>* file);
    void SetTimerOf(UINT_PTR id, UINT ms);
    void KillTimerOf(UINT_PTR id);
    CAppConfig* Config() const;
    DWORD CurPanelId() const;
    BOOL IsPhoneLinkScreen(DWORD idPanel) const;
    void RequestHomeWhenOnBluetooth();
    void DisconnectCurrentDevice();

    CBtControllerApi* m_pApi = nullptr;
    CPanelBluetoothMain* m_pPanelMain = nullptr;
    CPanelBluetoothCall* m_pPanelCall = nullptr;
    CPanelBluetoothA2dp* m_pPanelA2dp = nullptr;
    CSmartBarMedia* m_pSmartBarMedia = nullptr;
    CSmartBarPhone* m_pSmartBarPhone = nullptr;
    CWideString m_strLocalName;
    CWideString m_strModuleVersion;
    BOOL m_bIsInit = 0;
    BOOL m_bInitializing = 0;
    DWORD m_dwIniStatusTick = 0;
    DWORD m_dwHFPConnectTick = 0;
    BOOL m_bSpeechActive = 0;
    BOOL m_bCarPlaySession = 0;
    BOOL m_bPowerSetting = 0;
    BOOL m_bPowerStatus = 0;
    BOOL m_bPowerWanted = 0;
    BOOL m_bPowerRestorePending = 0;
    BOOL m_bBTSourceActive = 0;
    BOOL m_bAutoDownloadFlag = 0;
    BOOL m_bPBRequestedByTimer = 0;
    BOOL m_bDownloading = 0;
    BOOL m_bAutoUnmuteMic = 1;
    BOOL m_bA2dpVolumeOn = 0;
    DWORD m_dwA2dpVolumeOnTick = 0;
    DWORD m_idSavedSource = 0;
    BOOL m_bKeyPaused = 0;
    BOOL m_bPendingPlay = 0;
    BOOL m_bPendingPause = 0;
    int m_iPlayStateCopy = -1;
    BOOL m_bHFPConnected = 0;
    BOOL m_bA2dpConnected = 0;
    int m_nA2dpReconnectRetries = 0;
    WCHAR m_strCurDeviceID[8] = {};
    BOOL m_bStepNameSet = 0;
    BOOL m_bStepLocalAddress = 0;
    BOOL m_bStepModuleInfo = 0;
    BOOL m_bStepSettings = 0;
    int m_iA2dpAudioState = 0;
    int m_iPlayState = 0;
    int m_iHFPState = 0;
    int m_iSignal = -1;
    int m_iBattery = -1;
    int m_iMicState = 1;
    BtRecordList<BtDeviceRecord>* m_pInquiredList = nullptr;
    BtRecordList<BtDeviceRecord>* m_pPairedList = nullptr;
    BtRecordList<PhonebookContact>* m_pPhonebookList = nullptr;
    BtRecordList<BtCallLogEntry>* m_pCallLogList = nullptr;
    BtPairRequest m_PairRequest = {};
    BOOL m_bMusicPlayRequested = 0;
    WCHAR m_strConnectedDevAddr[20] = {};
    WCHAR m_szConnectedDeviceID[8] = {};
    WCHAR m_szConnectedDeviceName[34] = {};
    // Contacts loaded from the phone's file, keyed by contact id; the controller owns them.
    CNodeList m_StoredContacts;
    BOOL m_bLoadStoredPhonebook = 0;
    BtPairRequestCallback m_pfnPairRequest = nullptr;
    void* m_pPairRequestContext = nullptr;
    BOOL m_bAndroidAutoConnected = 0;
    WCHAR m_szAndroidAutoPairAddr[20] = {};
    BOOL m_bAudioDirChangeFlag = 1;
    DWORD m_dwCallActiveTick = 0;
    BOOL m_bA2dpEnableSent = 0;
    BOOL m_bA2dpEnableLast = 0;

    // What the audio-direction thread reads after its sleep: shared with it, so that it reads whole
    // values and nothing of a controller that has gone meanwhile.
    struct AudioDirState {
        std::atomic<DWORD> callStatus{0};
        std::atomic<int> transferMode{0};
        std::atomic<bool> alive{true};
        CBtControllerApi* api = nullptr;
    };
    std::shared_ptr<AudioDirState> m_pAudioDir;
    DWORD m_dwCallStatus = 0;
    int m_iAudioTransferMode = 0;
    void SetCallStatus(DWORD status);
    void SetAudioTransferMode(int mode);
    static DWORD WINAPI AutoChangeAudioDirThreadPro(LPVOID lpParameter);
};

// The one controller, read by the adapter's callback on the stack's threads under the gate.
extern std::atomic<CPanelBluetoothWrapper*> g_pBtWrapper;
extern std::shared_mutex g_BtCallbackGate;
// Frees the records posted and not dispatched (those in the thread's queue and those a destroyed
// window dropped); the GUI thread, once the controller is gone.
void FreePendingBtEvents();
