// The keyframe paths of the preset animations: swings, tilts, page slides and zooms.
#pragma once

#include "TransformGL.h"
#include "windows.h"

class CAnimationPreset {
public:
    // Every path is built into one buffer of this many keyframes before an object copies it.
    static constexpr int kBufferSize = 128;

    struct Input {
        TransformGL tfRest;   // resting scale, home rotation, resting position
        int nFrameCount = 15; // keyframes of the tilts
        BOOL bHasZoomRect = FALSE;
        RECT rcZoom = {}; // screen rectangle the zooms aim at
    };

    // The shared buffer (GUI thread only).
    static TransformGL* SharedBuffer();
    // Writes the path of a preset into out (kBufferSize entries) and answers its length; -1 for an id
    // that has no path.
    static int Build(int animationId, const Input& in, TransformGL* out);

private:
    static int BuildSwing(int id, const Input& in, TransformGL* out);
    static int BuildTilt(int id, const Input& in, TransformGL* out);
    static int BuildSlide(int id, const Input& in, TransformGL* out);
    static int BuildZoom(int id, const Input& in, TransformGL* out);
};
