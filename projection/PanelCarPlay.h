// The CarPlay panel (class 14, 0xeffff): while the phone's picture shows, the CarPlay client draws the
// screen and the shell stops its swaps; the panel draws only a waiting picture. Its work is the hand-
// over: the adapter's codes and the shell's own events become page and source switches, call and speech
// notices for the controller, and resource, UI and key requests to the CarPlay library.
#pragma once

#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/PanelGL.h"

class CSmartBarMedia;
class CSmartBarVolume;

class CPanelCarPlay : public CPanelGL {
public:
    static constexpr int kBackgroundTexture = 10002;
    static constexpr int kLogoTexture = 152;
    static constexpr int kSpinnerTexture = 713;

    ~CPanelCarPlay() override;

    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
    BOOL IsReady() override;
    void Render() override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnBack() override;
    void OnSystemPowerStateDone(int iState) override;
    void OnSRCChanged(int idSrc) override;
    void OnReverseModeChange(BOOL bReverse) override;
    void OnSpeechStart() override { m_bShellSpeech = TRUE; }
    void OnSpeechTerminate() override { m_bShellSpeech = FALSE; }
    void OnPhoneCallState(int bActive, int) override { m_bShellPhoneCall = bActive; }
    void OnParkingBrakeChange(BOOL bParked) override;
    void OnGestureMsg(WPARAM, LPARAM) override {}
    BOOL OnKey(int idKey, int event) override;
    BOOL IsAvailable() override;

    void SetVolumeSmartBar(CSmartBarVolume* pBar) { m_pSmartBarVolume = pBar; }
    void SetMediaSmartBar(CSmartBarMedia* pBar) { m_pSmartBarMedia = pBar; }

    // Timer 113 (400 ms): the phone's speech is released once its mode stayed off 200 ms.
    virtual void AutoQuitSiri();
    // Timer 127 (100 ms): the CarPlay source opened when the phone took main audio.
    virtual void OnAutoSourceTimer();
    // Timer 129 (1200 ms): the unit's own page again once the phone gave the screen back.
    virtual void AutoSwitchNativeUI();
    // Main audio lent to the radio during a traffic announcement, and back.
    virtual void OnNotifyRdsTAStatus(BOOL bOn, int value);
    virtual void SetNightMode(BOOL bNight);
    // Every WM_MSG_CARPLAY code, before the other panels that listen.
    virtual void OnCarPlayMsg(WPARAM wParam, LPARAM lParam);

    BOOL IsControlConnected() const { return m_bControlConnected; }
    BOOL IsVideoConnected() const { return m_bVideoConnected; }
    BOOL IsPhoneCallActive() const { return m_bPhoneCallActive; }
    BOOL IsSpeechActive() const { return m_bSpeechActive; }
    BOOL IsPhoneOwningMainAudio() const { return m_bPhoneOwnsMainAudio; }
    DWORD GetSavedSource() const { return m_idSavedSource; }
    BOOL IsStarted() const { return m_bStarted; }

private:
    void OnDeviceStatus(BOOL bPresent);
    void OnControlStatus(BOOL bConnected);
    void OnVideoStatus(BOOL bConnected);
    void OnModesChanged();
    void ModesPhoneCall(const DWORD* pModes);
    void ModesSpeech(const DWORD* pModes);
    void ModesMainAudio(const DWORD* pModes);
    void ModesScreen(const DWORD* pModes);
    void StartCarPlay();
    void StopCarPlay();
    void LeaveCarPlayPage(BOOL bFromNativeUITimer);
    void SwitchHome(int animation);
    void SwitchToPanel(DWORD idPanel, int para);
    void EnableSwap(BOOL bEnable);
    BOOL IsSwapEnabled() const;
    BOOL IsCarPlayPageCurrent() const;
    DWORD CurrentSource() const;
    DWORD CurrentPanel() const;
    void BorrowBoth();
    void UnborrowBoth();
    void ShowBars(BOOL bEnable);

    CSmartBarVolume* m_pSmartBarVolume = nullptr;
    CSmartBarMedia* m_pSmartBarMedia = nullptr;
    BOOL m_bDevicePresent = FALSE;
    BOOL m_bControlConnected = FALSE;
    BOOL m_bVideoConnected = FALSE;
    BOOL m_bNight = FALSE;
    BOOL m_bSpeechActive = FALSE;
    BOOL m_bPhoneCallActive = FALSE;
    BOOL m_bStream1 = FALSE;
    BOOL m_bStream2 = FALSE;
    BOOL m_bPhoneNavigation = FALSE;
    DWORD m_idReturnPanel = 0;
    BOOL m_bPhoneOwnsMainAudio = FALSE;
    DWORD m_idSavedSource = 0;
    DWORD m_dwCallEndTick = 0;
    BOOL m_bScreenCaptured = FALSE;
    BOOL m_bShellSpeech = FALSE;
    BOOL m_bShellPhoneCall = FALSE;
    BOOL m_bStarted = FALSE;
    DWORD m_dwEnterTick = 0;
    BOOL m_bRequestUI = FALSE;
    int m_nAutoSourceTicks = 0;
    BOOL m_bTA = FALSE;
    BOOL m_bBorrowedForPower = FALSE;
    BOOL m_bUIRequested = FALSE;
    DWORD m_dwVideoTick = 0;
    DWORD m_modes[6] = {};
    BYTE m_buttonBits = 0;
    DWORD m_phoneKeyBits = 0;
    HANDLE m_hEvent = nullptr;
    DWORD m_dwSpeechTick = 0;
    DWORD m_dwScreenTick = 0;
    float m_fSpinnerAngle = 0.0f;
    CImageGL m_imgBackground;
    CImageGL m_imgLogo;
    CImageGL m_imgSpinner;
    CButtonGL m_btnCaption;
};
