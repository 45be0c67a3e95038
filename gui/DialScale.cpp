/*
 * Converts linearly between a value range and an arc of angles, in both directions, and eases a
 * needle toward its target angle.
 */
#include "DialScale.h"

#include <cmath>
#include <numbers>

int CDialScale::Clamp(int value) const {
    if (value > m_iMaximum)
        return m_iMaximum;
    if (value < m_iMinimum)
        return m_iMinimum;
    return value;
}

// With the defaults, 50 in 0 to 100 is half of the 300-degree sweep from 240 to -60: 240 - 150 =
// 90, straight up.
float CDialScale::AngleOf(int value) const {
    if (m_iMaximum == m_iMinimum)
        return m_fStart;
    const float share = static_cast<float>(value - m_iMinimum) / static_cast<float>(m_iMaximum - m_iMinimum);
    return m_fStart - share * (m_fStart - m_fEnd);
}

float CDialScale::TouchAngle(int dx, int dy) {
    double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    float f = static_cast<float>(a);
    // atan2 puts this quadrant between -180 and -90; a full turn more makes (-1, -1) 225 instead
    // of -135.
    if (dx < 0 && dy < 0)
        f += 2.0f * std::numbers::pi_v<float>;
    return f * 180.0f / std::numbers::pi_v<float>;
}

BOOL CDialScale::ValueAt(int dx, int dy, int* pValue) const {
    const float sweep = m_fStart - m_fEnd;
    if (sweep == 0.0f)
        return FALSE;
    const float s = TouchAngle(dx, dy);
    if (!(s < m_fStart + kTouchMarginDegrees && s >= m_fEnd - kTouchMarginDegrees))
        return FALSE;
    // A touch in the margin leaves the range: 245 with the defaults gives -1.67, cut to -1, so the
    // caller needs Clamp.
    const float v =
        static_cast<float>(m_iMinimum) + (m_fStart - s) / sweep * static_cast<float>(m_iMaximum - m_iMinimum);
    *pValue = static_cast<int>(v);
    return TRUE;
}

float CDialScale::Approach(float needle, float target, BOOL* pMoving) {
    if (std::fabs(static_cast<double>(needle) - static_cast<double>(target)) > kSnapDegrees) {
        *pMoving = TRUE;
        return needle + (target - needle) / static_cast<float>(kSmoothingDivisor);
    }
    *pMoving = FALSE;
    return target;
}
