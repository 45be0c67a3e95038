/*
 * Fades a page through SetAlpha, whose second argument picks between a jump and a fade, after the
 * base class has handled the event.
 */
#include "PanelVehicleSubpage.h"

void CPanelVehicleSubpage::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    // Set at once, so the fade starts from 0.1 whatever opacity the last quit left.
    SetAlpha(0.1f, FALSE);
    SetAlpha(1.0f, TRUE);
}

void CPanelVehicleSubpage::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnQuitPanel(iParam, idAnimation, pZoomTarget);
    SetAlpha(0.0f, TRUE);
}
