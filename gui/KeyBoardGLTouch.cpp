// The keyboard's touches: special keys first, then the keys of the current page.
#include "KeyBoardGL.h"

BOOL CKeyBoardGL::HitTestSlot(int slot, const TouchPoint* pt) {
    return m_pKeys[slot] ? m_pKeys[slot]->HitTest(pt) : FALSE;
}

// A release counts only on the key its press began on.
BOOL CKeyBoardGL::IsInside(CButtonGL* pKey, const TouchPoint* pt) {
    // The second test uses the point saved by OnTouchDown, so a finger that slides onto a key from
    // elsewhere does not type it.
    return pKey && pKey->HitTest(pt) && pKey->HitTest(&m_ptTouchDown);
}

BOOL CKeyBoardGL::OnTouchDown(const TouchPoint* pt) {
    if (!m_bVisible)
        return FALSE;
    m_ptTouchDown = *pt;
    for (int slot : {SLOT_BACK, SLOT_TYPE, SLOT_OK, SLOT_SPACE, SLOT_CLOSE, SLOT_CAP}) {
        CButtonGL* pKey = m_pKeys[slot];
        if (!pKey)
            continue;
        pKey->OnTouchDown(pt);
        // A hit on a special key ends the search, so the page keys never see that press.
        if (BOOL hit = pKey->HitTest(pt))
            return hit;
    }
    const CNodeList* lists[3] = {};
    int count = PageLists(lists);
    BOOL result = FALSE;
    for (int i = 0; i < count; ++i) {
        for (const CNodeList::Node* node = lists[i]->GetHead(); node; node = node->pNext)
            result = static_cast<CButtonGL*>(node->pData)->OnTouchDown(pt);
    }
    if (m_nInputType == KEYBOARD_PINYIN)
        result = m_candidateBar.OnTouchDown(pt);
    return result;
}

void CKeyBoardGL::DeleteOne(BOOL bClearBar) {
    if (m_nInputType != KEYBOARD_PINYIN) {
        m_strText.DeleteTail(1);
        return;
    }
    // Unfinished pinyin goes before finished text: while letters wait in the bar, one deletion
    // removes a letter there and leaves m_strText alone.
    if (m_candidateBar.GetPinyin()) {
        m_candidateBar.DeleteLetters(1);
        return;
    }
    if (bClearBar)
        m_candidateBar.DeleteLetters(0);
    m_strText.DeleteTail(1);
}

BOOL CKeyBoardGL::ReleaseBack(const TouchPoint* pt) {
    CButtonGL* pBack = m_pKeys[SLOT_BACK];
    if (!pBack)
        return FALSE;
    // A held BACK has already deleted frame by frame; its release deletes nothing more.
    BOOL inside = IsInside(pBack, pt) && !pBack->IsLongPressed();
    if (inside)
        DeleteOne(TRUE);
    // OnTouchUp and the long-press reset come after the decision above, which still needs to know
    // whether the key was held. They run for a release outside the key as well, so the hold ends
    // either way.
    pBack->OnTouchUp(pt);
    pBack->ResetLongPress();
    return inside;
}

void CKeyBoardGL::TypeCharacter(WCHAR ch) {
    const WCHAR text[2] = {ch, 0};
    AppendWithinMaximum(text);
}

// Characters past the maximum length are dropped, whatever typed them.
void CKeyBoardGL::AppendWithinMaximum(const WCHAR* pText) {
    // With a maximum of 92 and 90 characters present, room is 2, and a three-character text loses
    // its last one. SetText does not check the maximum, so room can be negative; then nothing is
    // added and nothing already there is cut.
    int room = m_nMaxLength - m_strText.GetLength();
    if (!pText || room <= 0)
        return;
    CWideString fitting(pText);
    if (fitting.GetLength() > room)
        fitting.DeleteTail(fitting.GetLength() - room);
    m_strText.Append(fitting.GetBuffer());
}

BOOL CKeyBoardGL::OnTouchUp(const TouchPoint* pt) {
    if (!m_bVisible)
        return FALSE;
    ReleaseBack(pt);
    struct Release {
        int slot;
        BOOL inside;
    };
    Release releases[5] = {
        {SLOT_TYPE, FALSE}, {SLOT_OK, FALSE}, {SLOT_SPACE, FALSE}, {SLOT_CAP, FALSE}, {SLOT_CLOSE, FALSE}};
    for (Release& r : releases) {
        CButtonGL* pKey = m_pKeys[r.slot];
        r.inside = IsInside(pKey, pt);
        if (pKey)
            pKey->OnTouchUp(pt);
        if (!r.inside)
            continue;
        switch (r.slot) {
        case SLOT_TYPE:
            SetInputType(NextTypeOfTypeKey());
            // Leaving here keeps the same release from reaching the keys of the page that has just
            // been chosen.
            return FALSE;
        case SLOT_SPACE:
            TypeCharacter(u' ');
            return TRUE;
        case SLOT_CAP: {
            // Indexed by input type: 1 and 2 swap, as do 6 and 7. Zero marks a type without
            // another case, and the release is then taken without any change.
            static const int kOtherCase[8] = {0, 2, 1, 0, 0, 0, 7, 6};
            int type = m_nInputType >= 0 && m_nInputType < 8 ? kOtherCase[m_nInputType] : 0;
            if (!type)
                return TRUE;
            SetInputType(type);
            return FALSE;
        }
        default: // OK and close: the host asks their hit tests
            return TRUE;
        }
    }
    return ReleasePageKeys(pt);
}

BOOL CKeyBoardGL::ReleasePageKeys(const TouchPoint* pt) {
    const CNodeList* lists[3] = {};
    int count = PageLists(lists);
    BOOL result = FALSE;
    for (int i = 0; i < count; ++i) {
        for (const CNodeList::Node* node = lists[i]->GetHead(); node; node = node->pNext) {
            auto* pKey = static_cast<CButtonGL*>(node->pData);
            BOOL inside = IsInside(pKey, pt);
            pKey->OnTouchUp(pt);
            if (!inside)
                continue;
            result = TRUE;
            auto ch = static_cast<WCHAR>(node->iKey);
            // Pinyin letters go to the candidate bar instead of the text. A full text accepts
            // none, since a chosen candidate would have no room.
            if (m_nInputType != KEYBOARD_PINYIN)
                TypeCharacter(ch);
            else if (m_strText.GetLength() < m_nMaxLength)
                m_candidateBar.AddLetter(ch);
        }
    }
    if (m_nInputType == KEYBOARD_PINYIN) {
        // The bar is called on the left of the || so that it gets the release even when a letter
        // key has already set the result. Its selected text is read afterwards, once the bar has
        // handled the touch.
        result = m_candidateBar.OnTouchUp(pt) || result;
        AppendWithinMaximum(m_candidateBar.GetSelectedText());
    }
    return result;
}
