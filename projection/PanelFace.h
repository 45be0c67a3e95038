// Pieces the projection panels draw alike: a centred, caption-only text field and the fades in and out.
#pragma once

#include "gui/AnimationId.h"
#include "gui/ButtonGL.h"
#include "gui/PanelGL.h"

class CPanelFace {
public:
    // White, centred, no background, width × height at (0, y).
    static void InitCaptionField(CButtonGL& field, CTextGL* pText, int width, int height, float y);
    // From 0.1 to 1.0 when animated, else 1.0 at once.
    static void FadeIn(CPanelGL& panel, AnimationId idAnimation);
    // From 1.0 to 0, animated.
    static void FadeOut(CPanelGL& panel);
};
