// A dial gauge's arithmetic: the needle angle of a value, the value a touch on the dial means and
// the needle's smooth approach. Angles are degrees about z, counter-clockwise positive, 0 pointing
// right; offsets are from the dial's centre with y up.
#pragma once

#include "windows.h"

class CDialScale {
public:
    // The needle covers this share of the way left per drawn frame, and snaps when this close.
    static constexpr int kSmoothingDivisor = 5;
    static constexpr double kSnapDegrees = 0.1;
    // The arc that accepts touches reaches this far beyond each end.
    static constexpr float kTouchMarginDegrees = 10.0f;

    void SetRange(int minimum, int maximum) {
        m_iMinimum = minimum;
        m_iMaximum = maximum;
    }
    void SetAngles(float startAngle, float endAngle) {
        m_fStart = startAngle;
        m_fEnd = endAngle;
    }
    int GetMinimum() const { return m_iMinimum; }
    int GetMaximum() const { return m_iMaximum; }
    float GetStartAngle() const { return m_fStart; }
    float GetEndAngle() const { return m_fEnd; }

    int Clamp(int value) const;
    // A range without width shows every value at the start angle.
    float AngleOf(int value) const;
    // FALSE when the touch lies outside the widened arc (or the dial has no sweep); else the value
    // there, not yet clamped.
    BOOL ValueAt(int dx, int dy, int* pValue) const;
    // Touch angle in degrees, from -90 to 270 so that the gap at the bottom is not split.
    static float TouchAngle(int dx, int dy);
    // One frame of the needle's way to the target; *pMoving says whether it is still on its way.
    static float Approach(float needle, float target, BOOL* pMoving);

private:
    int m_iMinimum = 0;
    int m_iMaximum = 100;
    float m_fStart = 240.0f;
    float m_fEnd = -60.0f;
};
