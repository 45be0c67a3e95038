// Settings page 19, the iperf server page: the commands the unit's two servers run with, the unit's
// address on the CarPlay link and the client commands the other device runs against it; a session
// change refreshes it at the next frame. The servers themselves run until the unit restarts.
#pragma once

#include "gui/ButtonGL.h"
#include "gui/PanelGL.h"
#include "IIperfTestAdapter.h"
#include "TestPageControls.h"

class CPanelSettingIperfServer : public CPanelGL {
public:
    enum ControlId { IDC_SETTING_BTN_TEST_BACK = CTestPageControls::kBackId };

    CPanelSettingIperfServer();
    ~CPanelSettingIperfServer() override = default;

    void SetAdapter(IIperfTestAdapter* pAdapter) { m_pAdapter = pAdapter; }
    void Render() override;
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;
    void OnCarPlayMsg(int code);

    CButtonGL& GetAddressField() { return m_btnAddress; }
    CButtonGL& GetInstruction() { return m_btnInstruction; }
    CButtonGL& GetTCPClientCommand() { return m_btnTCPCommand; }
    CButtonGL& GetUDPClientCommand() { return m_btnUDPCommand; }

private:
    void UpdateServerInfo();

    IIperfTestAdapter* m_pAdapter;
    CTestPageControls m_header;
    CButtonGL m_btnServerHeader, m_btnTCPRow, m_btnTCPServer, m_btnUDPRow, m_btnUDPServer;
    CButtonGL m_btnAddressHeader, m_btnAddress, m_btnInstruction;
    CButtonGL m_btnTCPLabel, m_btnTCPCommand, m_btnUDPLabel, m_btnUDPCommand;
    BOOL m_bRefreshPending = FALSE;
};
