// A circular gauge: a dial picture and a needle picture (drawn pointing right) that turns about the
// dial's centre to an integer value, smoothly, one step per drawn frame. A touch or drag on the dial
// sets the value.
#pragma once

#include "ControlGL.h"
#include "DialScale.h"
#include "ImageGL.h"

// The record CDialGaugeGL::Initialize reads.
struct DialGaugeStyle {
    int idDialTexture;
    int idNeedleTexture;
    float fStartAngle; // degrees at the minimum
    float fEndAngle;   // degrees at the maximum
};

class CDialGaugeGL : public CControlGL {
public:
    CDialGaugeGL();
    ~CDialGaugeGL() override;

    BOOL IsReady() override;
    // Dial and needle follow, so that their touch areas lie where they are drawn.
    void SetPos(float x, float y, float z, BOOL bAnimated) override;
    void Render() override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint* pt) override;
    BOOL OnMessage(void*) override { return FALSE; }

    using CControlGL::Initialize;
    // 0 without a style.
    BOOL Initialize(int id, CControlGL* pParent, const DialGaugeStyle* pStyle, CTexManagerGL* pTexManager);
    // The needle keeps its place until the next SetValue.
    void SetRange(int minimum, int maximum) { m_scale.SetRange(minimum, maximum); }
    void SetValue(int value, BOOL bAnimated);

    int GetValue() const { return m_iValue; }
    float GetNeedleAngle() const { return m_fNeedleAngle; }
    float GetTargetAngle() const { return m_fTargetAngle; }
    BOOL IsMoving() const { return m_bMoving; }
    CImageGL& GetNeedle() { return m_needle; }

private:
    // The value at a touch point on the dial, when it lies on the arc.
    BOOL SetValueFromPoint(const TouchPoint* pt);

    CImageGL m_dial;
    CImageGL m_needle;
    CDialScale m_scale;
    int m_iValue = 0;
    // Before the first SetValue the needle rests at the minimum.
    float m_fNeedleAngle = 240.0f;
    float m_fTargetAngle = 240.0f;
    BOOL m_bMoving = FALSE;
};
