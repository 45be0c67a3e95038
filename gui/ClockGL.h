// An analogue clock: a face with hour, minute and second hands following the local time. The
// editable form has a row of buttons under the face (decrement, hours, minutes, seconds, increment):
// tapping a field edits it on a snapshot of the local time, the arrows step it, and a tap anywhere
// else (or ApplyTime) writes the edited time to the clock when it differs from the snapshot.
#pragma once

#include "ButtonGL.h"
#include "ClockTime.h"
#include "ControlGL.h"
#include "ImageGL.h"

// The record CClockGL::Initialize reads.
struct ClockStyle {
    int iWidth;
    int iHeight;
    int bDisplayOnly;
    int idFaceTexture;
    int idHourHandTexture;
    int idMinuteHandTexture;
    int idSecondHandTexture;
    int idButtonTexture;
    int idButtonPressedTexture;
    int idIncrementIcon;
    int idDecrementIcon;
    float fCaptionColor[4];
    float fPressedCaptionColor[4];
    float fHandScale;
};

class CClockGL : public CControlGL {
public:
    static constexpr int kButtonHeight = 80;

    CClockGL();
    ~CClockGL() override;

    BOOL IsReady() override;
    void SetPos(float x, float y, float z, BOOL bAnimated) override;
    void Render() override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint*) override { return FALSE; }
    BOOL OnMessage(void*) override { return FALSE; }

    using CControlGL::Initialize;
    // 0 without a style.
    BOOL Initialize(int id, CControlGL* pParent, const ClockStyle* pStyle, CTexManagerGL* pTexManager,
                    CTextGL* pText);
    // Ends the edit; writes the edited time to the local time only when the user changed it, so that an
    // edit left as it was does not set the clock back by the time the edit lasted.
    void ApplyTime();
    // Ends the edit without writing it (Cancel, or the page shown again).
    void CancelEdit();
    void SetEditField(int field);

    BOOL IsEditable() const { return m_bEditable; }
    int GetEditField() const { return m_iEditField; }
    const SYSTEMTIME& GetEditedTime() const { return m_stEdited; }
    // The time the hands show now: the snapshot while editing, else the local time.
    SYSTEMTIME ShownTime() const;
    CImageGL& GetHourHand() { return m_imgHour; }
    CImageGL& GetMinuteHand() { return m_imgMinute; }
    CImageGL& GetSecondHand() { return m_imgSecond; }
    CButtonGL& GetIncrementButton() { return m_btnIncrement; }
    CButtonGL& GetDecrementButton() { return m_btnDecrement; }
    CButtonGL& GetHourButton() { return m_btnHour; }
    CButtonGL& GetMinuteButton() { return m_btnMinute; }
    CButtonGL& GetSecondButton() { return m_btnSecond; }

private:
    DWORD TimeMode() const;
    void StartEdit(int field);
    void RenderButtons(const SYSTEMTIME& t);
    void RenderFace(const SYSTEMTIME& t);
    void RenderHand(CImageGL& hand, float angle);

    CImageGL m_imgFace;
    CImageGL m_imgHour;
    CImageGL m_imgMinute;
    CImageGL m_imgSecond;
    BOOL m_bEditable = TRUE;
    int m_iEditField = CClockTime::kNone;
    float m_fHandScale = 1.0f;
    CImageGL m_imgIncrement;
    CImageGL m_imgDecrement;
    CButtonGL m_btnIncrement;
    CButtonGL m_btnDecrement;
    CButtonGL m_btnHour;
    CButtonGL m_btnMinute;
    CButtonGL m_btnSecond;
    SYSTEMTIME m_stEdited = {};
    SYSTEMTIME m_stSnapshot = {}; // the local time when the edit began
};
