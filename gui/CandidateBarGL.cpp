/*
 * Mirrors the candidate list on a row of buttons and hands the picked text to the owner. Letters,
 * deletions, picks and page turns first change m_list, and ShowList then copies its slots and page
 * flags to the buttons. A press that begins and ends on a candidate stores its text in
 * m_strSelected, and the list moves on to the words that continue it. The owner reads the text
 * with GetSelectedText before the next release clears it.
 */
#include "CandidateBarGL.h"

#include "TexManagerGL.h"

namespace {

constexpr int kUpTexture = 55;
constexpr int kDownTexture = 56;
constexpr int kPreviousTexture = 82;
constexpr int kNextTexture = 83;
// One character pitch of 66 px beyond the outermost character buttons at -231 and 231.
constexpr float kPageButtonX = 297.0f;
constexpr int kButtonHeight = 64;
constexpr int kCaptionSize = 32;
constexpr int kCenteredCaption = 5;
// Candidates are fresh ids; the first look-up gives each its character.
constexpr int kBlankId = 32;

// Whether a release on the button finishes a press that began on it.
BOOL IsInside(CButtonGL& button, const TouchPoint* pt, const TouchPoint& down) {
    return button.HitTest(pt) && button.HitTest(&down);
}

} // namespace

// m_table is declared before m_list, so it is constructed before the list gets its address and
// outlives the list.
CCandidateBarGL::CCandidateBarGL() : m_list(&m_table) {}

BOOL CCandidateBarGL::Initialize(int id, CControlGL* pParent, CTexManagerGL* pTexManager) {
    m_idControl = id;
    AttachToParent(this, pParent);
    m_pTexManager = pTexManager;
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (CButtonGL& button : m_btnCandidates) {
        button.Initialize(0, this, CTexManagerGL::TextureOf(pTexManager, kUpTexture), nullptr,
                          CTexManagerGL::TextureOf(pTexManager, kDownTexture));
        button.SetSizeWH(kButtonHeight, kButtonHeight, FALSE);
        button.SetCaption(u" ", FALSE, nullptr);
        button.ShowCaption(TRUE);
        button.SetCaptionAlign(kCenteredCaption, 0, 0);
        button.SetCaptionColor(white, white);
        button.SetCaptionSize(kCaptionSize, 0);
        button.SetID(kBlankId);
        button.SetVisible(FALSE, FALSE);
    }
    m_btnNext.Initialize(0, this, CTexManagerGL::TextureOf(pTexManager, kNextTexture));
    m_btnNext.SetBounceEffect(FALSE);
    m_btnPrevious.Initialize(0, this, CTexManagerGL::TextureOf(pTexManager, kPreviousTexture));
    m_btnPrevious.SetBounceEffect(FALSE);
    // The list is still empty here, so this just places the buttons and hides them until a look-up
    // finds something.
    ShowList();
    LoadPinyinTable();
    LoadWordTable();
    return TRUE;
}

void CCandidateBarGL::SetTextObject(CTextGL* pText) {
    CControlGL::SetTextObject(pText);
    for (CButtonGL& button : m_btnCandidates)
        button.SetTextObject(pText);
}

void CCandidateBarGL::SetPos(float x, float y, float z, BOOL bAnimated) {
    CControlGL::SetPos(x, y, z, bAnimated);
    // The buttons' screen rectangles follow the bar's place.
    ShowList();
}

// Must follow each change of m_list, or a tap would pick from a slot that no longer matches its
// button.
void CCandidateBarGL::ShowList() {
    for (int i = 0; i < CCandidateList::kSlotCount; ++i) {
        const CandidateSlot& slot = m_list.GetSlot(i);
        CButtonGL& button = m_btnCandidates[i];
        if (slot.visible) {
            button.SetCaption(slot.strCaption.GetBuffer(), FALSE, nullptr);
            button.SetID(slot.id);
            button.SetSizeWH(slot.width, kButtonHeight, FALSE);
        }
        // A hidden button waits at its character position: -231 for i = 0, up to 231 for i = 7.
        button.SetPos(static_cast<float>(slot.visible ? slot.x : -231 + 66 * i), 0.0f, 0.0f, FALSE);
        button.SetVisible(slot.visible, FALSE);
    }
    m_btnNext.SetPos(kPageButtonX, 0.0f, 0.0f, FALSE);
    m_btnNext.SetVisible(m_list.IsNextShown(), FALSE);
    m_btnPrevious.SetPos(-kPageButtonX, 0.0f, 0.0f, FALSE);
    m_btnPrevious.SetVisible(m_list.IsPreviousShown(), FALSE);
}

void CCandidateBarGL::AddLetter(WCHAR ch) {
    m_list.AddLetter(ch);
    ShowList();
}

void CCandidateBarGL::DeleteLetters(int n) {
    m_list.DeleteLetters(n);
    ShowList();
}

void CCandidateBarGL::ShowContinuations(WCHAR ch) {
    m_list.ShowContinuations(ch);
    ShowList();
}

// The pointer refers to m_strSelected's own buffer, so copy the text if it must last beyond the
// next release.
const WCHAR* CCandidateBarGL::GetSelectedText() const {
    return m_strSelected.GetLength() > 0 ? m_strSelected.GetBuffer() : nullptr;
}

BOOL CCandidateBarGL::OnTouchDown(const TouchPoint* pt) {
    if (!m_bVisible)
        return FALSE;
    // The pointer is read without a check, so pt must not be null while the bar is visible.
    m_ptTouchDown = *pt;
    BOOL result = FALSE;
    for (CButtonGL& button : m_btnCandidates)
        result = button.OnTouchDown(pt);
    m_btnNext.OnTouchDown(pt);
    // The call stands before || so that the previous button gets the touch even if result is
    // already true.
    return m_btnPrevious.OnTouchDown(pt) || result;
}

BOOL CCandidateBarGL::OnTouchUp(const TouchPoint* pt) {
    // Cleared ahead of the visibility test, so a release on a hidden bar does not leave an old
    // pick behind.
    m_strSelected = nullptr;
    if (!m_bVisible)
        return FALSE;
    for (int i = 0; i < CCandidateList::kSlotCount; ++i) {
        CButtonGL& button = m_btnCandidates[i];
        // Tested before OnTouchUp, whose notification could change what the button's hit test
        // sees.
        BOOL inside = IsInside(button, pt, m_ptTouchDown);
        button.OnTouchUp(pt);
        if (inside) {
            m_strSelected = m_list.Pick(i);
            ShowList();
            // Leaves at once because ShowList has just laid out new candidates, and the rest of
            // the loop would test this release against them.
            return TRUE;
        }
    }
    // Both tests are taken before a page turn, which can show or hide either arrow.
    BOOL next = IsInside(m_btnNext, pt, m_ptTouchDown);
    BOOL previous = IsInside(m_btnPrevious, pt, m_ptTouchDown);
    m_btnNext.OnTouchUp(pt);
    m_btnPrevious.OnTouchUp(pt);
    if (next)
        m_list.NextPage();
    if (previous)
        m_list.PreviousPage();
    ShowList();
    return next || previous;
}

void CCandidateBarGL::Render() {
    // If BeginRender refuses, EndRender is not called either.
    if (!BeginRender())
        return;
    if (m_bVisible && m_bDrawEnable) {
        for (CButtonGL& button : m_btnCandidates) {
            button.SetAlpha(m_fAlpha, FALSE);
            button.Render();
        }
        m_btnNext.SetAlpha(m_fAlpha, FALSE);
        m_btnPrevious.SetAlpha(m_fAlpha, FALSE);
        m_btnNext.Render();
        m_btnPrevious.Render();
    }
    EndRender();
}
