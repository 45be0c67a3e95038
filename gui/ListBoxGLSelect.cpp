// Selection and scrolling of the list.
#include <algorithm>

#include "ControlNotifyCode.h"
#include "ListBoxGL.h"
#include "ListItemGL.h"

int CListBoxGL::GetSelectedItemId() const {
    return m_pSelected ? m_pSelected->GetID() : -1;
}

float CListBoxGL::GetSelectedItemPosY() const {
    return m_pSelected ? m_pSelected->GetPosY() : 0.0f;
}

const WCHAR* CListBoxGL::GetSelectedText() const {
    return m_pSelected ? m_pSelected->GetText() : nullptr;
}

const WCHAR* CListBoxGL::GetSelectedSubText() const {
    return m_pSelected ? m_pSelected->GetSubText() : nullptr;
}

const WCHAR* CListBoxGL::GetSelectedTagText() const {
    return m_pSelected ? m_pSelected->GetTagText() : nullptr;
}

void* CListBoxGL::GetSelectedData() const {
    return m_pSelected ? m_pSelected->GetData() : nullptr;
}

void CListBoxGL::SetSelectedTagText(const WCHAR* text) {
    if (m_pSelected)
        m_pSelected->SetTagText(text);
}

// Both pointers go, so the next tap on the same row counts as a first selection and not as a
// reselect. m_iCurSel is not touched here; SelectNext and SelectPrev test m_pSelected first and so
// restart at row 0.
void CListBoxGL::ClearSelection() {
    if (m_pSelected)
        m_pSelected->SetSelected(FALSE);
    m_pSelected = m_pPrevSelected = nullptr;
}

// Out-of-range indexes are clamped, so in a list of 10 rows -3 selects row 0 and 99 selects row 9.
// Unlike SelectItem, this neither notifies here nor scrolls.
BOOL CListBoxGL::SetCurSel(int index) {
    if (m_nCount == 0)
        return FALSE;
    index = std::clamp(index, 0, m_nCount - 1);
    SelectRow(GetItem(index));
    m_iCurSel = index;
    return TRUE;
}

BOOL CListBoxGL::SelectItem(int index, int glide, BOOL bAnimated) {
    if (index < 0 || index >= m_nCount)
        return FALSE;
    CListItemGL* pRow = GetItem(index);
    if (!pRow)
        return FALSE;
    // Read before SelectRow, because the notification carries the old index together with the new
    // row's id.
    int previous = m_iCurSel;
    SelectRow(pRow);
    if (index != previous)
        NotifyRow(NOTIFY_VALUE_CHANGED, previous, pRow);
    m_iCurSel = index;
    int top = GetFirstVisibleIndex();
    int perPage = m_scroll.GetRowsPerPage();
    // -1 means the row is already on the page. With row 5 on top and 10 to a page, rows 5 to 14
    // are in view: index 3 makes row 3 the top, and index 20 makes row 11 the top, which puts 20
    // on the last line.
    int newTop = -1;
    if (index < top)
        newTop = index;
    else if (index > top + perPage - 1)
        newTop = index - perPage + 1;
    if (newTop < 0)
        return TRUE;
    m_scroll.SetTarget(newTop * m_scroll.GetRowHeight(), glide, bAnimated);
    // Without animation the first visible row is moved at once, so GetFirstVisibleIndex already
    // agrees with the new target.
    if (!bAnimated)
        m_pFirstVisible = GetItem(newTop);
    return TRUE;
}

// The result says whether the selection went on without wrapping, not whether a row was selected.
// The first argument is ignored.
BOOL CListBoxGL::SelectNext(BOOL, BOOL bAnimated) {
    int next = 0;
    BOOL bWrapped = FALSE;
    if (m_pSelected) {
        next = m_iCurSel + 1;
        if (next >= m_nCount) {
            next = 0;
            bWrapped = TRUE;
        }
    }
    SelectItem(next, 0, bAnimated);
    return !bWrapped;
}

// With nothing selected this starts at row 0 as SelectNext does, not at the last row.
BOOL CListBoxGL::SelectPrev(BOOL, BOOL bAnimated) {
    int prev = 0;
    BOOL bWrapped = FALSE;
    if (m_pSelected) {
        prev = m_iCurSel - 1;
        if (prev < 0) {
            prev = m_nCount - 1;
            bWrapped = TRUE;
        }
    }
    SelectItem(prev, 0, bAnimated);
    return !bWrapped;
}

BOOL CListBoxGL::ScrollToRow(int index, int glide) {
    return m_scroll.ScrollToRow(index, glide);
}

BOOL CListBoxGL::HitTestPressed(const TouchPoint* pt) {
    return IsReady() && m_pPressedRow && m_pPressedRow->IsHit(pt);
}

int CListBoxGL::GetFirstVisibleIndex() const {
    return m_pFirstVisible ? m_pFirstVisible->GetIndex() : 0;
}

BOOL CListBoxGL::IsRowIndexInView(int index) const {
    CListItemGL* pRow = GetItem(index);
    return pRow && pRow->IsDrawEnabled();
}

// Does nothing unless there was a drag, the list is not ready, or a snap is pending. The positions
// are gathered into a view for m_scroll, which works out the resting place; without a first
// visible row the view keeps its defaults for the top row.
void CListBoxGL::SnapToRow(BOOL bAnimated) {
    if (m_nCount == 0 || !(m_bDragged || !IsReady() || m_bSnapPending))
        return;
    CListScroll::SnapView view;
    view.bFirstRowInView = IsRowIndexInView(0);
    view.bLastRowInView = IsRowIndexInView(m_nCount - 1);
    if (m_pFirstVisible) {
        RECT rc;
        m_pFirstVisible->GetScreenRect(rc);
        view.iTopIndex = m_pFirstVisible->GetIndex();
        view.iTopRowTop = rc.top;
        view.iTopRowBottom = rc.bottom;
    }
    view.iListTop = m_rcScreen.top;
    view.iListBottom = m_rcScreen.bottom;
    m_scroll.Snap(view, bAnimated);
    m_bSnapPending = FALSE;
}
