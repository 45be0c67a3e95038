// The standard entry and quit of the shell's small panels: a fade in from 0.1 (at once when entered
// without an animation) and a fade out to 0. Also the way back to the panel a panel was entered from.
#pragma once

#include "gui/PanelGL.h"

class CPanelFade {
public:
    static void EnterFadeIn(CPanelGL* pPanel, int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget);
    // Always fades in, whatever the animation.
    static void EnterAlwaysFadeIn(CPanelGL* pPanel, int iParam, AnimationId idAnimation,
                                  CObjectGL* pZoomTarget);
    static void QuitFadeOut(CPanelGL* pPanel, int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget);
    // Requests the previous panel the controller recorded on entry.
    static void ReturnToPrevious(const CPanelGL* pPanel, int animationType);
};
