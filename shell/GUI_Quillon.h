// The shell's one GUI controller: it is the render driver and owns the settings, the toolkit objects,
// the chrome, the device drivers and every panel. WinMain builds it, initialises it and deletes it.
#pragma once

#include <atomic>
#include <vector>

#include "EGLDriverGL.h"
#include "ImageGL.h"
#include "NodeList.h"
#include "PanelGL.h"
#include "TouchDataSink.h"
#include "WideString.h"
#include "windows.h"

class CAppConfigProxy;
class CAudioCodecAK7738;
class CCommanderEx;
class CLED;
class CSmartBar;
class CSmartBarDrop;
class CSmartBarMedia;
class CSmartBarPhone;
class CSmartBarTopBanner;
class CSmartBarVolume;
class CStatusBarEx;
class CTexManagerGL;
class CTextGL;
class CVideoWindow;

constexpr int kAvailableSourceCount = 23;
constexpr DWORD kMcuReadThreadPriority = 248;
constexpr int kGpsThreadPriority = 253;

// "idLanguage × 1000": where the UI texts of the current language start in the string table.
extern DWORD g_dwStringBase;
// The key beep that PlaySoundEffect follows.
extern BOOL g_bKeyBeep;
// "TOUCH_EVENT_ENABLE_GFX_NAME": tells the touch driver which screen area the smart bars cover.
extern HANDLE g_hTouchEnableGfxEvent;

class CGUI_Quillon : public CEGLDriverGL, public CTouchDataSink {
public:
    CGUI_Quillon();
    ~CGUI_Quillon() override;

    // Builds everything the shell needs, in a fixed order; 0 only when COM cannot be initialised.
    virtual BOOL Initialize(HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                            int nCmdShow, int nPriority);
    // Touch-manager registration and the first start-up timers.
    void PostInitialize();

    // The render driver's operations.
    BOOL IsOpenSRC() override { return m_bOpenSRC; }
    void RenderFrame() override;
    void OnMCUKey(WPARAM) override {}
    BOOL IsCurPanelReady() override { return TRUE; }
    BOOL InitGLState() override;
    void PostInitGLState() override {}

    // The touch-data sink.
    void SetTouchRecord(const TouchSinkRecord* pRecord) override;
    const TouchSinkRecord* GetTouchRecord() const override { return &m_TouchRecord; }
    void doTouchData(const TouchMsg* pMsg) override;

    // The top-level window's messages.
    void OnActive(WPARAM wParam);
    void OnDeviceArrival(const WCHAR*) {}
    void OnDeviceRemoval(const WCHAR*) {}
    void OnSystemPowerState(WPARAM) {}
    void OnResumeMainUI(WPARAM, LPARAM) {}

    // UI-window timers.
    void OnTimer(UINT_PTR idTimer);
    // Timer 131: retries the MCU link while the MCU has not answered (the source opening comes with
    // the audio-source switching).
    void OnAutoOpenSrc();

    // Builds the panel class of id the first time; 1 when the panel exists afterwards.
    BOOL CreatePanel(PanelId id);
    CPanelGL* FindPanel(PanelId id) const;
    // Saves the settings and stops drawing; runs once before any power-down and at teardown.
    void PrepareForPowerDown();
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

private:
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
    BOOL m_bAutoStartNavi = 0;
    BOOL m_bActive = 1;
    BOOL m_bWindowsShown = 0;
    HANDLE m_hTrackAngleEvent = INVALID_HANDLE_VALUE;
    TouchSinkRecord m_TouchRecord = {};
    // Runs of the GPS thread: position reads that succeeded, and clock settings done.
    int m_nGpsReadCount = 0;
    int m_nGpsTimeSyncCount = 0;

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
    void RenderLogo();
    void ActivateRenderLogo(int);

    // Handlers of other parts of the controller; stand-ins until they land.
    void ScreenOn() {}
    BOOL IsNaviSpeechAudible() { return 0; }
    void ReturnToPrevPanel(int) {}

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

    CPanelGL* GetCurPanel() const { return m_pCurPanel; }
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
    // The picture viewer's raw touches come with its panel.
    void OnRawPictureTouch(const TouchMsg*) {}

    BOOL m_bManualMute = 0;
    BOOL m_bFadeIdle = 1;
    BOOL m_bPhoneCallActive = 0;
    BOOL m_bSRActive = 0;
    DWORD m_dwLastFrameCost = 10;
    // ---- end of frame rendering and touch routing ----
};
