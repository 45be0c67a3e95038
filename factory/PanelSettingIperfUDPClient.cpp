/*
 * Walks the rates in kRates on one repeating timer. m_iStep counts the steps started, so the
 * running step's row is m_iStep - 1. A result settles its row but does not bring the next step
 * forward; only a tick does that.
 */
#include "PanelSettingIperfUDPClient.h"

namespace {

const float kGrey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
const WCHAR* const kRates[CPanelSettingIperfUDPClient::kSteps] = {u"50m", u"100m", u"150m"};

CPanelSettingIperfRun::Layout UdpLayout() {
    return {u"UDP Performance.",
            u"UDP CLIENT COMMAND",
            u"UDP RESULTS",
            {u"50 Mbps", u"100 Mbps", u"150 Mbps"},
            556,
            656,
            280,
            1600,
            1476,
            1760,
            91,
            0,
            kGrey,
            u"CPanelSettingIperfUDPClient"};
}

} // namespace

CPanelSettingIperfUDPClient::CPanelSettingIperfUDPClient() : CPanelSettingIperfRun(UdpLayout()) {}

// The fields keep the look of the last run until their step starts.
void CPanelSettingIperfUDPClient::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    UpdateCommandText(kRates[0]);
    m_strConsole.clear();
    for (std::u16string& result : m_results)
        result.clear();
    m_pAdapter->ClearIperfOutput();
    m_iStep = 0;
    for (BOOL& settled : m_bSettled)
        settled = FALSE;
    m_timer.Start(kStartMs);
}

void CPanelSettingIperfUDPClient::StartNextStep() {
    if (m_iStep < 0 || m_iStep >= kSteps) {
        m_iStep = 0;
        return;
    }
    SetResult(m_iStep, u"Testing..", FALSE);
    // Stamped before the run starts, because OnResult measures a result's age from here.
    m_dwStepStart[m_iStep] = GetTickCount();
    m_pAdapter->StartIperfUDPClient(kRates[m_iStep]);
    ++m_iStep;
}

void CPanelSettingIperfUDPClient::TimeOut(int row) {
    if (m_bSettled[row])
        return;
    SetResult(row, u"Timed Out", FALSE);
    m_bSettled[row] = TRUE;
}

void CPanelSettingIperfUDPClient::OnTestTimer() {
    switch (m_iStep) {
    case 0:
        // Set once for the whole ladder: with entry at 0, the steps start at 0.5, 13.5 and 26.5 s,
        // and the tick at 39.5 s closes the last.
        m_timer.Start(kSlotMs);
        m_bCapture = TRUE;
        StartNextStep();
        break;
    case 1:
    case 2:
        TimeOut(m_iStep - 1);
        // Leaving the page turned the capture off, so each step turns it on again.
        m_bCapture = TRUE;
        StartNextStep();
        break;
    case kSteps:
        TimeOut(kSteps - 1);
        m_iStep = 0;
        m_timer.Kill();
        m_bCapture = FALSE;
        break;
    default:
        m_timer.Kill();
        m_bCapture = FALSE;
        break;
    }
}

void CPanelSettingIperfUDPClient::OnResult() {
    if (m_iStep < 1 || m_iStep > kSteps)
        return;
    const int row = m_iStep - 1;
    // The unsigned difference survives the tick counter's wrap: from 0xFFFFFF00 to 0x2710 is 10256
    // ms, which passes the 10000 ms test.
    if (m_bSettled[row] || GetTickCount() - m_dwStepStart[row] < kRunMs)
        return; // settled already, or the previous step's result after its time-out
    SetResult(row, m_pAdapter->GetIperfResult(), TRUE);
    m_bSettled[row] = TRUE;
}
