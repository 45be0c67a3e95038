// The list's vertical scroll bar: a slider whose value counts the rows below the page, with a thumb
// sized to the page's share of the rows.
#include "ListBoxGL.h"
#include "ListItemGL.h"
#include "SliderGL.h"

namespace {

// Milliseconds an auto-hiding bar stays on show after the last activity. DrawScrollBar compares it
// with an unsigned tick difference, which stays right when GetTickCount wraps.
const DWORD kScrollBarShowTime = 5000;

} // namespace

// The new slider replaces the pointer without freeing an earlier one, so a rebuild needs
// DestroyScrollBar first. The range of 0 to 1 is a placeholder until UpdateScrollBarRange knows
// the row count, and the bar starts hidden because DrawScrollBar decides its visibility.
void CListBoxGL::BuildScrollBar(int idTrack, int idFill, int idThumb) {
    SliderParams params = {};
    params.idTrackTexture = static_cast<DWORD>(idTrack);
    params.idFillTexture = static_cast<DWORD>(idFill);
    params.idThumbTexture = static_cast<DWORD>(idThumb);
    params.dwWidth = 16;
    params.dwHeight = static_cast<DWORD>(m_iHeight - 8);
    params.dwOrientation = 2; // vertical, from the bottom
    m_pScrollBar = new CSliderGL;
    m_pScrollBar->Initialize(0, this, &params, m_pTexManager);
    m_pScrollBar->SetAutoHideStepButtons(FALSE);
    m_pScrollBar->SetRange(0, 1);
    m_pScrollBar->SetValue(0, FALSE);
    m_pScrollBar->SetStretchTrack(TRUE);
    m_pScrollBar->SetVisible(FALSE, FALSE);
    m_bScrollBarOn = TRUE;
}

void CListBoxGL::DestroyScrollBar() {
    delete m_pScrollBar;
    m_pScrollBar = nullptr;
}

void CListBoxGL::PlaceScrollBar() {
    if (m_pScrollBar)
        m_pScrollBar->SetPos(static_cast<float>(m_iBackgroundWidth / 2) + m_fScrollBarX, m_fScrollBarY, 0.0f,
                             FALSE);
}

// The count goes to m_scroll even when there is no bar, because scrolling depends on it too. With
// 50 rows and 10 to a page the range is 0 to 40 and the thumb ratio 0.2. When the rows fit on one
// page the bar is disabled, and DrawScrollBar then skips it.
void CListBoxGL::UpdateScrollBarRange() {
    m_scroll.SetCount(m_nCount);
    if (!m_pScrollBar)
        return;
    int perPage = m_scroll.GetRowsPerPage();
    m_pScrollBar->SetEnable(m_nCount > perPage);
    m_pScrollBar->SetRange(0, m_nCount - perPage);
    float ratio = m_nCount < 1 ? 1.0f : static_cast<float>(perPage) / static_cast<float>(m_nCount);
    m_pScrollBar->SetThumbRatio(ratio, TRUE);
}

void CListBoxGL::HideScrollBar() {
    if (m_pScrollBar)
        m_pScrollBar->SetVisible(FALSE, FALSE);
}

// The slider counts from the bottom: 50 rows, 10 to a page and row 5 on top give 50 - 10 - 5 = 35,
// and row 0 on top gives the maximum, 40.
void CListBoxGL::DrawScrollBar() {
    if (!m_pScrollBar || m_nCount == 0)
        return;
    CSliderGL& bar = *m_pScrollBar;
    // A drag on the bar leaves it where the finger put it until the rows have caught up.
    if (!bar.IsTouched() && bar.IsVisible() && (!m_bScrollBarScroll || IsReady()))
        bar.SetValue(m_nCount - m_scroll.GetRowsPerPage() - GetFirstVisibleIndex(), FALSE);
    BOOL bShow = TRUE;
    if (m_bAutoHideScrollBar)
        bShow = m_bPressed || !m_scroll.IsAtRest() || GetTickCount() - m_dwActivityTime < kScrollBarShowTime;
    bar.SetVisible(bShow, FALSE);
    if (bar.IsEnabled() && bar.IsVisible()) {
        bar.SetAlpha(m_fAlpha, FALSE);
        bar.Render();
    }
}

BOOL CListBoxGL::ScrollBarTouchDown(const TouchPoint* pt) {
    if (!m_pScrollBar || !m_bScrollBarOn)
        return FALSE;
    m_pScrollBar->OnTouchDown(pt);
    if (m_pScrollBar->IsTouched() && m_bPadEnabled)
        ShowBubble();
    return m_pScrollBar->HitTest(pt);
}

// Turns the slider value back into a top row: 50 - 35 - 10 = row 5, the inverse of DrawScrollBar.
// A FALSE result lets OnTouchMove carry on with the rows.
BOOL CListBoxGL::ScrollBarTouchMove(const TouchPoint* pt) {
    if (!m_pScrollBar || !m_bScrollBarOn)
        return FALSE;
    m_pScrollBar->OnTouchMove(pt);
    if (!m_pScrollBar->IsTouched())
        return FALSE;
    ScrollToRow(m_nCount - m_pScrollBar->GetValue() - m_scroll.GetRowsPerPage(), 0);
    m_bScrollBarScroll = TRUE;
    m_dwActivityTime = GetTickCount();
    if (m_bPadEnabled)
        ShowBubble();
    return TRUE;
}

BOOL CListBoxGL::ScrollBarTouchUp(const TouchPoint* pt) {
    if (!m_pScrollBar || !m_bScrollBarOn)
        return FALSE;
    // The slider hears of the release even when it was not being dragged, but the touch is left to
    // the list.
    if (!m_pScrollBar->IsTouched()) {
        m_pScrollBar->OnTouchUp(pt);
        return FALSE;
    }
    // The value is read before the slider handles the release, so the target is where the drag
    // left the thumb.
    ScrollToRow(m_nCount - m_scroll.GetRowsPerPage() - m_pScrollBar->GetValue(), 0);
    m_bScrollBarScroll = TRUE;
    m_pScrollBar->OnTouchUp(pt);
    return TRUE;
}
