/*
 * Keeps a list's scroll offset and moves it towards a target. Step closes the gap frame by frame,
 * while Drag and Pan set offset and target together, counted from the offset MarkTouchDown stored,
 * so that call has to come first. Row height, page size and count must be set before, since limits
 * and targets derive from them.
 */
#include "ListScroll.h"

#include <algorithm>
#include <cstdlib>

BOOL CListScroll::Step() {
    int distance = m_iTarget - m_iOffset;
    if (std::abs(distance) > 5 && m_iGlide != 0) {
        // A tenth of the way, at least 5 pixels: from 200 away it moves 20, then 18. Within 5
        // pixels, or with a glide of 0, it lands on the target at once.
        int step = std::max(std::abs(distance) / 10, 5);
        m_iOffset += distance > 0 ? step : -step;
        return FALSE;
    }
    m_iOffset = m_iTarget;
    return TRUE;
}

void CListScroll::Drag(int dy) {
    int limit = (m_iRowsPerPage - 1) * m_iRowHeight;
    // The inner max keeps the bounds in order when no rows per page are set, as std::clamp
    // requires.
    dy = std::clamp(dy, -std::max(limit, 0), std::max(limit, 0));
    int offset = m_iTouchDownOffset + dy;
    // The upper bound first: in a list whose rows all fit it lies below the lower one, which wins.
    offset = std::min(offset, (m_nCount - m_iRowsPerPage) * m_iRowHeight + kOverPull);
    offset = std::max(offset, -kOverPull);
    m_iOffset = m_iTarget = m_iGlideStart = offset;
}

void CListScroll::Pan(int dy) {
    dy = std::clamp(dy, -m_iRowHeight, m_iRowHeight);
    m_iOffset = m_iTarget = m_iGlideStart = m_iTouchDownOffset + dy;
}

BOOL CListScroll::ScrollToRow(int index, int glide) {
    // With 20 rows and 6 per page, row 18 becomes 14, the last that can be on top.
    index = std::max(std::min(index, m_nCount - m_iRowsPerPage), 0);
    if (index >= m_nCount)
        return FALSE;
    m_iGlideStart = m_iOffset;
    m_iGlide = glide;
    m_iTarget = index * m_iRowHeight;
    return TRUE;
}

void CListScroll::Snap(const SnapView& view, BOOL bAnimated) {
    if (view.bFirstRowInView) {
        m_iTarget = 0;
        m_iGlide = std::min(m_iRowHeight, std::abs(view.iTopRowTop - view.iListTop));
    } else if (view.bLastRowInView) {
        m_iTarget = m_iRowHeight * (m_nCount - std::min(m_iRowsPerPage, m_nCount));
        int lastBottom = view.iTopRowBottom + m_iRowHeight * (m_nCount - view.iTopIndex - 1);
        m_iGlide = std::min(m_iRowHeight, std::abs(lastBottom - view.iListBottom));
    } else {
        int d = view.iTopRowTop - view.iListTop;
        // With rows of 85, a top row 50 pixels above the edge is past half (42), so the next row
        // is chosen.
        int row = view.iTopIndex + (d < -(m_iRowHeight / 2) ? 1 : 0);
        m_iTarget = row * m_iRowHeight;
        m_iGlide = std::min(std::abs(d / 4), 200);
    }
    m_iGlideStart = m_iOffset;
    if (!bAnimated)
        m_iOffset = m_iTarget;
}

void CListScroll::SetTarget(int target, int glide, BOOL bAnimated) {
    m_iTarget = target;
    m_iGlide = glide;
    m_iGlideStart = m_iOffset;
    if (!bAnimated)
        m_iOffset = m_iGlideStart = m_iTarget;
}
