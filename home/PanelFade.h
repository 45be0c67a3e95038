// The standard entry and quit of the shell's small panels: a fade in from 0.1 (at once when entered
// without an animation) and a fade out to 0. Also the way back to the panel a panel was entered from,
// and the callback that hands a panel's controls' notifications to it.
#pragma once

#include "gui/PanelGL.h"

class CPanelFade {
public:
    static void EnterFadeIn(CPanelGL* pPanel, int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget);
    // Always fades in, whatever the animation.
    static void EnterAlwaysFadeIn(CPanelGL* pPanel, int iParam, AnimationId idAnimation,
                                  CObjectGL* pZoomTarget);
    static void QuitFadeOut(CPanelGL* pPanel, int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget);
    // The notify callback of a panel's own controls: the notification goes to the panel (the context)'s
    // HandleControlMSG.
    static void ToPanel(int idControl, int wMsg, int wPara, LPARAM lpPara, void* pContext);
    // Requests the previous panel the controller recorded on entry.
    static void ReturnToPrevious(const CPanelGL* pPanel, int animationType);
};
