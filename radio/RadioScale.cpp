/*
 * Maps tuner frequencies to the offset of a sliding scale and back; one unit is 10 kHz on FM and 1
 * kHz on AM. Offsets fall as the frequency rises, so m_fStart is the larger limit. SetBands and
 * then Label must run first, since Label turns the band limits into the offset limits that
 * clamping uses. SetFreq and touches set the target, Animate moves the current offset toward it,
 * ShownText formats the shown one and ApplyFreq turns the target back into Hz.
 */
#include "RadioScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "windebug.h"

void CRadioScale::SetBands(const RadioRegionBand& bands) {
    m_dwFMMin = bands.dwFMMin;
    m_dwFMMax = bands.dwFMMax;
    m_dwFMStep = bands.dwFMStep;
    m_dwAMMin = bands.dwAMMin;
    m_dwAMMax = bands.dwAMMax;
    m_dwAMStep = bands.dwAMStep;
}

bool CRadioScale::Label(int band) {
    if (band == 0) {
        // For 87.5 to 108 MHz, min is 8750 and max 10800, so the offsets run from -50 to -2100,
        // counted from the whole MHz at or below the lower limit.
        int min = static_cast<int>(m_dwFMMin / 10000), max = static_cast<int>(m_dwFMMax / 10000);
        m_fStart = static_cast<float>(-(min % 100));
        m_fEnd = static_cast<float>(min - max - min % 100);
    } else if (band == 1) {
        m_fStart = static_cast<float>(-static_cast<int>(m_dwAMMin / 1000 % 100));
        m_fEnd = m_fStart - static_cast<float>((m_dwAMMax - m_dwAMMin) / 1000);
    } else {
        return false;
    }
    m_iBand = band;
    m_iLabelBand = band;
    return true;
}

int CRadioScale::TickLabel(int tick) const {
    if (tick % 2 || tick < 8 || tick >= kTicks)
        return -1;
    if (m_iLabelBand == 1) {
        int last = 2 * static_cast<int>((m_dwAMMax - m_dwAMMin) / 100000) + 13;
        return tick < last ? AMBase() + (tick - 7) / 2 * 100 : -1;
    }
    if (m_iLabelBand == 0) {
        // Doubling before dividing keeps a half MHz: a span of 20.5 MHz gives 41, and adding 12
        // makes 53.
        int last = 2 * static_cast<int>(m_dwFMMax - m_dwFMMin) / 1000000 + 12;
        return tick < last ? FMWhole() + (tick - 7) / 2 : -1;
    }
    return tick <= 51 ? 87 + (tick - 7) / 2 : -1; // until the first band is known
}

float CRadioScale::Clamp(float o, float margin) const {
    return std::clamp(o, m_fEnd - margin, m_fStart + margin);
}

void CRadioScale::SetOffset(float o, bool animated) {
    float target = Clamp(o, kOverscroll);
    // The text stays within the band even while the target is overscrolled.
    m_fShown = Clamp(o, 0.0f);
    m_fTarget = target;
    if (animated)
        m_bAnimating = true;
    else
        m_fCurrent = target;
}

bool CRadioScale::ShownText(WCHAR* text, size_t cch) const {
    if (m_iBand == 0) {
        float b = static_cast<float>(100 * FMWhole()) - static_cast<float>(m_dwFMMin / 10000);
        int s = static_cast<int>(m_dwFMStep);
        // Counts whole steps from the band's lower edge. For 87.5 MHz, step 10 and offset -150, b
        // is -50 and q is -10, which reads 88.50 if FMWhole is 87.
        int q = static_cast<int>(std::trunc(m_fShown - b)) / s;
        double mhz = FMWhole() - (s * q + static_cast<int>(std::trunc(b))) / 100.0;
        swprintf(text, cch, u"%.2f", mhz);
        return true;
    }
    if (m_iBand == 1) {
        int s = static_cast<int>(m_dwAMStep);
        int q = static_cast<int>(std::trunc(m_fShown - static_cast<float>(AMBase()))) / s;
        swprintf(text, cch, u"%d", -(s * q));
        return true;
    }
    return false;
}

bool CRadioScale::SetFreq(DWORD freq, bool force) {
    if (m_iBand == 0) {
        if (freq < m_dwFMMin || freq > m_dwFMMax || (freq == m_dwFreqFM && !force))
            return false;
        m_dwFreqFM = freq;
        SetOffset(static_cast<float>(100 * FMWhole() - static_cast<int>(freq / 10000)), true);
        return true;
    }
    if (m_iBand == 1) {
        if (freq < m_dwAMMin || freq > m_dwAMMax || (freq == m_dwFreqAM && !force))
            return false;
        m_dwFreqAM = freq;
        SetOffset(static_cast<float>(-(static_cast<int>(freq / 1000) - AMBase())), true);
        return true;
    }
    return false;
}

// M MHz less the offset in 10 kHz (B kHz less it in kHz), worked in whole Hz so that an offset on a
// step gives the step's frequency exactly.
DWORD CRadioScale::ApplyFreq() {
    double v = Clamp(m_fTarget, 0.0f);
    if (m_iBand == 0) {
        m_dwFreqFM = static_cast<DWORD>(FMWhole() * 1000000.0 - v * 10000.0);
        NKDbgPrintfW(u"MSG:RADIO:RadioMain:ApplyCurrentScaleFreq m_dwFreqFM[%d]\r\n",
                     static_cast<int>(m_dwFreqFM));
        return m_dwFreqFM;
    }
    if (m_iBand == 1) {
        m_dwFreqAM = static_cast<DWORD>((AMBase() - v) * 1000.0);
        NKDbgPrintfW(u"MSG:RADIO:RadioMain:ApplyCurrentScaleFreq m_dwFreqAM[%d]\r\n",
                     static_cast<int>(m_dwFreqAM));
        return m_dwFreqAM;
    }
    return 0;
}

void CRadioScale::SnapToTarget() {
    m_fCurrent = m_fTarget;
    m_bAnimating = false;
}

void CRadioScale::Animate() {
    float gap = m_fTarget - m_fCurrent;
    if (std::fabs(gap) <= 0.5f) {
        m_fCurrent = m_fTarget;
        m_bAnimating = false;
        return;
    }
    // A sixth of the gap per call, held between 0.5 and 40: a gap of 300 moves 40, one of 60 moves
    // 10. As the gap here exceeds 0.5, the smallest step cannot overshoot.
    float step = gap / 6.0f;
    if (std::fabs(step) > 40.0f)
        step = std::copysign(40.0f, step);
    else if (std::fabs(step) < 0.5f)
        step = std::copysign(0.5f, step);
    m_fCurrent += step;
}

bool CRadioScale::TouchDown(int x, int y, int w, int h, DWORD now) {
    m_bDragging = false;
    m_iDownX = x;
    m_iDownY = y;
    m_fDownOffset = m_fCurrent;
    m_dwDownTick = now;
    m_bCandidate = y > h - 120 && x > 220 && x < w - 220;
    return m_bCandidate;
}

bool CRadioScale::TouchMove(int x, DWORD now) {
    if (!m_bCandidate)
        return false;
    // Up to 30 pixels within the first 200 ms still counts as a tap; once dragging, this test is
    // passed over.
    if (!m_bDragging && now - m_dwDownTick < 200 && std::abs(x - m_iDownX) <= 30)
        return false;
    m_bDragging = true;
    m_dwMoveTick = now;
    SetOffset(m_fDownOffset + static_cast<float>(x - m_iDownX), true);
    return true;
}

bool CRadioScale::TouchUp(int x, int w, DWORD now) {
    if (!m_bCandidate)
        return false;
    if (m_bDragging) {
        // Brings a drag that ended in the overscroll back to the band's edge.
        SetOffset(Clamp(m_fTarget, 0.0f), true);
    } else if (now - m_dwMoveTick > 500) {
        // Brings the tapped spot to the middle: a tap 100 pixels right of it lowers the offset by
        // 100. Past either end the scale wraps to the other.
        float t = m_fDownOffset - static_cast<float>(x - w / 2);
        if (t > m_fStart)
            t = m_fEnd;
        else if (t < m_fEnd)
            t = m_fStart;
        SetOffset(t, true);
    }
    m_bCandidate = false;
    m_bDragging = false;
    return true;
}
