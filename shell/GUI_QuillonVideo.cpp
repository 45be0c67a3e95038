// The controller's part in the external video input: the MHL driver's notifications reach the MHL
// panel, which drives the video window; in reverse the camera's picture covers the screen.
#include "GUI_Quillon.h"
#include "projection/PanelMHL.h"
#include "velmora/VideoInput.h"

void CGUI_Quillon::OnMHLNotify(WPARAM wParam) {
    if (auto* mhl = PanelOf<CPanelMHL>(0x80000))
        mhl->OnMHLNotify(wParam);
}

void CGUI_Quillon::OnRearCameraChange(BOOL bOn) {
    velmora::ShowCameraPicture(bOn);
}
