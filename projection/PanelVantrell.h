// The Vantrell phone-link panel (0xbffff, class 11): starts the Vantrell client once, talks to it over
// a hidden notify window and the registered UWM_VANTRELL_* messages, relays its 32-byte requests to the
// "VTN1:" driver and shows a status line while the client does not show the phone. Only the client
// process it started may steer it.
#pragma once

#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/PanelGL.h"
#include "VantrellRecords.h"

class CPanelVantrell : public CPanelGL {
public:
    static constexpr int kHomeControl = 1373;
    static constexpr DWORD kControlType0 = 0x220008;
    static constexpr DWORD kControlType1 = 0x220004;

    ~CPanelVantrell() override;

    void Render() override;
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnBack() override;
    void OnSystemPowerStatePrepare(int iState) override;
    void OnSpeechStart() override { m_bNaviSpeech = TRUE; }
    void OnSpeechTerminate() override { m_bNaviSpeech = FALSE; }
    void OnGestureMsg(WPARAM wParam, LPARAM lParam) override;
    BOOL OnKey(int, int) override { return 0; }
    void OnDeviceArrivedReady(const WCHAR* pszName) override;
    void OnDeviceRemovedReady(const WCHAR* pszName) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    // A message of the notify window; messages of anyone but the client are dropped.
    void OnNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL IsConnected() const { return m_bConnected; }
    BOOL IsStarted() const { return m_bStarted; }
    BOOL IsLaunched() const { return m_bLaunched; }
    HWND ClientWindow() const { return m_hwndClient; }
    HWND NotifyWindow() const { return m_hwndNotify; }
    const WCHAR* StatusText() const { return m_txtStatus.GetCaption(); }
    const VantrellRecord& Reply() const { return m_Reply; }

protected:
    // Starts the client program; its process id, 0 on failure.
    virtual DWORD StartClient();
    virtual DWORD SenderProcess() const;
    // The process whose window hwnd is.
    virtual DWORD WindowProcess(HWND hwnd) const;

private:
    static LRESULT CALLBACK NotifyProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Launch();
    BOOL RunRequest();
    void StopClient();
    void TellWidget();
    void ShowStatusText(int idText);
    BOOL IsCurrentPage() const;
    DWORD CurrentSourceClass() const;

    HWND m_hwndNotify = nullptr;
    HWND m_hwndClient = nullptr;
    HANDLE m_hDriver = INVALID_HANDLE_VALUE;
    DWORD m_dwClientProcess = 0;
    BOOL m_bA2dpOn = FALSE;
    BOOL m_bConnected = FALSE;
    BOOL m_bStarted = FALSE;
    BOOL m_bLaunched = FALSE;
    BOOL m_bDevicePresent = FALSE;
    BOOL m_bNaviSpeech = FALSE;
    DWORD m_dwEnterTick = 0;
    VantrellRecord m_Request = {};
    VantrellRecord m_Reply = {};
    CImageGL m_imgPicture;
    CButtonGL m_txtStatus;
};
