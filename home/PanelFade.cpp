/*
 * Shared enter, quit and return steps that panels call from their own overrides. Each fade runs
 * the base-class step first and then sets a start alpha at once, followed by an animated target.
 */
#include "PanelFade.h"

#include "shell/PageRequests.h"

void CPanelFade::EnterFadeIn(CPanelGL* pPanel, int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    // The qualified call skips virtual dispatch; a plain call would re-enter the override that
    // called this, without end.
    pPanel->CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    if (idAnimation != 0) {
        pPanel->SetAlpha(0.1f, FALSE);
        pPanel->SetAlpha(1.0f, TRUE);
    } else {
        pPanel->SetAlpha(1.0f, FALSE);
    }
}

void CPanelFade::EnterAlwaysFadeIn(CPanelGL* pPanel, int iParam, AnimationId idAnimation,
                                   CObjectGL* pZoomTarget) {
    pPanel->CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    pPanel->SetAlpha(0.1f, FALSE);
    pPanel->SetAlpha(1.0f, TRUE);
}

void CPanelFade::QuitFadeOut(CPanelGL* pPanel, int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    pPanel->CPanelGL::OnQuitPanel(iParam, idAnimation, pZoomTarget);
    pPanel->SetAlpha(1.0f, FALSE);
    pPanel->SetAlpha(0.0f, TRUE);
}

void CPanelFade::ReturnToPrevious(const CPanelGL* pPanel, int animationType) {
    PanelId prev = pPanel->GetPrevPanel();
    SwitchPage(static_cast<int>(GET_PANEL_CLASS_ID(prev)), static_cast<int>(GET_PANEL_INDEX(prev)),
               animationType, 0, nullptr, 0);
}

void CPanelFade::ToPanel(int idControl, int wMsg, int wPara, LPARAM lpPara, void* pContext) {
    // The context must point to the CPanelGL part of the panel, as a cast from void* adjusts
    // nothing.
    if (pContext)
        static_cast<CPanelGL*>(pContext)->HandleControlMSG(idControl, wMsg, wPara, lpPara);
}
