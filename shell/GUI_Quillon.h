// The shell's one GUI controller: it is the render driver and owns the settings, the toolkit objects,
// the chrome, the device drivers and every panel. WinMain builds it, initialises it and deletes it.
#pragma once

#include <atomic>
#include <utility>
#include <vector>

#include "base/WideString.h"
#include "gui/EGLDriverGL.h"
#include "gui/ImageGL.h"
#include "gui/NodeList.h"
#include "gui/PanelGL.h"
#include "SwitchPageRequest.h"
#include "vehicle/TouchDataSink.h"
#include "windows.h"

class CAppConfigProxy;
class CAudioCodecAK7738;
class CCommanderEx;
class CLED;
class CPanelBluetoothWrapper;
class CPanelFactory;
class CPanelMediaWrapper;
class CPaneliPodWrapper;
class CSmartBar;
class CSmartBarDrop;
class CSmartBarMedia;
class CSmartBarPhone;
class CSmartBarTopBanner;
class CSmartBarVolume;
class CSndPlayer;
class CStatusBarEx;
class CTexManagerGL;
class CTextGL;
class CVideoWindow;
class CPanelVehicleInfoWrapper;
struct BtAdapterEvent;
struct ExplorerRequest;
struct KeyboardRequest;
struct MessageBoxRequest;

constexpr int kAvailableSourceCount = 23;
constexpr DWORD kMcuReadThreadPriority = 248;
constexpr int kGpsThreadPriority = 253;

// "idLanguage × 1000": where the UI texts of the current language start in the string table.
extern DWORD g_dwStringBase;
// The key beep that PlaySoundEffect follows.
extern BOOL g_bKeyBeep;
// "TOUCH_EVENT_ENABLE_GFX_NAME": tells the touch driver which screen area the smart bars cover.
extern HANDLE g_hTouchEnableGfxEvent;

// The last source, radio, media and volume infos for the vehicle display, kept as they came.
struct InfoValues {
    WPARAM wParam;
    LPARAM lParam;
};
extern InfoValues g_LastSourceInfo;
extern InfoValues g_LastRadioInfo;
extern InfoValues g_LastMediaInfo;
extern InfoValues g_LastVolumeInfo;

// OperateWidget's arguments, sent to the UI window from another thread.
struct HomeWidgetOperation {
    UINT idWidget;
    UINT idControl;
    LPARAM idOperation;
    LPVOID pData;
};

class CGUI_Quillon : public CEGLDriverGL, public CTouchDataSink {
public:
    CGUI_Quillon();
    ~CGUI_Quillon() override;

    // Builds everything the shell needs, in a fixed order; 0, at once, when EGL or COM cannot be set up.
    virtual BOOL Initialize(HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                            int nCmdShow, int nPriority);
    // Touch-manager registration and the first start-up timers.
    void PostInitialize();

    // The render driver's operations.
    BOOL IsOpenSRC() override { return m_bOpenSRC; }
    void RenderFrame() override;
    void OnMCUKey(WPARAM wParam) override;
    // (widget id, control id, operation, lParam)
    void OperateHomeWidget(UINT idWidget, UINT idControl, LPARAM idOperation, LPVOID pData) override;
    // Lets the GPS time-sync thread set the clock from the next fix again (the navigation launcher's).
    void ResetGpsTimeSync() { m_nGpsTimeSyncCount = 0; }
    BOOL IsCurPanelReady() override { return m_pCurPanel ? m_pCurPanel->IsReady() : TRUE; }
    BOOL InitGLState() override;
    void PostInitGLState() override {}

    // The touch-data sink.
    void SetTouchRecord(const TouchSinkRecord* pRecord) override;
    const TouchSinkRecord* GetTouchRecord() const override { return &m_TouchRecord; }
    void doTouchData(const TouchMsg* pMsg) override;

    // The top-level window's messages.
    void OnActive(WPARAM wParam);
    // A port device (such as a storage volume) by its name, e.g. "DSK2:".
    virtual void OnDeviceArrival(const WCHAR* pszName);
    virtual void OnDeviceRemoval(const WCHAR* pszName);
    virtual void OnSystemPowerState(WPARAM wParam);
    // The program closes in order: the panels prepare the power-off, the MCU is not told.
    void PowerOffForQuit();
    // Every panel, in list order, hears that the UI comes back.
    void OnResumeMainUI(WPARAM wParam, LPARAM lParam);

    // Timer 131: retries the MCU link while the MCU has not answered (the source opening comes with
    // the audio-source switching).
    void OnAutoOpenSrc();

    // Builds the panel class of id the first time; 1 when the panel exists afterwards.
    BOOL CreatePanel(PanelId id);
    CPanelGL* FindPanel(PanelId id) const;
    // Saves the settings and stops drawing; runs once before any power-down and at teardown.
    void PrepareForPowerDown();
    // Every panel's OnSystemPowerStatePrepare(type), in list order.
    void PreparePanelsForPowerState(DWORD type);
    // Starts (or wakes) the GPS time-sync thread, or stops it and waits for it.
    void EnableGpsThread(BOOL bRun);

    CAppConfigProxy* GetAppConfig() const { return m_pAppConfig; }
    CCommanderEx* GetCommander() const { return m_pCommander; }
    CTexManagerGL* GetTexManager() const { return m_pTexManager; }
    CTextGL* GetText() const { return m_pText; }
    CStatusBarEx* GetStatusBar() const { return m_pStatusBar; }
    CVideoWindow* GetVideoWindow() const { return m_pVideoWindow; }
    CLED* GetLED() const { return m_pLED; }
    CAudioCodecAK7738* GetAudioCodec() const { return m_pAudioCodec; }
    const std::vector<CSmartBar*>& GetSmartBars() const { return m_listSmartBar; }
    BOOL IsCommOpened() const { return m_bCommOpened; }
    BOOL IsInitDone() const { return m_bInitDone; }
    BOOL IsShutdownPrepared() const { return m_bShutdownPrepared; }
    BOOL IsGpsThreadRunning() const { return m_hGpsThread != INVALID_HANDLE_VALUE; }
    BOOL IsActive() const { return m_bActive; }

    // ---- Page switching (GUI_QuillonSwitch.cpp) ----
    // Frees the posted request, then switches; 0 for a null request.
    LRESULT OnSwitchPageMsg(SwitchPageRequest* pRequest);
    // 1 when the panel is (or already was) current, 0 when the switch was refused.
    BOOL OnPanelChange(PanelId id, int para, int animationType, CObjectGL* ptr, int flag);
    int ReturnToPrevPanel(int animationType);
    void OnChangePanelBroadcast(WPARAM wParam, LPARAM lParam);
    void OnChangePanel(WPARAM wParam, LPARAM lParam);
    void OnReturnToPrevPanelMsg();
    // The source key's cycle through the available sources.
    void SwitchToNextSource();
    CPanelGL* GetCurPanel() const { return m_pCurPanel; }
    const CNodeList& GetPanelList() const { return m_listPanel; }
    // What the factory does to every panel it builds before the panel's own wiring.
    void InitPanel(CPanelGL* pPanel, PanelId id);

    // ---- UI window messages and timers (GUI_QuillonMessages.cpp) ----
    // Every message of the application range; the answer the sender reads.
    LRESULT OnUIMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR idTimer);
    void UpdateLedSettings();
    void UpdateBrightness();
    // The shell-wide handlers of later topics; the messages reach them with their two parameters.
    virtual void OnSpeechNotify(WPARAM wParam, LPARAM lParam);
    virtual void OnRearViewPrepare(BOOL bOn);
    virtual void OnRearViewDone(BOOL bOn, DWORD dwSleepMs);
    virtual void OnCarPlayArrived();
    virtual void OnCarPlayRemove();
    virtual void OnSRMsg(WPARAM wParam, LPARAM lParam);
    virtual void OnUSBHubAttached();
    virtual void OnMCUCmd(WPARAM wParam, LPARAM lParam);
    virtual void OnVolumeChanged(WPARAM wParam, LPARAM lParam);
    virtual void OnPhoneCallStateMsg(WPARAM wParam, LPARAM lParam);
    virtual void OnMuteMsg(WPARAM wParam, LPARAM lParam);
    virtual void OnAvailableSourceChanged(WPARAM wParam, LPARAM lParam);
    virtual void OnSpeechEnableMsg(WPARAM wParam, LPARAM lParam);
    virtual void OnVehicleSpeed(WPARAM wParam, LPARAM lParam);
    virtual void OnSystemPrePowerState(WPARAM wParam, LPARAM lParam);
    // Non-zero plays the ring tone on the media controller's engine (the player made once), 0 stops it.
    virtual void OnRingTone(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnPlaySoundEffect(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnSwitchAudioSRC(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnVolumeControl(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnSwitchMediaClassSRC(WPARAM wParam, LPARAM lParam);
    virtual void OnCarPlayMsg(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnGetAudioSRC() { return m_idCurAudioSRC; }
    virtual LRESULT GetSrcPlayingStatus();
    virtual void OnTAStatus(WPARAM wParam, LPARAM lParam);
    virtual LRESULT IsMuted() { return m_bOnHWMute || m_bManualMute || m_bCodecMuted; }
    virtual void OnVolumeNotify(WPARAM wParam, LPARAM lParam);
    virtual void OnKey(WPARAM wParam, LPARAM lParam);
    virtual void QuickEnterEQSetting(WPARAM wParam, LPARAM lParam);
    virtual void OnAndroidAutoMsg(WPARAM wParam, LPARAM lParam);
    virtual void OnTouchKeyVolume(LPARAM lParam);
    virtual LRESULT IsManualMute() { return m_bManualMute; }
    virtual LRESULT IsReverseMode() { return m_bOnReverseMode; }
    // Handlers of the UI-window timers of later topics.
    virtual void OnUpdateDayNightTheme();
    virtual void AutoRequestCarPlayScreen();
    virtual void OnCarPlayServiceStart();
    // The CarPlay adapter holds the unit in MAC-entry mode (state 0) until a MAC address exists (1);
    // from its worker thread.
    static void OnCarPlayMacState(void* pContext, int state);
    BOOL IsMacEntryMode() const { return m_bMacEntryMode; }
    virtual void AutoSwitchCarPlayScreen();
    virtual void OnSpeechTerminate();
    virtual void OnLoadModules();
    virtual void OnVolumeFadeTimer();
    virtual void OnTimerDeviceRefresh();
    virtual void OnReverseSignalTimer();
    virtual void OnRearViewPreDoneTimerProc();
    virtual void OnRearViewDoneTimerProc();
    virtual void OnDuckTimer();
    virtual void OnSystemPowerOperationReady();
    virtual void OnTimerReleaseSpeech();
    virtual void OnTimerMuteStatusAutoCheck();
    virtual void OnTimerMuteIndicator();
    // ---- end of the message handlers ----

    // ---- Mute, volume and the audio source (GUI_QuillonVolume.cpp, GUI_QuillonMute.cpp) ----
    // The one place that changes the controller's volume.
    void SetVolume(int vol, BOOL bRamp, BOOL bUser, BOOL bImmediateDown, BOOL bAudioOn, BOOL bMain);
    void VolumeStep(int delta);
    void OnMuteKey(BOOL bMute);
    void FadeMute(BOOL bMute, BOOL bRamp);
    void DoMute(BOOL bMute);
    void OnAudioFadeDone(BOOL bMuted);
    // A phone call's volume, reverse gear's at most 7, else the media volume.
    int MainVolumeTarget(const WCHAR* pszMethod);
    int GetVolumeTarget() const { return m_iVolumeTarget; }
    int GetVolumeCurrent() const { return m_iVolumeCurrent; }
    BOOL IsCodecMuted() const { return m_bCodecMuted; }

    // Publishes the audio state for `velmora-sim ROOT audio`, answering its token
    // (GUI_QuillonAudioState.cpp).
    void PublishAudioState(DWORD token);

    // ---- Power states (GUI_QuillonPower.cpp) and the MCU's state (GUI_QuillonMcu.cpp) ----
    void PowerOnOperatingStart();
    void PowerIdleOperatingStart();
    void PowerOn();
    void PowerOff();
    void PowerIdle();
    void PowerSoftReset();
    void PowerHardReset();
    void PowerSoftRestart();
    // ---- Speech, recognition, traffic announcements and calls (GUI_QuillonSpeech.cpp, GUI_QuillonCall.cpp)
    // ----
    virtual void ProcessPhoneCallState(WPARAM wParam, LPARAM lParam);
    void OnSpeechStart(DWORD dwTimeOut, int mixMode);
    void OnSRStart();
    void OnSRTerminate();
    BOOL IsSpeechOn() const { return m_bSpeechOn; }
    // Opens the last source at start-up (and after reverse gear).
    void AutoOpenSRC();
    DWORD GetSpeechDuration() const { return m_dwSpeechDuration; }
    DWORD GetPowerState() const { return m_idPowerState; }
    BOOL IsPowerOperating() const { return m_bPowerOperating; }
    size_t GetQueuedCallStates() const { return m_PhoneCallQueue.size(); }

protected:
    friend class CPanelFactory;
    friend DWORD WINAPI GpsTimeSyncThreadProc(LPVOID lpParameter);

    void InitSettings();
    void WriteAutoDst(HKEY hClockKey);
    void LoadLogos();
    void InitTexManager();
    void InitText();
    void InitChrome();
    void InitOverlays();
    void InitDevices();
    void OpenCommander();
    void CreateFirstPanels();
    void ShowWindows();
    void DeletePanels();
    void DeleteChrome();
    void GpsTimeSync();
    BOOL WaitGpsStop(DWORD dwTimeoutMs);
    void SyncTimeFromGps();
    void PostGpsSpeed(double speed);

    CCommanderEx* m_pCommander = nullptr;
    BOOL m_bCommOpened = 0;
    BOOL m_bInitDone = 0;
    DWORD m_dwInitTick = 0;
    BOOL m_bOpenSRC = 0;
    BOOL m_bBacklightOff = 0;
    CNodeList m_listPanel; // every panel, keyed by PanelId
    std::vector<CSmartBar*> m_listSmartBar;
    CPanelGL* m_pCurPanel = nullptr;
    BOOL m_bOnHWMute = 0;
    DWORD_PTR m_dwAvailableSRC[kAvailableSourceCount] = {0, 1};
    BOOL m_bTouchValid = 1;
    CAppConfigProxy* m_pAppConfig = nullptr;
    CTexManagerGL* m_pTexManager = nullptr;
    CTextGL* m_pText = nullptr;
    CStatusBarEx* m_pStatusBar = nullptr;
    CVideoWindow* m_pVideoWindow = nullptr;
    CSmartBarVolume* m_pSmartBarVolume = nullptr;
    CSmartBarPhone* m_pSmartBarPhone = nullptr;
    CSmartBarMedia* m_pSmartBarMedia = nullptr;
    CSmartBarDrop* m_pSmartBarDrop = nullptr;
    CSmartBarTopBanner* m_pSmartBarTopBanner = nullptr;
    CLED* m_pLED = nullptr;
    DWORD m_idPowerState = 1;
    BOOL m_bManualPowerOn = 1;
    BOOL m_bOnReverseMode = 0;
    BOOL m_bShutdownPrepared = 0;
    BOOL m_bParkingBrake = 1;
    BOOL m_bReverseMCUCmd = 1;
    CWideString m_strCurDevice;
    BOOL m_bSpeechOn = 0;
    std::atomic<BOOL> m_bGpsThreadRun{0};
    HANDLE m_hGpsStopEvent = nullptr;
    HANDLE m_hGpsThread = INVALID_HANDLE_VALUE;
    CImageGL m_imgLogo;
    CImageGL m_imgLogo2;
    float m_fLogoAlpha = 1.0f;
    float m_fLogoAlpha2 = 1.0f;
    BOOL m_bLogoShowing = 0;
    DWORD m_dwLogoStartTick = 0;
    DWORD m_idLogoShowStyle = 0;
    CAudioCodecAK7738* m_pAudioCodec = nullptr;
    CSndPlayer* m_pRingPlayer = nullptr;
    BOOL m_bAutoStartNavi = 0;
    BOOL m_bActive = 1;
    BOOL m_bWindowsShown = 0;
    HANDLE m_hTrackAngleEvent = INVALID_HANDLE_VALUE;
    TouchSinkRecord m_TouchRecord = {};
    // Runs of the GPS thread: position reads that succeeded, and clock settings done.
    int m_nGpsReadCount = 0;
    std::atomic<int> m_nGpsTimeSyncCount{0};

    // ---- Frame rendering and touch routing (GUI_QuillonRender.cpp, GUI_QuillonTouch.cpp) ----
public:
    // What the next frame time-out is chosen from.
    struct FrameTiming {
        DWORD idPowerState = 1;
        BOOL bIdleScreen = 0;
        BOOL bAnimating = 0;
        BOOL bLogoShowing = 0;
        BOOL bReverse = 0;
        // The status bar exists, the current panel shows it, and it is not ready.
        BOOL bStatusBarBusy = 0;
        DWORD dwPanelInterval = 500;
        DWORD dwCost = 10;
    };
    static DWORD ChooseFrameTimeout(const FrameTiming& timing);

    BOOL OnTouchDown(const TouchPoint& pt) override;
    BOOL OnTouchUp(const TouchPoint& pt) override;
    BOOL OnTouchMove(const TouchPoint& pt) override;
    void OnGesture(WPARAM wParam, LPARAM lParam) override;
    void RenderScene();
    // MAC-entry mode: the keypad drawn alone every 100 ms, and every touch its own.
    CPanelGL* MacEntryPanel();
    BOOL RenderMacEntry();
    BOOL RouteMacEntryTouch(int kind, const TouchPoint& pt);
    void RenderLogo();
    void ActivateRenderLogo(int);
    // The second logo picture full screen at once, on the GUI thread; the resets show it.
    void ShowResetLogo();

    // Handlers of other parts of the controller; stand-ins until they land.
    void ScreenOn();
    void ScreenOff();
    BOOL IsNaviSpeechAudible();

    // The raw touch from its down to its release (process-wide, as the driver's touch is).
    struct RawTouchState {
        POINT last = {0, 0};
        POINT down = {0, 0};
        POINT move = {-1, -1}; // the last non-zero point; (−1, −1) after a release
        BOOL bDown = 0;
        BOOL bStarted = 0;
        DWORD dwDownTick = 0;
        int idVolumeChannel = 0; // 1 media, 2 phone, 3 navigation; 0 after a release
        DWORD dwVolumeAtDown = 0;
    };
    static const RawTouchState& GetRawTouch();

    DWORD GetFrameTimeout() const { return m_dwFrameTimeout; }
    DWORD GetLastFrameCost() const { return m_dwLastFrameCost; }
    BOOL IsLogoShowing() const { return m_bLogoShowing; }
    BOOL IsTouchValid() const { return m_bTouchValid; }
    // Test seams: the state this code reads that other parts of the controller own.
    void SetCurPanelForTest(CPanelGL* pPanel) { m_pCurPanel = pPanel; }
    struct RenderTestState {
        DWORD idPowerState = 1;
        BOOL bOnReverseMode = 0;
        BOOL bBacklightOff = 0;
        BOOL bOnHWMute = 0;
        BOOL bManualMute = 0;
        BOOL bFadeIdle = 1;
        BOOL bPhoneCallActive = 0;
        BOOL bSpeechOn = 0;
        BOOL bSRActive = 0;
        BOOL bManualPowerOn = 1;
    };
    void SetStateForTest(const RenderTestState& state);

private:
    void LoadPanelPlane();
    BOOL MayTakePointer() const;
    void LeaveIdleClock();
    void NoteRawTouchDown();
    // 1 when the release is done with (straight to the end of the touch); *pbBeep when a beep is due.
    BOOL OnRawRelease(BOOL* pbBeep);
    BOOL OnRawDownOrMove(BYTE c);
    // The screen's raw records go to the picture viewer while a picture panel is current.
    void OnRawPictureTouch(const TouchMsg* pMsg);

    BOOL m_bFadeIdle = 1;
    BOOL m_bSRActive = 0;
    DWORD m_dwLastFrameCost = 10;
    // Reverse began: the next drawn GUI frame is logged once (the reverse bench times it).
    BOOL m_bFrameAfterReverseDue = 0;
    // ---- end of frame rendering and touch routing ----
protected:
    // ---- Page switching and messages ----
    // Stored by the panel factory for direct use.
    CPanelMediaWrapper* m_pMediaWrapper = nullptr;
    CPaneliPodWrapper* m_piPodWrapper = nullptr;
    CPanelBluetoothWrapper* m_pBluetoothWrapper = nullptr;
    // States of later topics that the factory and the page switch read.
    BOOL m_bCarPlaySession = 0;
    BOOL m_bPhoneCallActive = 0;
    BOOL m_bManualMute = 0;
    BOOL m_bNightMode = 0;
    // The start point of the source cycle, kept by WM_MSG_SOURCE_INFO.
    DWORD m_idCurAvailableSRC = 0;
    // The MCU key pressed by WM_MSG_MCU_KEY and the CAN-box key of WM_MSG_TOUCH_CONTROL.
    DWORD m_dwMcuKey = 0;
    DWORD m_dwTouchControlKey = 0;
    DWORD m_dwMcuUpdateState = 0;
    LPARAM m_lNativeNaviState = 0;
    // Set by the power handling while a power operation runs.
    BOOL m_bPowerOperating = 0;

    void HidePopupBars();
    void StopMediaForUpdate();
    void SetCurPanelSetting(PanelId id);
    CObjectGL* ZoomOrigin(const CPanelGL* pOld, PanelId id);
    void EnterNewPanel(CPanelGL* pOld, CPanelGL* pNew, int para, int animationType, CObjectGL* ptr);

    template <typename T> T* PanelOf(PanelId id) const { return static_cast<T*>(FindPanel(id)); }
    BOOL OnTopicMessage(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL OnShellMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void ForwardToPanel(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL ForwardToSettings(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL ForwardToVehicle(UINT message, WPARAM wParam, LPARAM lParam);
    void SendRadioInfo(CPanelVehicleInfoWrapper* pVehicle, WPARAM wParam);
    void OnBluetoothCommandMsg(WPARAM wParam, LPARAM lParam);
    void OnTouchControlMsg(WPARAM wParam, LPARAM lParam);
    void OnRearViewMsg(WPARAM wParam);
    // The MHL driver's notification, for the MHL panel.
    void OnMHLNotify(WPARAM wParam);
    void OnParkingBrakeMsg(WPARAM wParam);
    void OnMessageBoxMsg(WPARAM wParam, const MessageBoxRequest* pRequest);
    void OnShowExplorerMsg(const ExplorerRequest* pRequest);
    void OnShowKeyboardMsg(const KeyboardRequest* pRequest);
    void OnBluetoothEventMsg(WPARAM wParam, BtAdapterEvent* pEvent);
    void OnSmartBarShowMsg(WPARAM wParam, LPARAM lParam);
    void OnSmartBarShown(WPARAM wParam, LPARAM lParam);
    DWORD SmartBarArea() const;
    void OnMCUUpdateStateMsg(WPARAM wParam);
    void OnCanBusPresentMsg(WPARAM wParam);
    void OnShowPasswordBoxMsg(WPARAM wParam, const MessageBoxRequest* pRequest);
    void OnSetNaviUpdatePathMsg(const WCHAR* pszPath);
    BOOL OnPanelTimer(UINT_PTR idTimer);
    // ---- end of page switching and messages ----
    // Mute, volume and the audio source.
    BOOL m_bMuteStatus = 1;
    BOOL m_bCodecMuted = 0;
    DWORD m_idAmpMuteCmd = 0;
    int m_iVolumeTarget = 0;
    int m_iVolumeCurrent = 0;
    BOOL m_bFadeMute = 0;
    BOOL m_bMuteAfterFade = 0;
    BOOL m_bUnmuteAfterFade = 0;
    BOOL m_bAudioOn = 1;
    BOOL m_bUserVolume = 1;
    DWORD m_dwVolumeSetTick = 0;
    int m_iNotifiedVolume = 0;
    int m_iBaseVolume = 0;
    int m_iBaseGPSVolume = 10;
    int m_iBaseBTVolume = 10;
    int m_iBaseMediaVolume = 10;
    int m_iVehicleSpeed = 0;
    int m_iSpeedAtVolumeSet = 0;
    BOOL m_bMuteSuspendedByCall = 0;
    BOOL m_bTAActive = 0;
    DWORD m_idCurAudioSRC = 255;
    DWORD m_dwLastSrcSwitchTick = 0;
    DWORD m_dwOpenSRCTick = 0;
    // Power states.
    DWORD m_dwPowerStateTick = 0;
    BOOL m_bScreenOn = 1;
    DWORD m_dwScreenTick = 0;
    PanelId m_idPanelBeforeIdle = static_cast<PanelId>(-1);
    BOOL m_bRestoreMuteOnPowerOn = 0;
    int m_iScrnBrightness = 2;
    DWORD m_dwCarPlayArrivedTick = 0;
    std::atomic<BOOL> m_bMacEntryMode{FALSE};
    BOOL m_bMacPanelEntered = 0;
    BOOL m_bAndroidAutoConnected = 0;
    BOOL m_bIPodConnected = 0;
    BOOL m_bReverseSignaled = 0;
    std::vector<std::pair<WPARAM, LPARAM>> m_PhoneCallQueue;
    // The MCU's state.
    BOOL m_bMCUConnected = 0;
    BOOL m_bMCUUpdating = 0;
    DWORD m_dwMuteMode = 0;
    DWORD m_dwVolumeDisplay = 0;
    // Speech, recognition and calls.
    BOOL m_bSpeechReleasePending = 0;
    DWORD m_dwSpeechSignal = 0;
    BOOL m_bSpeechData = 0;
    DWORD m_dwSpeechLevel = 0;
    DWORD m_dwSpeechDuration = 0;
    DWORD m_dwSpeechStartTick = 0;
    DWORD m_idSRPausedClass = 0;
    BOOL m_bSRPausedPlaying = 0;
    DWORD m_dwCallStatus = 0;
    DWORD m_dwBTPhoneStatus = 0;
    DWORD m_dwBTCallState = 0;
    DWORD m_dwCarPlayPhoneStatus = 0;
    DWORD m_dwCarPlayCallState = 0;
    BOOL m_bAndroidAutoVoice = 0;
    BOOL m_bModulesLoaded = 0;
    BOOL m_bOpenSRCAfterReverse = 0;

private:
    void ShowVolumeBar(BOOL bShow, int timeoutMs);
    BOOL MayShowVolumeBar();
    void PressKey(DWORD code);
    void PauseOrResumeSource(BOOL bMute);
    void UnmuteAfterKey();
    void UnmuteDuringSpeech();
    void ReplayPhoneCallQueue();
    void ClampBrightness();
    void PowerOnAudio();
    void PowerOnSource();
    void PowerOnSourceByClass();
    void ResetCommon(DWORD idState, const WCHAR* pszLedLog, const WCHAR* pszMethod);
    void DoPowerIdle();
    void DoPowerOff();
    void DoPowerSoftReset();
    void DoPowerSoftRestart();
    void NotifyPowerStateDone(int type);
    void OnMCUPackage(CCommanderEx* pLink);
    void OnMCUItem(CCommanderEx* pLink, DWORD item);
    void OnMCUPowerItem(BYTE value);
    void OnMCUVolumeItem(CCommanderEx* pLink, DWORD item);
    void OnMCUHWMute(BYTE value);
    void OnMCUConnected();
    void ArmSpeechRelease(DWORD ms);
    void CancelSpeechRelease();
    void OnSpeechPrompt(DWORD value);
    void RestoreAfterSpeech();
    void OnCallBegins();
    PanelId ChooseOpenPanel(PanelId idCurSRC);
    void OpenSourcePanel(PanelId idCurSRC, PanelId idOpen);
    void OnCallIdle(LPARAM lParam);
    void OnCallRinging(DWORD state, LPARAM lParam);
    void OnCallActiveChanged(BOOL bActive, LPARAM lParam);

    // ---- The car: MCU items, day and night, keys, reverse gear, projection, devices and speed
    // (GUI_QuillonCar.cpp, GUI_QuillonKeys*.cpp, GUI_QuillonReverse.cpp, GUI_QuillonProjection.cpp,
    // GUI_QuillonDevices.cpp) ----
public:
    void OnReverseModeChange(BOOL bReverse);
    void NotifyNightMode(BOOL bNight, int backlight);
    void ChangeTheme(BOOL bNight);
    BOOL IsNightTheme() const { return m_bNightTheme; }
    int GetRearViewReturnLevel() const { return m_iRearViewReturnLevel; }

protected:
    // Where the camera picture starts and stops: the rear-view camera's picture full screen over the
    // shell's, as the unit's rear-view driver shows it.
    virtual void OnRearCameraChange(BOOL bOn);
    // Screenshots of the keys 116, 629, 630 and 638 go one past the highest "\\USB Disk\\shotNNNN.bmp".
    BOOL TakeScreenshot();
    virtual BOOL CaptureShot(const WCHAR* pszPath) { return CaptureScreenToFile(pszPath); }
    void OnMCUCarItem(CCommanderEx* pLink, DWORD item, BYTE value);
    void OnMCUPackagePowerOn();
    void ApplyDayNight(BOOL bFromPackage);
    void ApplyLedVolumeLevel(int volume);
    void ApplyLedBrightness();
    void OnMCUScreenBrightness(BYTE value);
    void OnMCUAuxIn(BYTE value);
    void OnMCUReverseItem(BYTE value);
    void PowerOnNightMode();
    void OnKeyPowerChange(BOOL bOn);
    BOOL PowerChangeAllowed() const;
    void KeyPowerOn();
    void KeyPowerIdle();
    BOOL KeyScreenshot(DWORD event, BOOL bReleaseToo);
    void OnKeyMute(DWORD event);
    void OnKeyPower116(DWORD event);
    void OnKeyHomePower172(DWORD event);
    void OnKeyVoice(DWORD event);
    void OnKeyNavigation(DWORD event);
    void OnKeyNextPrev(DWORD idKey, DWORD event);
    void OnKeyDisplay(DWORD event);
    void OnKeyCall(DWORD idKey, DWORD event);
    void OnKeyCallVoice(DWORD event);
    void OnKeyHomePower629(DWORD event);
    void OnKeyHomePage629();
    void OnKeyPowerScreen630(DWORD event);
    void OnKeyMuteScreen632(DWORD event);
    void OnKeyDefaultVolume(DWORD event);
    void OnKeyPower638(DWORD event);
    BOOL ForwardKey(PanelId id, DWORD idKey, DWORD event);
    void OpenDevicePage(const WCHAR* pszName, DWORD dwSinceInitMs, int arrivalFlag);
    void SetIPodPlugged(BOOL bPlugged);
    PanelId SourcePanelId() const;
    DWORD CurrentClass() const;

    int m_iAuxState = 0;
    WORD m_wSteerAngle = 0;
    BOOL m_bNightTheme = 0;
    int m_iRearViewReturnLevel = 100;
    int m_nDeviceRefreshCount = 0;
    int m_iDeviceKind = 0;
    int m_iLastVehicleSpeed = -1;
    BOOL m_bCarPlaySpeech = 0;
    BOOL m_bCarPlayNavi = 0;
    DWORD m_dwCarPlayStateTick = 0;
    DWORD m_dwAndroidAutoKind4 = 0;
    // The keys' own state: the last screenshot, the last mute by 632, the voice key's debounce and
    // the debounce of 172, 251 and 373.
    DWORD m_dwLastShotTick = 0;
    DWORD m_dwLastMuteKeyTick = 0;
    DWORD m_dwLastVoiceKeyTick = 0;
    BOOL m_bVoiceKeyTooFast = 0;
    DWORD m_dwLastHomeDoubleTick = 0;
    DWORD m_dwLastNaviKeyTick = 0;
    DWORD m_dwLastSourceKeyTick = 0;
    BOOL m_bRadioBandFlag = 0;
};
