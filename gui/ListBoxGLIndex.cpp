// The list's index: the index bubble shown while the scroll bar is dragged, and the letter pad that
// types index letters and jumps to the best matching row.
#include "ListBoxGL.h"
#include "ListItemGL.h"
#include "TexManagerGL.h"

namespace {

const int kBubbleUp = 85;
const int kBubbleDown = 86;
// Milliseconds, measured from the latest ShowBubble.
const DWORD kBubbleShowTime = 1000;
const int kPadCloseAbove = 300; // window pixels: a tap above the pad's panel closes it
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

// A null texture manager leaves the bubble without textures. The pad is built once at most, and
// only while it is enabled, whereas the bubble is initialised again on each call.
void CListBoxGL::BuildIndexParts(int idPadUp, int idPadDown) {
    CTexManagerGL* tm = m_pTexManager;
    m_bubble.Initialize(0, this, tm ? tm->GetTexture(kBubbleUp) : nullptr, nullptr,
                        tm ? tm->GetTexture(kBubbleDown) : nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr);
    // Half the right margin to the left: a margin of 40 gives x = -20. The margin is read only
    // here, so a later SetRightMargin does not move the bubble.
    m_bubble.SetPos(static_cast<float>(-m_iRightMargin / 2), 0.0f, 0.0f, FALSE);
    m_bubble.SetCaptionAlign(5, 0, 0);
    m_bubble.SetCaptionColor(kWhite, nullptr);
    m_bubble.SetCaptionSize(24, 0);
    m_bubble.SetUniformScale(2.0f);
    m_bubble.SetVisible(FALSE, FALSE);
    m_bubble.SetJoinParentAnimation(FALSE);
    if (m_bPadEnabled && !m_pad.IsBuilt())
        m_pad.Build(this, tm, idPadUp, idPadDown);
}

// Returns the first row at or after start whose index text equals or begins with the word, else
// -1. A start past the last row also gives -1, which ends the loop in UpdateSearchWord that passes
// at + 1.
int CListBoxGL::FindNextByPrefix(const WCHAR* word, int start) const {
    if (!word || !GetItem(start))
        return -1; // the search starts at a row, and there is none at start
    WCHAR upper[CListIndex::kPositions + 1];
    CListIndex::NormaliseWord(word, upper);
    for (const CNodeList::Node* p = m_rows.PeekNode(start); p; p = p->pNext) {
        CListIndex::Match m =
            CListIndex::MatchWord(static_cast<CListItemGL*>(p->pData)->GetIndexText(), upper);
        if (m == CListIndex::MATCH_EQUALS || m == CListIndex::MATCH_BEGINS)
            return p->iIndex;
    }
    return -1;
}

// One pass keeps the first row of each match grade and stops early at an equal one. The strongest
// grade found wins: if row 4 begins with the word and row 7 equals it, the result is 7; without
// row 7 it is 4.
int CListBoxGL::JumpToWord(const WCHAR* word) {
    if (!word)
        return -1;
    WCHAR upper[CListIndex::kPositions + 1];
    CListIndex::NormaliseWord(word, upper);
    int best[CListIndex::MATCH_EQUALS + 1] = {-1, -1, -1, -1};
    for (const CNodeList::Node* p = m_rows.GetHead(); p && best[CListIndex::MATCH_EQUALS] < 0; p = p->pNext) {
        CListIndex::Match m =
            CListIndex::MatchWord(static_cast<CListItemGL*>(p->pData)->GetIndexText(), upper);
        if (best[m] < 0)
            best[m] = p->iIndex;
    }
    int index = -1;
    // MATCH_NONE is recorded too but never chosen, so -1 means no row matched.
    for (int m = CListIndex::MATCH_EQUALS; m > CListIndex::MATCH_NONE && index < 0; --m)
        index = best[m];
    ScrollToRow(index, 0);
    return index;
}

void CListBoxGL::ShowBubble() {
    m_bubble.SetVisible(TRUE, FALSE);
    m_dwBubbleTime = GetTickCount();
}

void CListBoxGL::DrawBubble() {
    if (!m_pFirstVisible || !m_bubble.IsVisible())
        return;
    const CWideString& index = m_pFirstVisible->GetIndexText();
    // The unsigned tick difference stays right when the tick count wraps to zero.
    if (!m_bPadEnabled || index.GetLength() == 0 || GetTickCount() - m_dwBubbleTime >= kBubbleShowTime) {
        m_bubble.SetVisible(FALSE, FALSE);
        return;
    }
    WCHAR caption[2] = {index.GetBuffer()[0], 0};
    if (caption[0] > 0x7F)
        caption[0] = u'\\';
    m_bubble.SetCaption(caption, FALSE, nullptr);
    m_bubble.SetAlpha(m_fAlpha, FALSE);
    m_bubble.Render();
}

// A count covers one position whatever letters precede it, so by itself it suits only the first
// letter; later ones need the row walk in UpdateSearchWord.
void CListBoxGL::EnableLettersByCount(int position) {
    for (int i = 0; i < CListLetterPad::kLetterCount; ++i)
        m_pad.EnableLetter(i, m_index.GetCount(position, i) > 0);
}

void CListBoxGL::OpenPad() {
    m_strSearchWord.SetText(nullptr);
    m_bubble.SetStatus(2, FALSE);
    if (!m_bPadEnabled)
        return;
    m_bPadShown = TRUE;
    EnableLettersByCount(0);
}

void CListBoxGL::ClosePad() {
    m_bPadShown = FALSE;
    m_bubble.SetStatus(0, FALSE);
}

// A null pLow keeps the earlier one. With no rows, pLow is still taken but bShow has no effect.
void CListBoxGL::SetLetterPad(BOOL bShow, void* pLow) {
    if (pLow) {
        m_pLowPad = pLow;
        if (m_bPadEnabled)
            m_pad.Layout(m_fPosX, m_iHeight, TRUE);
    }
    if (m_nCount == 0)
        return;
    if (bShow)
        OpenPad();
    else
        ClosePad();
}

// Runs after each letter typed or erased, to offer only letters that can still lead to a row and
// to move the list along.
void CListBoxGL::UpdateSearchWord() {
    NKDbgPrintfW(u"#####UpdateSearchWord :%s\n",
                 m_strSearchWord.GetBuffer() ? m_strSearchWord.GetBuffer() : u"");
    int length = m_strSearchWord.GetLength();
    if (length == 0) {
        EnableLettersByCount(0);
        return;
    }
    if (length >= CListIndex::kPositions) {
        JumpToWord(m_strSearchWord.GetBuffer());
        ClosePad();
        return;
    }
    for (int i = 0; i < CListLetterPad::kLetterCount; ++i)
        m_pad.EnableLetter(i, FALSE);
    BOOL bAny = FALSE;
    // With "AB" typed and rows indexed "ABC" and "ABE", only C and E are enabled.
    for (int at = FindNextByPrefix(m_strSearchWord.GetBuffer(), 0); at >= 0;
         at = FindNextByPrefix(m_strSearchWord.GetBuffer(), at + 1)) {
        const CWideString& index = GetItem(at)->GetIndexText();
        // A row that ends with the typed word offers no next letter, and has none to read at that
        // position.
        if (index.GetLength() <= length)
            continue;
        WCHAR next = index.GetBuffer()[length];
        if (next >= u'A' && next <= u'Z' && m_index.GetCount(length, next - u'A') > 0) {
            m_pad.EnableLetter(next - u'A', TRUE);
            bAny = TRUE;
        }
    }
    JumpToWord(m_strSearchWord.GetBuffer());
    // No row continues the word, so another letter could not narrow it.
    if (!bAny)
        ClosePad();
}

void CListBoxGL::PadTouchUp(const TouchPoint* pt) {
    int letter = 0;
    switch (m_pad.TouchUp(pt, &letter)) {
    case CListLetterPad::PAD_LETTER: {
        const WCHAR typed[2] = {static_cast<WCHAR>(u'A' + letter), 0};
        m_strSearchWord.Append(typed);
        UpdateSearchWord();
        break;
    }
    case CListLetterPad::PAD_OTHER:
        ScrollToRow(0, 0);
        ClosePad();
        break;
    case CListLetterPad::PAD_GO:
        JumpToWord(m_strSearchWord.GetBuffer()); // nothing typed: no jump
        ClosePad();
        break;
    case CListLetterPad::PAD_ERASE:
        if (m_strSearchWord.GetLength() > 0) {
            // Erasing the last letter brings back the first-position letters without a jump.
            m_strSearchWord.DeleteTail(1);
            UpdateSearchWord();
        }
        break;
    case CListLetterPad::PAD_NONE:
        if (pt->y < kPadCloseAbove)
            ClosePad();
        break;
    }
}

// A release off the bubble just hides it; one on it swaps the bubble for the pad. With the pad
// disabled it stays visible here, and DrawBubble hides it.
void CListBoxGL::BubbleTouchUp(const TouchPoint* pt) {
    m_bubble.OnTouchUp(pt);
    if (!m_bubble.HitTest(pt)) {
        m_bubble.SetVisible(FALSE, FALSE);
        return;
    }
    m_bubble.SetStatus(2, FALSE);
    if (!m_bPadEnabled)
        return;
    OpenPad();
    m_bubble.SetVisible(FALSE, FALSE);
}
