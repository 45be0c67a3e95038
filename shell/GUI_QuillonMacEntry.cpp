// MAC-entry mode: while the CarPlay adapter waits for the unit's MAC address the keypad is the screen.
#include "factory/PanelSetMAC.h"
#include "GUI_Quillon.h"

namespace {

constexpr DWORD kMacEntryFrameMs = 100;

} // namespace

// Looks the panel up again after creating it, so the result is still null if creation failed, and
// RenderMacEntry tests for that.
CPanelGL* CGUI_Quillon::MacEntryPanel() {
    if (!FindPanel(CPanelSetMAC::kPanelId))
        CreatePanel(CPanelSetMAC::kPanelId);
    return FindPanel(CPanelSetMAC::kPanelId);
}

BOOL CGUI_Quillon::RenderMacEntry() {
    if (!m_bMacEntryMode) {
        // Leaving the mode clears the flag, so the next time it is entered OnEnterPanel runs
        // again, once, before the first frame.
        m_bMacPanelEntered = 0;
        return FALSE;
    }
    CPanelGL* panel = MacEntryPanel();
    if (!panel)
        return FALSE;
    if (!m_bMacPanelEntered) {
        m_bMacPanelEntered = 1;
        panel->OnEnterPanel(0, static_cast<AnimationId>(0), nullptr);
    }
    glClear(GL_COLOR_BUFFER_BIT);
    LoadPanelPlane();
    panel->Render();
    if (m_bSwapEnabled)
        SwapBuffers();
    SetFrameTimeout(static_cast<int>(kMacEntryFrameMs));
    return TRUE;
}

BOOL CGUI_Quillon::RouteMacEntryTouch(int kind, const TouchPoint& pt) {
    if (!m_bMacEntryMode)
        return FALSE;
    // Only looks the panel up and does not build it. Until RenderMacEntry has built it, touches
    // are swallowed, because TRUE is returned either way.
    CPanelGL* panel = FindPanel(CPanelSetMAC::kPanelId);
    if (!panel)
        return TRUE;
    if (kind == 0)
        panel->OnTouchDown(&pt);
    else if (kind == 1)
        panel->OnTouchUp(&pt);
    else
        panel->OnTouchMove(&pt);
    return TRUE;
}
