/*
 * Draws the clock and runs its edit cycle around one piece of state, m_iEditField: while it is
 * kNone each frame reads the system time, otherwise m_stEdited is shown. A release on a field
 * button opens the edit, arrow releases and held arrows step m_stEdited through CClockTime, and a
 * release elsewhere goes to ApplyTime, which ends in CancelEdit. Initialize has to come before
 * SetPos, because the button row is laid out from the width the style gives. Face, hands and
 * buttons are members drawn by explicit calls between BeginRender and EndRender.
 */
#include "ClockGL.h"

#include <initializer_list>

#include "base/AppConfig.h"
#include "TexManagerGL.h"

CClockGL::CClockGL() = default;

CClockGL::~CClockGL() = default;

BOOL CClockGL::Initialize(int id, CControlGL* pParent, const ClockStyle* pStyle, CTexManagerGL* pTexManager,
                          CTextGL* pText) {
    // Tested before anything is stored, so a failed call leaves the clock unlinked and its id
    // unchanged.
    if (!pStyle)
        return FALSE;
    m_idControl = id;
    AttachToParent(this, pParent);
    SetSizeWH(pStyle->iWidth, pStyle->iHeight, FALSE);
    m_pTexManager = pTexManager;
    m_pText = pText;
    m_fHandScale = pStyle->fHandScale;
    m_imgFace.Initialize(0, this, CTexManagerGL::TextureOf(pTexManager, pStyle->idFaceTexture), nullptr,
                         FALSE);
    m_imgHour.Initialize(0, this, CTexManagerGL::TextureOf(pTexManager, pStyle->idHourHandTexture), nullptr,
                         FALSE);
    m_imgMinute.Initialize(0, this, CTexManagerGL::TextureOf(pTexManager, pStyle->idMinuteHandTexture),
                           nullptr, FALSE);
    m_imgSecond.Initialize(0, this, CTexManagerGL::TextureOf(pTexManager, pStyle->idSecondHandTexture),
                           nullptr, FALSE);
    // A display-only clock returns below with its buttons uninitialized, so RenderButtons and both
    // touch handlers depend on this flag.
    m_bEditable = pStyle->bDisplayOnly == 0;
    if (!m_bEditable)
        return TRUE;

    CTextureGL* pUp = CTexManagerGL::TextureOf(pTexManager, pStyle->idButtonTexture);
    CTextureGL* pDown = CTexManagerGL::TextureOf(pTexManager, pStyle->idButtonPressedTexture);
    // Five buttons share the width, so a width of 400 gives 80 each. SetPos computes the same
    // fifth; the two must stay equal or the buttons overlap or leave gaps.
    const int e = m_iWidth / 5;
    m_imgIncrement.Initialize(0, this, CTexManagerGL::TextureOf(pTexManager, pStyle->idIncrementIcon),
                              nullptr, FALSE);
    m_imgDecrement.Initialize(0, this, CTexManagerGL::TextureOf(pTexManager, pStyle->idDecrementIcon),
                              nullptr, FALSE);
    for (CButtonGL* arrow : {&m_btnIncrement, &m_btnDecrement}) {
        arrow->Initialize(0, this, pUp, nullptr, pDown, nullptr, nullptr, nullptr, nullptr, nullptr);
        arrow->SetSizeWH(e, kButtonHeight, FALSE);
        arrow->SetIcon(arrow == &m_btnIncrement ? &m_imgIncrement : &m_imgDecrement, nullptr, 0.0f, 0.0f);
    }
    for (CButtonGL* field : {&m_btnHour, &m_btnMinute, &m_btnSecond}) {
        field->Initialize(0, this, pUp, nullptr, pDown, nullptr, nullptr, nullptr, nullptr, nullptr);
        field->SetSizeWH(e, kButtonHeight, FALSE);
        field->SetCaptionAlign(5, 0, 0);
        field->SetCaptionColor(pStyle->fCaptionColor, pStyle->fPressedCaptionColor);
        field->SetCaptionSize(26, 0);
        field->SetTextObject(pText);
    }
    return TRUE;
}

void CClockGL::SetPos(float x, float y, float z, BOOL bAnimated) {
    CObjectGL::SetPos(x, y, z, bAnimated);
    const int e = m_iWidth / 5;
    // Positions are relative to the clock's centre. A height of 400 gives -155, which is 45 units
    // in from the edge at -200 and leaves 5 beyond a button of height 80.
    const float row = static_cast<float>(45 - m_iHeight / 2);
    CButtonGL* buttons[5] = {&m_btnDecrement, &m_btnHour, &m_btnMinute, &m_btnSecond, &m_btnIncrement};
    // Minutes, at index 2, sit in the middle: a width of 400 puts the centres at -160, -80, 0, 80
    // and 160.
    for (int i = 0; i < 5; ++i)
        buttons[i]->SetPos(static_cast<float>((i - 2) * e), row, 0.0f, FALSE);
}

SYSTEMTIME CClockGL::ShownTime() const {
    if (m_iEditField != CClockTime::kNone)
        return m_stEdited;
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now;
}

DWORD CClockGL::TimeMode() const {
    // Without a texture manager or configuration the mode is 0, which FormatHour shows in the
    // AM/PM form.
    CAppConfig* pConfig = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    return pConfig ? pConfig->GetData().idTimeMode : 0;
}

void CClockGL::Render() {
    BeginRender();
    // One reading serves captions and hands, so they agree within a frame. It is a copy: a step
    // made by a held arrow below shows on the next frame.
    const SYSTEMTIME t = ShownTime();
    const BOOL drawn = m_bVisible && m_bDrawEnable;
    if (drawn && m_bEditable)
        RenderButtons(t);
    // Held arrows step once per drawn frame; frames keep coming while editing.
    if (m_btnDecrement.GetStatus() == 1 && m_btnDecrement.IsLongPressed())
        CClockTime::Step(&m_stEdited, m_iEditField, FALSE);
    else if (m_btnIncrement.GetStatus() == 1 && m_btnIncrement.IsLongPressed())
        CClockTime::Step(&m_stEdited, m_iEditField, TRUE);
    if (drawn)
        RenderFace(t);
    EndRender();
}

void CClockGL::RenderButtons(const SYSTEMTIME& t) {
    const BOOL editing = m_iEditField != CClockTime::kNone;
    for (CButtonGL* arrow : {&m_btnIncrement, &m_btnDecrement}) {
        arrow->SetVisible(editing, FALSE);
        arrow->Render();
    }
    WCHAR caption[16];
    CClockTime::FormatHour(caption, 16, t.wHour, TimeMode());
    m_btnHour.SetCaption(caption, FALSE, nullptr);
    wsprintf(caption, u"%02d", t.wMinute);
    m_btnMinute.SetCaption(caption, FALSE, nullptr);
    wsprintf(caption, u"%02d", t.wSecond);
    m_btnSecond.SetCaption(caption, FALSE, nullptr);
    for (CButtonGL* field : {&m_btnHour, &m_btnMinute, &m_btnSecond})
        field->Render();
}

void CClockGL::RenderFace(const SYSTEMTIME& t) {
    // The clock's own scale is in the matrix already; the hands add theirs.
    glPushMatrix();
    // This scales the face together with the hands. The buttons are drawn outside this matrix and
    // keep their size.
    glScalef(m_fHandScale, m_fHandScale, m_fHandScale);
    m_imgFace.SetAlpha(m_fAlpha, FALSE);
    m_imgFace.Render();
    RenderHand(m_imgHour, CClockTime::HourAngle(t));
    RenderHand(m_imgMinute, CClockTime::MinuteAngle(t));
    RenderHand(m_imgSecond, CClockTime::SecondAngle(t));
    glPopMatrix();
}

void CClockGL::RenderHand(CImageGL& hand, float angle) {
    // Turned about the face's centre, in the clock's frame.
    TransformGL tf;
    // The angle is absolute and the transform new on each call, so no rotation adds up from frame
    // to frame.
    tf.fRotateZ = angle;
    hand.SetTransform(tf);
    hand.SetAlpha(m_fAlpha, FALSE);
    hand.Render();
}

BOOL CClockGL::OnTouchDown(const TouchPoint* pt) {
    if (!m_bEditable || !pt)
        return FALSE;
    BOOL result = FALSE;
    for (CButtonGL* button : {&m_btnIncrement, &m_btnDecrement, &m_btnHour, &m_btnMinute, &m_btnSecond})
        result = button->OnTouchDown(pt);
    return result;
}

BOOL CClockGL::OnTouchUp(const TouchPoint* pt) {
    if (!m_bEditable || !pt)
        return FALSE;
    // An arrow held into repeating has stepped already; its release adds no further step.
    const BOOL incHeld = m_btnIncrement.IsLongPressed();
    // Both flags are read before the buttons receive the release, since handling it may end their
    // long-press state.
    const BOOL decHeld = m_btnDecrement.IsLongPressed();
    for (CButtonGL* button : {&m_btnIncrement, &m_btnDecrement, &m_btnHour, &m_btnMinute, &m_btnSecond})
        button->OnTouchUp(pt);
    // The place of the release picks the action, wherever the touch began. With no edit open Step
    // gets kNone and changes nothing.
    if (m_btnIncrement.HitTest(pt)) {
        if (!incHeld)
            CClockTime::Step(&m_stEdited, m_iEditField, TRUE);
    } else if (m_btnDecrement.HitTest(pt)) {
        if (!decHeld)
            CClockTime::Step(&m_stEdited, m_iEditField, FALSE);
    } else if (m_btnHour.HitTest(pt))
        StartEdit(CClockTime::kHours);
    else if (m_btnMinute.HitTest(pt))
        StartEdit(CClockTime::kMinutes);
    else if (m_btnSecond.HitTest(pt))
        StartEdit(CClockTime::kSeconds);
    else
        ApplyTime();
    return TRUE;
}

void CClockGL::StartEdit(int field) {
    // Switching fields keeps the snapshot being edited.
    if (m_iEditField == CClockTime::kNone) {
        GetLocalTime(&m_stEdited);
        // Both records come from one reading, so they differ only once a step has been made.
        m_stSnapshot = m_stEdited;
    }
    m_iEditField = field;
    SetEditField(field);
}

void CClockGL::SetEditField(int field) {
    // The row is the CClockTime field: kSeconds = 1 picks {0, 0, 2}, which gives status 2 to the
    // seconds button alone, and kNone sets all three to 0. Only button status changes here;
    // m_iEditField is the caller's to set.
    const int states[4][3] = {{0, 0, 0}, {0, 0, 2}, {0, 2, 0}, {2, 0, 0}}; // hours, minutes, seconds
    if (field < 0 || field > 3)
        return;
    m_btnHour.SetStatus(states[field][0], FALSE);
    m_btnMinute.SetStatus(states[field][1], FALSE);
    m_btnSecond.SetStatus(states[field][2], FALSE);
}

void CClockGL::ApplyTime() {
    if (!m_bEditable)
        return;
    // These are the fields Step can change. Stepping seconds from 59 up to 0 and back down to 59
    // counts as unchanged.
    const BOOL changed = m_stEdited.wHour != m_stSnapshot.wHour ||
                         m_stEdited.wMinute != m_stSnapshot.wMinute ||
                         m_stEdited.wSecond != m_stSnapshot.wSecond;
    if (m_iEditField != CClockTime::kNone && changed)
        SetLocalTime(&m_stEdited);
    // Reached whether or not the time was written, so the edit ends either way.
    CancelEdit();
}

void CClockGL::CancelEdit() {
    m_iEditField = CClockTime::kNone;
    SetEditField(CClockTime::kNone);
}

BOOL CClockGL::IsReady() {
    // An open edit counts as not ready, so a host that draws until IsReady keeps calling Render,
    // which held arrows need in order to step.
    return CControlGL::IsReady() && m_iEditField == CClockTime::kNone;
}
