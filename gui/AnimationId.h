// The preset animations every scene object can play by number (CObjectGL::RunAnimation).
#pragma once

typedef int AnimationId;

enum : AnimationId {
    ANIM_REST = 0, // back to rest at once
    ANIM_SWING_FIRST = 1,
    ANIM_SWING_LAST = 8,
    ANIM_TILT_FIRST = 9,
    ANIM_TILT_LAST = 12,
    ANIM_SLIDE_IN_FROM_LEFT = 20,
    ANIM_SLIDE_IN_FROM_TOP = 21,
    ANIM_SLIDE_IN_FROM_RIGHT = 22,
    ANIM_SLIDE_IN_FROM_BOTTOM = 23,
    ANIM_SLIDE_OUT_TO_LEFT = 24,
    ANIM_SLIDE_OUT_UP = 25,
    ANIM_SLIDE_OUT_TO_RIGHT = 26,
    ANIM_SLIDE_OUT_DOWN = 27,
    ANIM_ZOOM_INTO_RECT = 30,
    ANIM_ZOOM_RECT_TO_SCREEN = 31,
    ANIM_ZOOM_SETTLE_FROM_RECT = 32,
    ANIM_ZOOM_GROW_FROM_RECT = 33,
};
