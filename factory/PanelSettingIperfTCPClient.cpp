/*
 * Drives one run with two timer ticks, told apart by m_bWaiting: the first starts the run and the
 * second gives it up. A result in between kills the timer, so no time-out can overwrite it. Both
 * endings stop the capture, so later events are ignored.
 */
#include "PanelSettingIperfTCPClient.h"

namespace {

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// The values are matched by position to the members of Layout, so their order must follow its
// declaration.
CPanelSettingIperfRun::Layout TcpLayout() {
    return {u"TCP Performance.",
            u"TCP CLIENT COMMAND",
            u"BANDWIDTH RESULTS",
            {u"Bandwidth"},
            388,
            488,
            220,
            500,
            758,
            500,
            20,
            20,
            kWhite,
            u"CPanelSettingIperfTCPClient"};
}

} // namespace

CPanelSettingIperfTCPClient::CPanelSettingIperfTCPClient() : CPanelSettingIperfRun(TcpLayout()) {}

void CPanelSettingIperfTCPClient::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    UpdateCommandText(nullptr);
    m_strConsole.clear();
    SetResult(0, u"Testing..", FALSE);
    m_pAdapter->ClearIperfOutput();
    m_bWaiting = FALSE;
    m_timer.Start(kStartMs); // a run still going from an earlier entry loses its timer
}

void CPanelSettingIperfTCPClient::OnTestTimer() {
    if (!m_bWaiting) {
        m_bWaiting = TRUE;
        m_timer.Start(kSlotMs);
        // Set before the run starts, so that its earliest output is not dropped.
        m_bCapture = TRUE;
        m_pAdapter->StartIperfTCPClient();
        return;
    }
    m_timer.Kill();
    m_bWaiting = FALSE;
    SetResult(0, u"Timed Out", FALSE);
    m_bCapture = FALSE;
}

void CPanelSettingIperfTCPClient::OnResult() {
    m_timer.Kill();
    m_bWaiting = FALSE;
    SetResult(0, m_pAdapter->GetIperfResult(), TRUE);
    m_bCapture = FALSE;
}
