// The navigation-updater launcher 0x190000: starts the updater, hands it the screen and returns to
// the settings' page 11 when it ends, or home when it only hides its window. The launcher's twin
// without speech, smart bars, projection, priorities and home tiles.
#pragma once

#include "PanelLauncher.h"

class CPanelNaviUpdate : public CPanelLauncher {
public:
    explicit CPanelNaviUpdate(BOOL bShowIcon);
    ~CPanelNaviUpdate() override;

    void Render() override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    BOOL IsAppRunning() const { return m_bAppRunning; }

private:
    void LaunchAppProc() override;
    void OnProgramEnded() override;
    BOOL LaunchApp();

    std::atomic<BOOL> m_bAppRunning{0};
};
