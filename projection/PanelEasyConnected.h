// The EasyConnected panel (class 18): starts the EasyConnected client with the UI language, shows and
// hides its window, takes its notifications on a hidden window of the shell and switches pages and
// Bluetooth audio for it. Notifications count only when they come from the client process it started.
#pragma once

#include "PhoneLinkClientPanel.h"

class CPanelEasyConnected : public CPhoneLinkClientPanel {
public:
    static constexpr UINT kNotifyMessage = 0x7001;
    static constexpr UINT kQuitMessage = 0xFF01;

    CPanelEasyConnected() : CPhoneLinkClientPanel(u"CPanelEasyConnected") {}
    ~CPanelEasyConnected() override;

    BOOL IsReady() override;
    void Render() override;
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnBack() override;
    void OnSystemPowerStatePrepare(int iState) override;
    BOOL OnKey(int idKey, int idEvent) override;
    void OnDeviceArrivedReady(const WCHAR* pszName) override;
    void OnDeviceRemovedReady(const WCHAR* pszName) override;

    // The client's notification (message 0x7001 or 0xFF01) as the hidden window got it.
    void OnEasyConnectedMsg(UINT message, WPARAM type, LPARAM value);
    // The start arguments for a UI language: "-lan 1033" and the others.
    static const WCHAR* LanguageArgument(DWORD idLanguage);
    BOOL IsInteractive() const { return m_bInteractive; }
    HWND NotifyWindow() const { return m_hwndNotify; }
    static BOOL IsClientStarted();
    // Forgets the process-wide start, for a fresh panel in the same process.
    static void ResetProcessState();

protected:
    // Starts the program with the arguments, visibly or hidden; the process id, 0 on failure.
    virtual DWORD StartProgram(const WCHAR* pszArguments, BOOL bVisible);
    // The process the message being handled comes from.
    virtual DWORD SenderProcess() const;

private:
    static LRESULT CALLBACK NotifyProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL InitService();
    BOOL RunApp(BOOL bVisible);
    void ShowClientWindow(BOOL bShow);
    void AnnounceDevice(const WCHAR* pszName, BOOL bArrived);
    DWORD DeviceStatus();
    DWORD CurrentSourceClass() const;
    DWORD LanguageId() const;

    HWND m_hwndNotify = nullptr;
    BOOL (*m_pfnSendNotify)(HWND, UINT, WPARAM, LPARAM) = nullptr;
    BOOL m_bWindowShown = FALSE;
    BOOL m_bQuitting = FALSE;
    BOOL m_bProcessRunning = FALSE;
    BOOL m_bInteractive = FALSE;
    WPARAM m_FocusState = 0;
    int m_iPowerStateCopy = 1;
};
