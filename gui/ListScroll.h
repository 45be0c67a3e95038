// The scroll arithmetic of a list: an offset in pixels (0 shows row 0 at the top, growing as the
// rows move up) that approaches a target one step per drawn frame, drags that follow the finger,
// and the snap that brings the view back to whole rows.
#pragma once

#include "windows.h"

class CListScroll {
public:
    // Rows may be pulled this far past either end while dragged.
    static constexpr int kOverPull = 60;

    // Where the view stands when a snap is asked for: the topmost row in view and the list's edges,
    // in window pixels.
    struct SnapView {
        BOOL bFirstRowInView = FALSE;
        BOOL bLastRowInView = FALSE;
        int iTopIndex = 0;
        int iTopRowTop = 0;
        int iTopRowBottom = 0;
        int iListTop = 0;
        int iListBottom = 0;
    };

    void SetGeometry(int rowHeight, int rowsPerPage) {
        m_iRowHeight = rowHeight;
        m_iRowsPerPage = rowsPerPage;
    }
    void SetCount(int count) { m_nCount = count; }
    int GetRowHeight() const { return m_iRowHeight; }
    int GetRowsPerPage() const { return m_iRowsPerPage; }
    int GetOffset() const { return m_iOffset; }
    int GetTarget() const { return m_iTarget; }
    int GetGlide() const { return m_iGlide; }
    BOOL IsAtRest() const { return m_iOffset == m_iTarget; }

    // One drawn frame. FALSE while the offset glides (children then skip their own animations).
    BOOL Step();
    // Begins a touch or a gesture at the current offset.
    void MarkTouchDown() { m_iTouchDownOffset = m_iOffset; }
    // The finger has moved dy pixels up since the touch down; the rows follow one to one.
    void Drag(int dy);
    // A pan gesture: at most one row either way, unbounded by the ends.
    void Pan(int dy);
    // Glides to put row index at the top, as far as the list can scroll; FALSE when no row has it.
    BOOL ScrollToRow(int index, int glide);
    // Sets the target (and, not animated, the offset) to whole rows.
    void Snap(const SnapView& view, BOOL bAnimated);
    // Aims at an offset; not animated, the offset jumps there.
    void SetTarget(int target, int glide, BOOL bAnimated);
    void Reset() { m_iOffset = m_iGlideStart = m_iTarget = m_iTouchDownOffset = 0; }

private:
    int m_iRowHeight = 85;
    int m_iRowsPerPage = 0;
    int m_nCount = 0;
    int m_iOffset = 0;
    int m_iGlideStart = 0;
    int m_iTarget = 0;
    int m_iTouchDownOffset = 0;
    int m_iGlide = 60;
};
