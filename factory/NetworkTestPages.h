// The connection-test and iperf pages of the settings container (19 server, 20 client chooser, 21 TCP
// run, 22 UDP run, 23 connection test), held together: the container asks for a page by its number,
// initialises them with it and hands them every CarPlay event.
#pragma once

#include "PanelSettingConnectTest.h"
#include "PanelSettingIperfClient.h"
#include "PanelSettingIperfServer.h"
#include "PanelSettingIperfTCPClient.h"
#include "PanelSettingIperfUDPClient.h"

class CNetworkTestPages {
public:
    enum : int {
        kPageIperfServer = 19,
        kPageIperfClient = 20,
        kPageIperfTCP = 21,
        kPageIperfUDP = 22,
        kPageConnectTest = 23,
    };

    // The page of a number, or null.
    CPanelGL* Page(int id);
    // Each page's Initialize with its number and the container's arguments.
    void Initialize(CPanelGL* pParent, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow);
    void OnCarPlayMsg(int code);
    void SetAdapter(IIperfTestAdapter* pAdapter);

    CPanelSettingIperfServer& Server() { return m_server; }
    CPanelSettingIperfClient& Client() { return m_client; }
    CPanelSettingIperfTCPClient& TCP() { return m_tcp; }
    CPanelSettingIperfUDPClient& UDP() { return m_udp; }
    CPanelSettingConnectTest& ConnectTest() { return m_connect; }

private:
    CPanelSettingIperfServer m_server;
    CPanelSettingIperfClient m_client;
    CPanelSettingIperfTCPClient m_tcp;
    CPanelSettingIperfUDPClient m_udp;
    CPanelSettingConnectTest m_connect;
};
