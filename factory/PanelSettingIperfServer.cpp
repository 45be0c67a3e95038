/*
 * Shows fixed server commands beside texts that depend on the unit's current address.
 * UpdateServerInfo fetches that address from the adapter and writes the address, the instruction
 * and both client commands together, so they agree with each other. It runs on entry and, after a
 * message with code 2, from the next Render, with m_bRefreshPending carrying the request between
 * the two.
 */
#include "PanelSettingIperfServer.h"

#include <vector>

#include "base/ScreenMetrics.h"
#include "base/TextEncoding.h"
#include "CarplayIperfTestAdapter.h"
#include "settings/SettingsRows.h"
#include "shell/PageRequests.h"
#include "shell/ShellCommands.h"
#include "windebug.h"
#include "winstring.h"

namespace {

constexpr int kFactoryPage = 16;
constexpr int kAddressBytes = 260;

} // namespace

CPanelSettingIperfServer::CPanelSettingIperfServer() : m_pAdapter(&CCarplayIperfTestAdapter::Instance()) {}

BOOL CPanelSettingIperfServer::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                          CTextGL* pText, HWND hWnd, HINSTANCE hInstance,
                                          HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    const int W = ScreenWidth;
    const int u = (W - 280) / 2 - 10;
    // The three x values are centres. With W = 800, u is 250, and left = -123 spans -248 to 2. The
    // client commands are 70 narrower and centred 35 further right at -88, so they span -178 to 2:
    // the same right edge, with room on the left for the TCP: and UDP: labels on the same line.
    const float left = 2.0f - u / 2.0f, command = 80.0f - u / 2.0f, client = 37.0f - u / 2.0f;
    using C = CTestPageControls;
    const float T = m_header.BuildPage(this, pTexManager, pText, u"Iperf Server Test",
                                       u"Please restart the head unit to exit iperf server.", 210);
    C::Caption(&m_btnServerHeader, this, pText, 0, u"IPERF SERVER COMMAND", {22, C::kLeft}, u, 40, left,
               T - 64);
    C::Framed(&m_btnTCPRow, this, pTexManager, pText, 0, u"TCP", {22, C::kLeft, 20}, W - 280, 80, 0.0f,
              T - 128);
    C::Caption(&m_btnTCPServer, this, pText, 0, u"iperf -p 5001 -l 128k -w 128k -i 1 -V -s", {18, C::kLeft},
               u, 40, command, T - 128);
    C::Framed(&m_btnUDPRow, this, pTexManager, pText, 0, u"UDP", {22, C::kLeft, 20}, W - 280, 80, 0.0f,
              T - 208);
    C::Caption(&m_btnUDPServer, this, pText, 0, u"iperf -p 5001 -l 1448 -w 256k -i 1 -V -u -s",
               {18, C::kLeft}, u, 40, command, T - 208);
    C::Caption(&m_btnAddressHeader, this, pText, 0, u"IPERF SERVER IP ADDRESS", {22, C::kLeft}, u, 40, left,
               T - 292);
    C::Framed(&m_btnAddress, this, pTexManager, pText, 0, u"", {20, C::kLeft, 20}, W - 280, 80, 0.0f,
              T - 356);
    C::Caption(&m_btnInstruction, this, pText, 0, u"", {16, C::kLeft}, u, 40, left, T - 440);
    C::Caption(&m_btnTCPLabel, this, pText, 0, u"", {16, C::kLeft}, u, 40, left, T - 524);
    C::Caption(&m_btnTCPCommand, this, pText, 0, u"", {16, C::kLeft}, u - 70, 60, client, T - 524);
    C::Caption(&m_btnUDPLabel, this, pText, 0, u"", {16, C::kLeft}, u, 40, left, T - 598);
    C::Caption(&m_btnUDPCommand, this, pText, 0, u"", {16, C::kLeft}, u - 70, 60, client, T - 598);
    return TRUE;
}

void CPanelSettingIperfServer::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    // The address may have changed while another page was shown, so it is read again on each
    // entry.
    UpdateServerInfo();
}

void CPanelSettingIperfServer::HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM) {
    NKDbgPrintfW(u"MSG:[CPanelSettingIperfServer::HandleControlMSG] idControl:%d wMsg:%d wPara:%d\r\n",
                 idControl, wMsg, wPara);
    if (idControl != IDC_SETTING_BTN_TEST_BACK)
        return;
    SwitchPage(10, -1, 1, kFactoryPage, nullptr, 0);
    PlaySoundEffect(0);
}

void CPanelSettingIperfServer::OnCarPlayMsg(int code) {
    // Only a flag is set here, so several such messages before a frame cost one refresh.
    if (code == 2)
        m_bRefreshPending = TRUE;
}

void CPanelSettingIperfServer::UpdateServerInfo() {
    char address[kAddressBytes] = {};
    std::vector<WCHAR> wide(kAddressBytes, 0);
    // The adapter reports success with 0. The last byte is then forced to zero, so the conversion
    // finds an end even if the adapter filled the whole buffer.
    bool ok = m_pAdapter->GetServerAddress(address, kAddressBytes) == 0;
    address[kAddressBytes - 1] = 0;
    // An empty address fails before the conversion is tried, and getting the input pointer back
    // counts as a failed conversion. The wide buffer needs no more elements than the byte buffer,
    // since each UTF-16 unit comes from at least one UTF-8 byte.
    ok = ok && address[0] && Utf8ToUnicode(address, -1, wide.data(), kAddressBytes) != address && wide[0];
    if (!ok) {
        m_btnAddress.SetCaption(u"");
        m_btnInstruction.SetCaption(u"No network interfaces are available for incoming \nconnections.Try "
                                    u"disconnecting and reconnecting the \nCarPlay Device.");
        // The client commands are emptied too; otherwise they would go on showing an address from
        // an earlier refresh.
        for (CButtonGL* b : {&m_btnTCPLabel, &m_btnTCPCommand, &m_btnUDPLabel, &m_btnUDPCommand})
            b->SetCaption(u"");
        return;
    }
    m_btnAddress.SetCaption(wide.data());
    m_btnInstruction.SetCaption(
        u"Make Sure the server responds to ping from the CarPlay \nDevice.Use the below TCP & "
        u"UDP Iperf Client commands \nto run performance tests.");
    // The fixed part of the longer, UDP command takes 63 characters, which leaves 196 of the 260
    // for the address after the terminator. The port has to match the one in the server captions,
    // and -V is iperf's IPv6 switch on both sides.
    WCHAR text[kAddressBytes];
    m_btnTCPLabel.SetCaption(u"TCP:");
    swprintf(text, kAddressBytes, u"iperf -c %s \n-w 128k -t 10.0 -i 1.0 -p 5001 -V", wide.data());
    m_btnTCPCommand.SetCaption(text);
    m_btnUDPLabel.SetCaption(u"UDP:");
    swprintf(text, kAddressBytes, u"iperf -c %s \n-w 128k -t 10.0 -i 1.0 -p 5001 -V -l 1448 -u -b 100m",
             wide.data());
    m_btnUDPCommand.SetCaption(text);
}

void CPanelSettingIperfServer::Render() {
    if (!BeginRender())
        return;
    if (m_bRefreshPending) {
        // Cleared before the update, so a request that comes during it is kept for the next frame.
        // While BeginRender refuses to draw, the flag simply stays set.
        m_bRefreshPending = FALSE;
        UpdateServerInfo();
    }
    m_header.RenderHeader(m_fAlpha);
    CSettingsRows::RenderAll({&m_btnServerHeader, &m_btnTCPRow, &m_btnTCPServer, &m_btnUDPRow,
                              &m_btnUDPServer, &m_btnAddressHeader, &m_btnAddress, &m_btnInstruction,
                              &m_btnTCPLabel, &m_btnTCPCommand, &m_btnUDPLabel, &m_btnUDPCommand},
                             m_fAlpha);
    EndRender();
}
