// One transform of a scene object, and one keyframe of an animation path.
#pragma once

struct TransformGL {
    float fScaleX = 1.0f;
    float fScaleY = 1.0f;
    float fScaleZ = 1.0f;
    float fRotateX = 0.0f; // degrees
    float fRotateY = 0.0f;
    float fRotateZ = 0.0f;
    float fTranslateX = 0.0f;
    float fTranslateY = 0.0f;
    float fTranslateZ = 0.0f;

    // The nine members in their stored order, for code that treats them alike.
    static constexpr int kMemberCount = 9;
    float& Member(int i);
    float Member(int i) const { return const_cast<TransformGL*>(this)->Member(i); }
};

static_assert(sizeof(TransformGL) == 36, "a keyframe is nine 32-bit floats");

inline float& TransformGL::Member(int i) {
    switch (i) {
    case 0:
        return fScaleX;
    case 1:
        return fScaleY;
    case 2:
        return fScaleZ;
    case 3:
        return fRotateX;
    case 4:
        return fRotateY;
    case 5:
        return fRotateZ;
    case 6:
        return fTranslateX;
    case 7:
        return fTranslateY;
    default:
        return fTranslateZ;
    }
}
