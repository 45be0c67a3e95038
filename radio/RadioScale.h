// The radio page's tuning scale: 60 ticks 50 units apart sliding under a fixed pointer. An offset is
// in scale units (FM 10 kHz, AM 1 kHz); larger offsets are lower frequencies and a band's offsets are
// 0 or below. Converts between offsets and frequencies for the region's bands, follows a drag or a
// tap and moves the offset towards its target a frame at a time.
#pragma once

#include <cstddef>

#include "radio/RadioRegionBand.h"

class CRadioScale {
public:
    static constexpr int kTicks = 60;
    static constexpr int kZeroTick = 8; // the tick at offset 0
    static constexpr float kTickSpacing = 50.0f;
    static constexpr float kOverscroll = 100.0f;

    // The limits and steps of a region's bands; the offsets change only with the next Label.
    void SetBands(const RadioRegionBand& bands);
    // The band's offset limits and tick labels; bands other than 0 and 1 change nothing.
    bool Label(int band);
    // The number a tick is labelled with, -1 for none.
    int TickLabel(int tick) const;

    // The target is o within the band and 100 units past either end; the shown position o within
    // the band. Animated, the offset moves to the target frame by frame.
    void SetOffset(float o, bool animated);
    // The frequency at the shown position as the frequency label shows it ("%.2f" MHz, "%d" kHz);
    // false while no band is labelled.
    bool ShownText(WCHAR* text, size_t cch) const;
    // Moves the scale to a frequency of the band; false, changing nothing, when it is outside the band
    // or, unless forced, the frequency last put on the scale.
    bool SetFreq(DWORD freq, bool force);
    // The unsnapped frequency at the target within the band, kept as the band's last frequency; 0
    // while no band is labelled.
    DWORD ApplyFreq();
    // The target becomes the offset at once.
    void SnapToTarget();
    // One frame of the animation towards the target.
    void Animate();

    // A touch at window pixels x, y on a screen w × h. Down tells whether it began on the scale; Move
    // whether the scale moved; Up whether the scale's frequency is to be tuned.
    bool TouchDown(int x, int y, int w, int h, DWORD now);
    bool TouchMove(int x, DWORD now);
    bool TouchUp(int x, int w, DWORD now);

    int Band() const { return m_iBand; }
    float Start() const { return m_fStart; }
    float End() const { return m_fEnd; }
    float Offset() const { return m_fCurrent; }
    float Target() const { return m_fTarget; }
    bool Animating() const { return m_bAnimating; }
    bool Dragging() const { return m_bDragging; }
    DWORD FreqFM() const { return m_dwFreqFM; }
    DWORD FreqAM() const { return m_dwFreqAM; }

private:
    float Clamp(float o, float margin) const;
    int FMWhole() const { return static_cast<int>(m_dwFMMin / 1000000); }     // M
    int AMBase() const { return 100 * static_cast<int>(m_dwAMMin / 100000); } // B

    DWORD m_dwFMMin = 87500000, m_dwFMMax = 108000000, m_dwFMStep = 5;
    DWORD m_dwAMMin = 522000, m_dwAMMax = 1620000, m_dwAMStep = 9;
    DWORD m_dwFreqFM = 87500000, m_dwFreqAM = 522000;
    int m_iBand = -1;
    int m_iLabelBand = -1; // the band the tick labels are of; before the first Label the FM labels
    float m_fStart = -50.0f, m_fEnd = -2100.0f;
    float m_fShown = 0.0f, m_fCurrent = 0.0f, m_fTarget = 0.0f;
    bool m_bAnimating = false;
    // the touch
    bool m_bCandidate = false, m_bDragging = false;
    int m_iDownX = 0, m_iDownY = 0;
    float m_fDownOffset = 0.0f;
    DWORD m_dwDownTick = 0, m_dwMoveTick = 0;
};
