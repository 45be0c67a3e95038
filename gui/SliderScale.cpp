#include "SliderScale.h"

#include <algorithm>

void CSliderScale::SetRange(int minimum, int maximum) {
    m_iMinimum = minimum;
    m_iMaximum = maximum > minimum ? maximum : minimum + 1;
}

int CSliderScale::Clamp(int value) const {
    return std::clamp(value, m_iMinimum, m_iMaximum);
}

int CSliderScale::ThumbOffset(int orientation, int value, int trackLength, const Thumb& thumb,
                              BOOL switchMode) const {
    const int range = GetSpan();
    if (switchMode && orientation == kFromLeft)
        return value * (trackLength - thumb.nativeLength) / range +
               (thumb.nativeLength / 2 - trackLength / 2);
    // The left and bottom forms count from 0; the centred ones from the minimum.
    const int steps = IsCentred(orientation) ? value - m_iMinimum : value;
    if (thumb.ratioSet)
        return steps * (trackLength - thumb.length) / range + (thumb.scaledLength / 2 - trackLength / 2);
    return steps * trackLength / range - trackLength / 2;
}

int CSliderScale::ValueAt(int orientation, BOOL plain, const TouchPoint& pt, const RECT& rcScreen, int width,
                          int height, int thumbLength) const {
    const BOOL vertical = IsVertical(orientation);
    const int length = vertical ? height : width;
    if (length <= 0)
        return m_iMinimum;
    // A thumb as long as the track leaves nothing to slide along: the whole track maps instead.
    const int free = length - thumbLength;
    const BOOL whole = plain || free <= 0;
    float along;
    switch (orientation) {
    case kHorizontalCentre:
        along = static_cast<float>(pt.x - width / 2 - rcScreen.left);
        break;
    case kFromBottom:
        along = static_cast<float>(rcScreen.bottom - (whole ? 0 : thumbLength / 2) - pt.y);
        break;
    case kVerticalCentre:
        along = static_cast<float>(rcScreen.bottom - height / 2 - pt.y);
        break;
    default: // from the left, as the thumb is placed for any other form
        along = static_cast<float>(pt.x - rcScreen.left - (whole ? 0 : thumbLength / 2));
        break;
    }
    const float v = along * static_cast<float>(GetSpan()) / static_cast<float>(whole ? length : free);
    // Clamped before it becomes an int, so a touch far off the track cannot overflow.
    if (v >= static_cast<float>(m_iMaximum))
        return m_iMaximum;
    if (v <= static_cast<float>(m_iMinimum))
        return m_iMinimum;
    return RoundValue(v);
}

int CSliderScale::RoundValue(float v) {
    const int whole = static_cast<int>(v);
    return v - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole;
}
