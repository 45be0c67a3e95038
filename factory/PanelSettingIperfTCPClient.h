// Settings page 21, one iperf TCP run against the test address: it starts 500 ms after entry and gives
// the run 13 s before "Timed Out"; the result replaces "Testing.." in black.
#pragma once

#include "PanelSettingIperfRun.h"

class CPanelSettingIperfTCPClient : public CPanelSettingIperfRun {
public:
    CPanelSettingIperfTCPClient();

    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    const std::u16string& GetResult() const { return m_results[0]; }

private:
    void OnTestTimer() override;
    void OnResult() override;

    BOOL m_bWaiting = FALSE;
};
