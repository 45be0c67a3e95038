/*
 * Maps page numbers to the five member pages and passes shared calls on to them. CarPlay codes go
 * to the four iperf pages, the adapter to all five.
 */
#include "NetworkTestPages.h"

CPanelGL* CNetworkTestPages::Page(int id) {
    switch (id) {
    case kPageIperfServer:
        return &m_server;
    case kPageIperfClient:
        return &m_client;
    case kPageIperfTCP:
        return &m_tcp;
    case kPageIperfUDP:
        return &m_udp;
    case kPageConnectTest:
        return &m_connect;
    default:
        return nullptr;
    }
}

void CNetworkTestPages::Initialize(CPanelGL* pParent, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                                   HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                   int nCmdShow) {
    // Relies on the page numbers being consecutive and each having a case in Page, whose null for
    // an unknown number would be dereferenced here. A new page needs its case and, if it comes
    // last, a new loop end.
    for (int id = kPageIperfServer; id <= kPageConnectTest; ++id)
        Page(id)->Initialize(id, pParent, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                             nCmdShow);
}

void CNetworkTestPages::OnCarPlayMsg(int code) {
    m_server.OnCarPlayMsg(code);
    m_client.OnCarPlayMsg(code);
    m_tcp.OnCarPlayMsg(code);
    m_udp.OnCarPlayMsg(code);
}

void CNetworkTestPages::SetAdapter(IIperfTestAdapter* pAdapter) {
    m_server.SetAdapter(pAdapter);
    m_client.SetAdapter(pAdapter);
    m_tcp.SetAdapter(pAdapter);
    m_udp.SetAdapter(pAdapter);
    m_connect.SetAdapter(pAdapter);
}
