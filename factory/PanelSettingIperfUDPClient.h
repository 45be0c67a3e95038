// Settings page 22, a ladder of three iperf UDP runs at 50, 100 and 150 Mbit/s against the test
// address, each given 13 s. A result fills the row of the step running; one that comes sooner than a
// run's 10 s after that step began is the previous step's, come after its time-out, and is dropped.
#pragma once

#include "PanelSettingIperfRun.h"

class CPanelSettingIperfUDPClient : public CPanelSettingIperfRun {
public:
    static constexpr int kSteps = 3;
    static constexpr DWORD kRunMs = 10000;

    CPanelSettingIperfUDPClient();

    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    const std::u16string& GetResult(int row) const { return m_results[row]; }
    int GetStep() const { return m_iStep; }

private:
    void OnTestTimer() override;
    void OnResult() override;
    void StartNextStep();
    void TimeOut(int row);

    int m_iStep = 0;
    BOOL m_bSettled[kSteps] = {};
    DWORD m_dwStepStart[kSteps] = {};
};
