// The Android Auto panel (class 23): brings up the Android Auto library, shows the phone's screen while
// the library draws it, and turns the library's callbacks and the shell's events into each other's
// calls. The callbacks and its timers run on the library's and the timer threads, so every flag they
// share with the GUI thread is atomic; a pairing request, which asks the Bluetooth controller (a GUI
// thread object), is posted to the GUI thread and answered there.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "androidautoapi.h"
#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/PanelGL.h"

class CPanelBluetoothWrapper;

class CPanelAndroidAuto : public CPanelGL, public IAndroidAutoAPICallback {
public:
    static constexpr int kHomeControl = 1373;
    static constexpr int kAudioRequestReleased = 4;

    ~CPanelAndroidAuto() override;

    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
    void Render() override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnBack() override;
    void OnSystemPowerStatePrepare(int iState) override;
    void OnSystemPowerStateDone(int iState) override;
    void OnSRCChanged(int idSrc) override;
    void OnReverseModeChange(BOOL bReverse) override;
    void OnSpeechStart() override;
    void OnSpeechTerminate() override;
    void OnPhoneCallState(int wParam, int lParam) override;
    void OnParkingBrakeChange(BOOL bParked) override;
    void OnGestureMsg(WPARAM wParam, LPARAM lParam) override;
    BOOL OnKey(int idKey, int idStatus) override;
    BOOL IsAvailable() override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    // Runs on the worker thread: the head unit's description, then init; init's result.
    int StartClient();
    void SetBluetoothWrapper(CPanelBluetoothWrapper* pWrapper);
    CPanelBluetoothWrapper* GetBluetoothWrapper() const { return m_pBluetoothWrapper; }
    // Called by the Bluetooth controller on the GUI thread.
    static void onBluetoothPairRequestCallback(const WCHAR* address, const WCHAR* passkey, void* context);
    // On the GUI thread (WM_MSG_ANDROID_AUTO_PAIRING): answers the pairing requests the library's
    // thread left, oldest first.
    void OnPairingRequestMsg();

    virtual void SetNightMode(BOOL bNight);
    virtual void OnNativeNaviMsg(WPARAM type, LPARAM value);
    virtual void SetAutoStart(BOOL bAutoStart);
    virtual BOOL IsMediaPlaying() { return m_bMediaAudio; }
    virtual void SetRdsTAStatus(BOOL bOn) { m_bTA = bOn; }

    // The library's callbacks.
    void connectCallback(int connect) override;
    void audioFocusRequestCallback(int request) override;
    void videoFocusCallback(int focus, int reason) override;
    void naviFocusCallback(int type) override;
    void onPairingRequest(const char* address) override;
    void microphoneRequestCallback(bool open, bool ancEnabled, bool ecEnabled, int maxUnacked) override;
    void voiceSessionNotificationCallback(int status) override;
    void audioPlaybackStartCallback(int type) override;
    void audioPlaybackStopCallback(int type) override;
    void vedioPlaybackStartCallback() override;
    void vedioPlaybackStopCallback() override;
    void unrecoverableErrorCallback(int err) override;

    BOOL IsConnected() const { return m_bConnected; }
    BOOL IsVoiceMode() const { return m_bVoiceMode; }
    int AudioRequest() const { return m_iAudioRequest; }
    int VideoFocus() const { return m_iVideoFocus; }
    CAndroidAutoAPI* Library() const { return m_pAPI; }

protected:
    // The library object; another implementation may stand in.
    virtual CAndroidAutoAPI* CreateLibrary() { return new CAndroidAutoAPI; }
    // The module whose version is checked.
    virtual const WCHAR* LibraryModuleName() const { return u"AndroidAutoAPI.dll"; }
    // Sleeps of the call-end resume; a test's clock may pass them at once.
    virtual void Pause(DWORD ms) { Sleep(ms); }

private:
    enum TimerSlot {
        kEnterVoice,
        kQuitVoice,
        kEnterSource,
        kQuitSource,
        kFirstConnection,
        kCall,
        kTimerCount
    };

    static DWORD WINAPI WorkerProc(LPVOID pParam);
    static void CALLBACK TimerProc(UINT idTimer, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR);
    BOOL CheckLibraryVersion();
    void StartTimer(TimerSlot slot, UINT ms, bool restart);
    void KillTimer(TimerSlot slot);
    void OnTimer(TimerSlot slot);
    DWORD CurrentPageClass() const;
    DWORD CurrentSourceId() const;
    void SetCurrentSource(DWORD id);
    BOOL DriveTypeRight() const;
    BOOL AutoLaunch() const;
    void ShowAndroidAutoPage();
    void GoHome();
    void SaveSource();
    void EnterAASourceMode();
    void QuitAASourceMode();
    void PrepareEnterVoiceMode();
    void PrepareQuitVoiceMode();
    void EnterVoiceMode();
    void QuitVoiceMode();
    void LeaveVoiceModeNow();
    void OnDisconnected();
    void FirstConnectionTimer();
    void HandlePairingRequest(const std::string& address);
    void ReportPairingReady(const WCHAR* caller);
    void KeyEvent(int code, bool down) { m_pAPI->onKeyEvent(code, down); }
    void KeyTap(int code);
    BOOL OnVoiceKey(int idStatus);
    void RequestProjection(const WCHAR* line);
    void BuildHint(CTextGL* pText);

    CAndroidAutoAPI* m_pAPI = nullptr;
    CPanelBluetoothWrapper* m_pBluetoothWrapper = nullptr;
    HANDLE m_hWorker = nullptr;
    BOOL m_bWorkerSuspended = FALSE;
    CImageGL m_imgPicture;
    CButtonGL m_txtHint[3];

    std::atomic<DWORD> m_dwEnterTick{0};
    std::atomic<BOOL> m_bShellSpeech{FALSE};
    std::atomic<BOOL> m_bConnected{FALSE};
    std::atomic<int> m_iLastMediaClass{-1};
    std::atomic<BOOL> m_bLastPlaying{FALSE};
    std::atomic<BOOL> m_bAASource{FALSE};
    std::atomic<int> m_iAudioRequest{kAudioRequestReleased};
    std::atomic<int> m_iSavedAudioRequestPower{0};
    std::atomic<int> m_iSavedAudioRequestCall{0};
    std::atomic<BOOL> m_bSavedMediaPlayingCall{FALSE};
    std::atomic<BOOL> m_bProjectionRequested{FALSE};
    std::atomic<UINT> m_idTimers[kTimerCount] = {};
    std::atomic<BOOL> m_bTA{FALSE};
    std::atomic<BOOL> m_bVoiceOn{FALSE};
    std::atomic<BOOL> m_bVoiceAudio{FALSE};
    std::atomic<BOOL> m_bMediaAudio{FALSE};
    std::atomic<BOOL> m_bVoiceMode{FALSE};
    std::atomic<BOOL> m_bPhoneCallActive{FALSE};
    std::atomic<BOOL> m_bVideoPlaying{FALSE};
    std::atomic<BOOL> m_bShowHint{TRUE};
    std::atomic<BOOL> m_bReverseFocus{FALSE};
    std::atomic<BOOL> m_bNight{FALSE};
    std::atomic<int> m_iVideoFocus{2};
    std::atomic<BOOL> m_bSourceTaken{FALSE};
    std::atomic<BOOL> m_bDelayedPairing{FALSE};
    // The phone's Bluetooth address while a pairing waits (8-bit, at most 19 characters); the GUI
    // thread's alone.
    char m_szPairAddress[20] = {};
    // The addresses of the pairing requests the GUI thread has not taken yet.
    std::vector<std::string> m_pairingRequests;
    std::mutex m_lockPairingRequests;
};
