// A slider's arithmetic along its track: its range, where the thumb sits for a value and which
// value a touch point means. Positions are offsets from the slider's centre (y up for vertical
// sliders); touch points are screen pixels (y down).
#pragma once

#include "TouchPoint.h"
#include "windows.h"

class CSliderScale {
public:
    enum Orientation {
        kFromLeft = 0,
        kHorizontalCentre = 1,
        kFromBottom = 2,
        kVerticalCentre = 3,
    };

    static BOOL IsVertical(int orientation) {
        return orientation == kFromBottom || orientation == kVerticalCentre;
    }
    static BOOL IsCentred(int orientation) {
        return orientation == kHorizontalCentre || orientation == kVerticalCentre;
    }

    // An empty or reversed range becomes one step wide.
    void SetRange(int minimum, int maximum);
    int GetMinimum() const { return m_iMinimum; }
    int GetMaximum() const { return m_iMaximum; }
    int GetSpan() const { return m_iMaximum - m_iMinimum; }
    int Clamp(int value) const;

    // The thumb along the track: its length with its scale (truncated), the same rounded, and
    // without the scale.
    struct Thumb {
        int length = 0;
        int scaledLength = 0;
        int nativeLength = 0;
        BOOL ratioSet = FALSE;
    };
    // Offset of the thumb's centre for a value already in range; trackLength is W or H by orientation.
    int ThumbOffset(int orientation, int value, int trackLength, const Thumb& thumb, BOOL switchMode) const;

    // The value a touch means, clamped to the range. plain: the track has a texture and the thumb a
    // picture, so the whole track length maps to the range.
    int ValueAt(int orientation, BOOL plain, const TouchPoint& pt, const RECT& rcScreen, int width,
                int height, int thumbLength) const;

    // Integer part, plus one when the fraction left is at least one half.
    static int RoundValue(float v);

private:
    int m_iMinimum = 0;
    int m_iMaximum = 100;
};
