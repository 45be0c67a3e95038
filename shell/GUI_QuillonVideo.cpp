// The controller's part in the external video input: the MHL driver's notifications reach the MHL
// panel, which drives the video window.
#include "GUI_Quillon.h"
#include "projection/PanelMHL.h"

void CGUI_Quillon::OnMHLNotify(WPARAM wParam) {
    if (auto* mhl = PanelOf<CPanelMHL>(0x80000))
        mhl->OnMHLNotify(wParam);
}
