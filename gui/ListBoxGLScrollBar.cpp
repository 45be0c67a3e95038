// The list's vertical scroll bar is a slider; lists are built without one until the slider control
// is part of the toolkit.
#include "ListBoxGL.h"

void CListBoxGL::BuildScrollBar(int, int, int) {}

void CListBoxGL::DestroyScrollBar() {}

void CListBoxGL::PlaceScrollBar() {}

void CListBoxGL::UpdateScrollBarRange() {
    m_scroll.SetCount(m_nCount);
}

void CListBoxGL::HideScrollBar() {}

void CListBoxGL::DrawScrollBar() {}

BOOL CListBoxGL::ScrollBarTouchDown(const TouchPoint*) {
    return FALSE;
}

BOOL CListBoxGL::ScrollBarTouchMove(const TouchPoint*) {
    return FALSE;
}

BOOL CListBoxGL::ScrollBarTouchUp(const TouchPoint*) {
    return FALSE;
}
