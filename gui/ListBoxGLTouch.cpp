// Touches and gestures on the list: taps select and notify, drags follow the finger, quick swipes
// flick by rows; the scroll bar, the index bubble and the letter pad take their own touches.
#include <cstdlib>

#include "ControlNotifyCode.h"
#include "ListBoxGL.h"
#include "ListItemGL.h"

namespace {

// Largest vertical travel in pixels that OnTouchMove still takes for a tap. Holding longer than
// kHoldBeforeDrag milliseconds makes a drag of even a smaller movement.
const int kTapSlop = 20;
const int kPanSlop = 40;
const DWORD kHoldBeforeDrag = 1000;
// A flick has to end in less than this many milliseconds and travel more than kFlickMinimum
// pixels; each kFlickPixelsPerRow of travel is then worth one row.
const DWORD kFlickTime = 200;
const int kFlickMinimum = 40;
const int kFlickPixelsPerRow = 20;
const DWORD kTapMinimum = 5;

// The record the shell copied out with GetGestureInfo.
struct GestureView {
    DWORD id = 0;
    TouchPoint pt;
};

GestureView ReadGesture(const void* pRecord) {
    const GESTUREINFO* info = static_cast<const GESTUREINFO*>(pRecord);
    GestureView g;
    g.id = info->dwID;
    g.pt.x = info->ptsLocation.x;
    g.pt.y = info->ptsLocation.y;
    return g;
}

} // namespace

// The handler gets the address of a local id, so it must copy the value before it returns. Without
// a row the id is -1.
void CListBoxGL::NotifyRow(int code, int index, CListItemGL* pRow) {
    if (!m_pfnNotify)
        return;
    int32_t id = pRow ? pRow->GetID() : -1;
    Notify(code, index, reinterpret_cast<LPARAM>(&id));
}

BOOL CListBoxGL::InListRect(const TouchPoint* pt) const {
    return pt->x >= m_rcScreen.left && pt->x < m_rcScreen.right && pt->y >= m_rcScreen.top &&
           pt->y < m_rcScreen.bottom;
}

// The margin comes off both sides, so touches on either edge strip are in the list but not on its
// rows. The right and bottom bounds are exclusive.
BOOL CListBoxGL::InRowsArea(const TouchPoint* pt) const {
    return pt->x >= m_rcScreen.left + m_iRightMargin && pt->x < m_rcScreen.right - m_iRightMargin &&
           pt->y >= m_rcScreen.top && pt->y < m_rcScreen.bottom;
}

BOOL CListBoxGL::AcceptsTouch() {
    return m_bVisible && IsAnimationDone() && m_bEnabled && m_nCount > 0 && m_bDrawnOnce;
}

BOOL CListBoxGL::HitTest(const TouchPoint* pt) {
    if (m_bPadEnabled && m_bPadShown)
        return TRUE; // the open pad takes every touch
    return CObjectGL::HitTest(pt);
}

// Touches are offered in a fixed order: open pad, scroll bar, bubble, rows. The bar comes before
// the bubble because ScrollBarTouchDown may show the bubble, which then receives this same touch.
BOOL CListBoxGL::OnTouchDown(const TouchPoint* pt) {
    if (!pt || !AcceptsTouch())
        return FALSE;
    if (m_bPadShown) {
        m_pad.TouchDown(pt);
        return TRUE;
    }
    BOOL bOnScrollBar = ScrollBarTouchDown(pt);
    if (m_bubble.IsVisible()) {
        m_bubble.OnTouchDown(pt);
        return TRUE;
    }
    if (bOnScrollBar)
        return TRUE;
    m_ptTouchDown = *pt;
    m_scroll.MarkTouchDown();
    // Left-overs of the last touch are cleared before the search, so a touch that hits no row has
    // no pressed row to act on at release.
    m_bScrollBarScroll = m_bDragged = m_bOnRow = FALSE;
    m_pPressedRow = nullptr;
    DWORD now = GetTickCount();
    if (InRowsArea(pt) && m_pFirstVisible) {
        m_bTouchOnRows = TRUE;
        m_dwTouchDownTime = m_dwActivityTime = now;
        m_bPressed = TRUE;
        int first = m_pFirstVisible->GetIndex();
        // The search covers one page from the first visible row and stops early at the end of the
        // list.
        for (int i = first; i < first + m_scroll.GetRowsPerPage() && i < m_nCount; ++i) {
            CListItemGL* pRow = GetItem(i);
            if (pRow && pRow->IsHit(pt)) {
                m_pPressedRow = pRow;
                pRow->OnTouchDown(pt);
                // A press on the accessory leaves this FALSE, which keeps OnTouchMove from
                // dragging and Flick from scrolling.
                m_bOnRowBody = !pRow->HitTestAccessory(pt);
                m_bOnRow = TRUE;
                break;
            }
        }
    } else if (InListRect(pt)) {
        m_dwActivityTime = now;
    } else {
        // A touch outside the list settles rows that are still between positions, without
        // animation.
        SnapToRow(FALSE);
    }
    return TRUE;
}

BOOL CListBoxGL::OnTouchMove(const TouchPoint* pt) {
    if (!pt || !AcceptsTouch())
        return FALSE;
    if (m_bPadShown) {
        m_pad.TouchMove(pt);
        return TRUE;
    }
    if (ScrollBarTouchMove(pt) || m_bubble.IsVisible())
        return TRUE;
    if (m_pSelected)
        m_pSelected->OnTouchMove(pt);
    if (!m_bOnRowBody || !InRowsArea(pt))
        return TRUE;
    // Positive when the finger moves up. A move from y 300 to 260 gives 40, past the slop of 20,
    // so the rows are dragged; a move to 290 stays a tap until the hold time has run out.
    int dy = m_ptTouchDown.y - pt->y;
    if (std::abs(dy) <= kTapSlop && GetTickCount() - m_dwTouchDownTime <= kHoldBeforeDrag)
        return TRUE; // still a tap
    m_scroll.Drag(dy);
    m_bDragged = TRUE;
    m_bSnapPending = TRUE;
    return TRUE;
}

// A quick swipe scrolls by rows in proportion to its length: 100 pixels down with row 12 on top
// aims at 12 - 100 / 20 = row 7. Nothing happens when the end row in that direction is already in
// view. On FALSE the caller snaps and may notify instead.
BOOL CListBoxGL::Flick(const TouchPoint* pt) {
    if (!m_bFlick || GetTickCount() - m_dwTouchDownTime >= kFlickTime || !m_bOnRowBody || !m_pFirstVisible)
        return FALSE;
    int first = m_pFirstVisible->GetIndex();
    int down = pt->y - m_ptTouchDown.y;
    if (down > kFlickMinimum && !IsRowIndexInView(0))
        ScrollToRow(first - down / kFlickPixelsPerRow, 30);
    else if (-down > kFlickMinimum && !IsRowIndexInView(m_nCount - 1))
        ScrollToRow(first + -down / kFlickPixelsPerRow, 30);
    else
        return FALSE;
    return TRUE;
}

// Selects the pressed row, then sends at most one notification. Selection happens even when no
// callback is set.
void CListBoxGL::ChooseNotification(const TouchPoint* pt) {
    if (m_pPressedRow && !m_pPressedRow->HitTestAccessory(pt)) {
        // Taken before SelectRow, so a tap on the row already selected leaves both pointers equal;
        // that equality is what tells a reselect from a click below.
        m_pPrevSelected = m_pSelected;
        SelectRow(m_pPressedRow);
    }
    if (!m_pfnNotify)
        return;
    // The order matters: an accessory hit wins over the row, and a reselect has to be tested
    // before the click, whose condition it can also meet.
    if (m_pPressedRow && m_pPressedRow->HitTestAccessory(pt))
        NotifyRow(NOTIFY_ACCESSORY, m_pPressedRow->GetIndex(), m_pPressedRow);
    else if (m_pSelected && m_pSelected->IsSelected() && m_pSelected->IsHit(pt) &&
             m_pSelected == m_pPrevSelected)
        NotifyRow(NOTIFY_RESELECT, m_iCurSel, m_pSelected);
    else if (!m_bDragged && m_bOnRow)
        NotifyRow(NOTIFY_CLICK, m_iCurSel, m_pSelected);
    else if (m_bDragged && m_bOnRow)
        NotifyRow(NOTIFY_VALUE_CHANGED, m_iCurSel, m_pSelected);
}

// Follows the same order as OnTouchDown. The scroll bar comes before the bubble, so the end of a
// drag on the bar sets the final row.
BOOL CListBoxGL::OnTouchUp(const TouchPoint* pt) {
    if (!pt || !AcceptsTouch())
        return FALSE;
    if (m_bPadShown) {
        PadTouchUp(pt);
        return TRUE;
    }
    if (ScrollBarTouchUp(pt))
        return TRUE;
    if (m_bubble.IsVisible()) {
        BubbleTouchUp(pt);
        return TRUE;
    }
    if (m_pPressedRow)
        m_pPressedRow->OnTouchUp(pt);
    m_dwPressTime = 0;
    m_bPressed = FALSE;
    // Flick reads the touch's time, start point and row flag, so it runs before they are reset.
    // When it scrolls, both the snap and the notification are skipped.
    if (!Flick(pt)) {
        SnapToRow(TRUE);
        // Tested after the snap, so a list still on its way to rest sends nothing. Contacts of
        // kTapMinimum milliseconds or less are dropped too.
        if (IsReady() && m_bTouchOnRows && GetTickCount() - m_dwTouchDownTime > kTapMinimum)
            ChooseNotification(pt);
    }
    // A flick ends the touch as well: nothing of it may linger into the next one.
    m_bTouchOnRows = m_bDragged = m_bOnRow = m_bOnRowBody = FALSE;
    return TRUE;
}

// The gesture counterpart of a press and release: it changes the selection here but leaves the
// telling to DeliverPendingTap.
void CListBoxGL::GestureTap(const TouchPoint* pt) {
    if (!InRowsArea(pt) || !m_pFirstVisible)
        return;
    m_dwTouchDownTime = m_dwActivityTime = GetTickCount();
    m_bPressed = TRUE;
    // The selected row may have scrolled off the page, where the loop below would not reach it.
    if (m_pSelected && !m_pSelected->IsHit(pt))
        m_pSelected->SetSelected(FALSE);
    BOOL bHit = FALSE;
    int first = m_pFirstVisible->GetIndex();
    for (int i = first; i < first + m_scroll.GetRowsPerPage() && i < m_nCount; ++i) {
        CListItemGL* pRow = GetItem(i);
        if (!pRow)
            continue;
        if (!pRow->IsHit(pt)) {
            pRow->SetSelected(FALSE);
            continue;
        }
        bHit = TRUE;
        m_pPrevSelected = m_pSelected;
        BOOL bAccessory = pRow->HitTestAccessory(pt);
        // A row already selected is not selected again unless its accessory was hit.
        if (!pRow->IsSelected() || bAccessory) {
            SelectRow(pRow);
            m_bOnRow = TRUE;
        }
        m_bOnRowBody = !bAccessory;
    }
    // A tap in the rows area that hits no row drops the selection.
    if (!bHit) {
        m_iCurSel = -1;
        m_pSelected = nullptr;
    }
}

// Gestures share the drag and press state with the touch handlers. Unknown ids change nothing but
// still return TRUE.
BOOL CListBoxGL::OnMessage(void* pGesture) {
    if (!pGesture)
        return FALSE;
    GestureView g = ReadGesture(pGesture);
    switch (g.id) {
    case 1: // begins
        m_scroll.MarkTouchDown();
        // A new gesture discards a notification that has not been delivered yet.
        m_bPendingNotify = FALSE;
        m_iPendingNotifyCode = 0;
        m_bTouched = TRUE;
        m_bOnRow = FALSE;
        m_ptTouchDown = g.pt;
        m_dwTouchDownTime = GetTickCount();
        break;
    case 2: // ends
        m_bTouched = m_bOnRow = m_bOnRowBody = m_bPressed = FALSE;
        if (m_bDragged) {
            // Has to come before m_bDragged is cleared, since SnapToRow tests that flag.
            SnapToRow(TRUE);
            m_bDragged = FALSE;
        }
        break;
    case 4: { // pan
        if (!InRowsArea(&g.pt))
            break;
        int dy = m_ptTouchDown.y - g.pt.y;
        if (std::abs(dy) <= kPanSlop && GetTickCount() - m_dwTouchDownTime <= kHoldBeforeDrag)
            break;
        m_scroll.Pan(dy);
        m_bDragged = TRUE;
        break;
    }
    case 10: // tap
        // Recorded now because delivery waits for the list to rest, when the tap's position is no
        // longer at hand.
        m_bPendingTapOnRows = InRowsArea(&g.pt) && m_pFirstVisible;
        GestureTap(&g.pt);
        if (m_pfnNotify) {
            m_bPendingNotify = TRUE;
            m_iPendingNotifyCode = NOTIFY_CLICK;
        }
        break;
    case 11: // double tap
        if (m_pfnNotify && m_pSelected && m_pSelected->IsSelected() && m_pSelected->IsHit(&g.pt) &&
            m_pSelected == m_pPrevSelected) {
            // Replaces a click still waiting from the first tap, so the owner then hears of the
            // reselect alone.
            m_bPendingNotify = TRUE;
            m_iPendingNotifyCode = NOTIFY_RESELECT;
        }
        break;
    default:
        break;
    }
    return TRUE;
}

void CListBoxGL::DeliverPendingTap() {
    // A tap the gesture path recorded is told once the list has come to rest; until then the
    // pending flag keeps the list not ready, afterwards the list settles.
    if (!m_bPendingNotify || !m_scroll.IsAtRest())
        return;
    // The record is copied and cleared before NotifyRow, so a handler that leads back here finds
    // nothing pending.
    int code = m_iPendingNotifyCode;
    m_bPendingNotify = FALSE;
    m_iPendingNotifyCode = 0;
    m_bPressed = FALSE;
    if (code == NOTIFY_CLICK && (!m_pSelected || !m_bPendingTapOnRows))
        return; // the tap missed every row, or the rows area altogether
    NotifyRow(code, m_iCurSel, m_pSelected);
}
