// The WebLink panel (class 22): starts the WebLink client, shows or hides its window through the JSON
// channel, follows its reports and leaves the page when it goes away. The reports arrive on the
// queue's reader thread, so the flags they change are atomic.
#pragma once

#include <atomic>

#include "IWebLinkListener.h"
#include "PhoneLinkClientPanel.h"

class CIPCApp;

class CPanelWebLink : public CPhoneLinkClientPanel, public IWebLinkListener {
public:
    CPanelWebLink() : CPhoneLinkClientPanel(u"CPanelWebLink") {}
    // The channel is told of no panel any more.
    ~CPanelWebLink() override;

    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
    void Render() override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnBack() override;
    void OnSystemPowerStatePrepare(int iState) override;
    BOOL OnKey(int idKey, int idEvent) override;
    void OnDeviceArrivedReady(const WCHAR* pszName) override;
    void OnDeviceRemovedReady(const WCHAR* pszName) override;

    void OnInit(bool bInit) override;
    void OnConnect(bool bConnect) override;
    void OnWindowStatus(bool bEnable) override;

    BOOL IsClientStarted() const { return m_bClientStarted; }
    BOOL IsWindowShown() const { return m_bWindowShown; }

protected:
    virtual CIPCApp& Channel();
    // Starts the client program; TRUE on success.
    virtual BOOL RunApp();

private:
    void ShowWindow(BOOL bShow);
    void EnableSwap(BOOL bEnable);
    void LeaveWhenShown();

    CIPCApp* m_pChannel = nullptr;
    std::atomic<BOOL> m_bWindowShown{FALSE};
    std::atomic<BOOL> m_bClientStarted{FALSE};
    std::atomic<BOOL> m_bConnected{FALSE};
    std::atomic<BOOL> m_bWindowEnabled{FALSE};
};
