/*
 * Computes the keyframes of the preset animations. Build picks one of four builders by the id's
 * range; the builder fills out from index 0 and returns how many keyframes it wrote. Swings and
 * tilts turn the object along a circle from or to its resting angle, while slides and zooms move
 * it along an eased path. The resting position in the input is not added by any builder, so
 * translations are offsets from 0.
 */
#include "AnimationPreset.h"

#include <algorithm>
#include <cmath>

#include "ObjectGL.h"

namespace {

constexpr double kRadiansPerDegree = 0.017453292;
constexpr int kSwingFrames = 10;
constexpr int kSlideFrames = 15;

// Takes over the resting scale alone. Rotation and translation stay at TransformGL's defaults, so
// swings and tilts add the resting rotation themselves.
TransformGL Keyframe(const TransformGL& rest) {
    TransformGL tf;
    tf.fScaleX = rest.fScaleX;
    tf.fScaleY = rest.fScaleY;
    tf.fScaleZ = rest.fScaleZ;
    return tf;
}

// Ease-out from 0 to 14 over the fifteen slide and zoom frames.
float Ease(int i) {
    // Fast first, then slowing: frame 0 gives 14 - 196/14 = 0, frame 7 gives 14 - 49/14 = 10.5,
    // frame 14 gives 14. Half the frames thus cover three quarters of the way.
    const float kOneFourteenth = 1.0f / 14.0f;
    float d = static_cast<float>(i - 14);
    return 14.0f - d * d * kOneFourteenth;
}

} // namespace

TransformGL* CAnimationPreset::SharedBuffer() {
    // The next path built here overwrites the last one, so a path must be copied out before
    // another is built.
    static TransformGL buffer[kBufferSize];
    return buffer;
}

int CAnimationPreset::Build(int id, const Input& in, TransformGL* out) {
    if (id >= 1 && id <= 8)
        return BuildSwing(id, in, out);
    if (id >= 9 && id <= 12)
        return BuildTilt(id, in, out);
    if (id >= 20 && id <= 27)
        return BuildSlide(id, in, out);
    if (id >= 30 && id <= 33)
        return BuildZoom(id, in, out);
    // Reached by 0 and by the gaps 13 to 19, 28 and 29. A tilt without frames answers 0 instead,
    // so a caller has to expect both.
    return -1;
}

int CAnimationPreset::BuildSwing(int id, const Input& in, TransformGL* out) {
    const double r = CObjectGL::GetScreenW() / 2;
    for (int k = 0; k < kSwingFrames; ++k) {
        double theta = 0;
        // Ids four apart share their angles: 1 and 5 run from -90 to 0, 2 and 6 from 0 to 90, 3
        // and 7 from 90 to 0, 4 and 8 from 0 to -90. Ten frames of 10 degrees hit both ends
        // exactly.
        switch ((id - 1) % 4) {
        case 0:
            theta = -90 + 10 * k;
            break;
        case 1:
            theta = 10 * k;
            break;
        case 2:
            theta = 90 - 10 * k;
            break;
        default:
            theta = -10 * k;
            break;
        }
        double c = std::cos(theta * kRadiansPerDegree);
        double s = std::sin(theta * kRadiansPerDegree);
        TransformGL tf = Keyframe(in.tfRest);
        tf.fRotateX = in.tfRest.fRotateX;
        tf.fRotateY = static_cast<float>(in.tfRest.fRotateY + theta);
        tf.fRotateZ = in.tfRest.fRotateZ;
        // 1-4 swing about the left edge of the circle, 5-8 about the right.
        tf.fTranslateX = static_cast<float>(id <= 4 ? r * c - r : r - r * c);
        // Both offsets are 0 at angle 0. On a screen 800 wide, id 1 starts at -90 degrees with x
        // -400 and z 400.
        tf.fTranslateZ = static_cast<float>(id <= 4 ? -r * s : r * s);
        out[k] = tf;
    }
    return kSwingFrames;
}

int CAnimationPreset::BuildTilt(int id, const Input& in, TransformGL* out) {
    // One keyframe per frame of the object's frame count, but never past the shared buffer.
    const int n = std::min(in.nFrameCount, kBufferSize);
    // Must come before the division by n below.
    if (n < 1)
        return 0;
    const double r = CObjectGL::GetScreenH() / 2;
    // The last frame is n - 1, so the turn stops one step short of 50 degrees: with n = 10 the
    // step is 5 and the largest angle 45.
    const double a = 50.0 / n;
    for (int k = 0; k < n; ++k) {
        double phi = 0;
        switch (id) {
        case 9:
            phi = (k + 1 - n) * a;
            break;
        case 10:
            phi = k * a;
            break;
        case 11:
            phi = (n - 1) * a - k * a;
            break;
        default:
            phi = -k * a;
            break;
        }
        double c = std::cos(phi * kRadiansPerDegree);
        double s = std::sin(phi * kRadiansPerDegree);
        TransformGL tf = Keyframe(in.tfRest);
        tf.fRotateX = static_cast<float>(id == 11 ? in.tfRest.fRotateX - phi : in.tfRest.fRotateX + phi);
        tf.fRotateY = in.tfRest.fRotateY;
        tf.fRotateZ = in.tfRest.fRotateZ;
        // At angle 0 the y and z offsets vanish, so 9 and 11 end at offset 0, and 10 and 12 start
        // from it.
        tf.fTranslateY = static_cast<float>(r - r * c);
        tf.fTranslateZ = static_cast<float>(id == 11 ? r * s : -r * s);
        out[k] = tf;
    }
    return n;
}

int CAnimationPreset::BuildSlide(int id, const Input& in, TransformGL* out) {
    const float w = static_cast<float>(CObjectGL::GetScreenW());
    const float h = static_cast<float>(CObjectGL::GetScreenH());
    const float kOneFourteenth = 1.0f / 14.0f;
    for (int i = 0; i < kSlideFrames; ++i) {
        float f = Ease(i) * kOneFourteenth;
        TransformGL tf = Keyframe(in.tfRest);
        // 20 to 23 start a full screen away and end at 0, 24 to 27 do the reverse. For id 20 and a
        // width of 800, x is -800 at frame 0, -200 at frame 7 and 0 at frame 14.
        switch (id) {
        case 20:
            tf.fTranslateX = f * w - w;
            break;
        case 21:
            tf.fTranslateY = h - f * h;
            break;
        case 22:
            tf.fTranslateX = w - f * w;
            break;
        case 23:
            tf.fTranslateY = f * h - h;
            break;
        case 24:
            tf.fTranslateX = -f * w;
            break;
        case 25:
            tf.fTranslateY = f * h;
            break;
        case 26:
            tf.fTranslateX = f * w;
            break;
        default:
            tf.fTranslateY = -f * h;
            break;
        }
        out[i] = tf;
    }
    return kSlideFrames;
}

int CAnimationPreset::BuildZoom(int id, const Input& in, TransformGL* out) {
    const int iw = CObjectGL::GetScreenW();
    const int ih = CObjectGL::GetScreenH();
    RECT rc = in.rcZoom;
    if (!in.bHasZoomRect) {
        // The centre quarter of the screen.
        rc.left = 3 * iw / 8;
        rc.top = 3 * ih / 8;
        rc.right = 5 * iw / 8;
        rc.bottom = 5 * ih / 8;
    }
    // The floor of 64 keeps the divisions by w and h below away from zero, even for an empty or
    // reversed rectangle, and limits the enlargement.
    const float w = static_cast<float>(std::max(static_cast<int>(rc.right - rc.left), 64));
    const float h = static_cast<float>(std::max(static_cast<int>(rc.bottom - rc.top), 64));
    // The rectangle's centre from the screen's, y upwards.
    const float o = static_cast<float>((rc.left + rc.right) / 2 - iw / 2);
    const float t = static_cast<float>(ih / 2 - (rc.top + rc.bottom) / 2);
    const float W = static_cast<float>(iw);
    const float H = static_cast<float>(ih);
    for (int i = 0; i < kSlideFrames; ++i) {
        const float p = Ease(i) / 14.0f;
        TransformGL tf; // rotation 0, scale z 1, translation z 0
        switch (id) {
        case 30:
            // Shrinks from the full screen onto the rectangle: for 200 out of 800 the x scale runs
            // from 1 to 0.25 while the centre moves to (o, t).
            tf.fScaleX = 1.0f - (1.0f - w / W) * p;
            tf.fScaleY = 1.0f - (1.0f - h / H) * p;
            tf.fTranslateX = o * p;
            tf.fTranslateY = t * p;
            break;
        case 31:
            // Enlarges until the rectangle fills the screen. Scaling by W / w carries its centre
            // from o to o * W / w, so the translation takes that amount back and the centre ends
            // at 0.
            tf.fScaleX = 1.0f + (W / w - 1.0f) * p;
            tf.fScaleY = 1.0f + (H / h - 1.0f) * p;
            tf.fTranslateX = -(W / w) * o * p;
            tf.fTranslateY = -(H / h) * t * p;
            break;
        case 32: {
            // Starts where the rectangle fills the screen's width and settles at scale 1, offset
            // 0. One factor, from the widths, serves both axes and keeps the proportions.
            const float g = W / w;
            tf.fScaleX = tf.fScaleY = g - (g - 1.0f) * p;
            tf.fTranslateX = -(o - o * p) * g;
            tf.fTranslateY = -(t - t * p) * g;
            break;
        }
        default: {
            // Starts at the rectangle's width, centred on it, and grows to scale 1 at offset 0,
            // again with the width's factor for both axes.
            const float e = w / W;
            tf.fScaleX = tf.fScaleY = e + (1.0f - e) * p;
            tf.fTranslateX = o - o * p;
            tf.fTranslateY = t - t * p;
            break;
        }
        }
        out[i] = tf;
    }
    return kSlideFrames;
}
