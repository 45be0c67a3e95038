// The now-playing indicator beside the playing row: five bars that take new random heights twice a
// second and glide to them, clickable with a generous touch margin.
#pragma once

#include <random>

#include "gui/ControlGL.h"

class CSpectrumBarsGL : public CControlGL {
public:
    static constexpr int kBars = 5;
    static constexpr int kWidth = 52;
    static constexpr int kHeight = 36;
    static constexpr DWORD kTargetMs = 500;

    CSpectrumBarsGL();

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CControlGL* pParent, CTexManagerGL* pTexManager, CTextGL* pText);
#pragma GCC diagnostic pop
    // The screen rectangle grown by 20 px left and right and 30 px above and below.
    BOOL HitTest(const TouchPoint* pt) override;
    void Render() override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint*) override {
        return FALSE;
    }
    BOOL OnMessage(void*) override {
        return FALSE;
    }

    // One frame's glide of every bar towards its target: within 6 px it takes the target, else it
    // moves a fifth of the way.
    void StepBars();
    static int Glide(int height, int target);

    int GetBarHeight(int i) const {
        return m_iHeight[i];
    }
    int GetBarTarget(int i) const {
        return m_iTarget[i];
    }
    void SetBar(int i, int height, int target) {
        m_iHeight[i] = height;
        m_iTarget[i] = target;
    }
    BOOL IsPressed() const {
        return m_bPressed;
    }

private:
    void NewTargets(DWORD now);

    int m_iHeight[kBars] = {};
    int m_iTarget[kBars] = {};
    BOOL m_bPressed = FALSE;
    TouchPoint m_ptDown;
    BOOL m_bTargetsSet = FALSE;
    DWORD m_dwTargetTick = 0;
    std::minstd_rand m_random;
};
