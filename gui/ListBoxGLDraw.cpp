// How the list draws itself: background, the rows in view, the scroll bar, the index bubble and,
// over everything, the letter pad.
#include <algorithm>

#include "DrawGL.h"
#include "ListBoxGL.h"
#include "ListItemGL.h"
#include "TextGL.h"

BOOL CListBoxGL::IsReady() {
    // A selected row out of view is not drawn, so its frames never run out: only one in view counts.
    BOOL bRowBusy = m_pSelected && m_pSelected->IsDrawEnabled() && !m_pSelected->IsReady();
    if (bRowBusy || !CControlGL::IsReady() || !m_scroll.IsAtRest())
        return FALSE;
    return TRUE;
}

void CListBoxGL::PlaceRow(CListItemGL* pRow, float y, BOOL bInView) {
    int size[2];
    pRow->GetSize(size);
    pRow->SetPos(static_cast<float>(size[0] / 2 - m_iWidth / 2), y, 0.0f, FALSE);
    pRow->SetDrawEnable(bInView);
    if (!m_bKeepAccessories && pRow->GetAccessory())
        pRow->GetAccessory()->SetVisible(bInView, FALSE);
    if (bInView) {
        m_rowsInView.push_back(pRow);
        if (!m_pFirstVisible)
            m_pFirstVisible = pRow;
    }
}

BOOL CListBoxGL::IsRowYInView(float y, float rowH) const {
    float H = static_cast<float>(m_iHeight);
    return -H / 2.0f - rowH / 2.0f < y && y < rowH / 2.0f + H / 2.0f;
}

void CListBoxGL::PlaceAllRows(float top, float rowH) {
    float y = top;
    for (const CNodeList::Node* p = m_rows.GetHead(); p; p = p->pNext, y -= rowH)
        PlaceRow(static_cast<CListItemGL*>(p->pData), y, IsRowYInView(y, rowH));
}

// A row out of view stays where it was last placed: only the rows in view now, the rows that were
// and the rows the touch code asks about are placed.
void CListBoxGL::PlaceRowsInView(float top, float rowH) {
    auto yOf = [&](const CListItemGL* pRow) { return top - static_cast<float>(pRow->GetIndex()) * rowH; };
    std::vector<CListItemGL*> before;
    before.swap(m_rowsInView);
    // Row i stands at top - i rowH: in view from about offset / rowH - 1 to (offset + height) / rowH.
    int offset = m_scroll.GetOffset(), rowHeight = m_scroll.GetRowHeight();
    int first = std::max(0, offset / rowHeight - 2);
    int last = (offset + m_iHeight) / rowHeight + 2;
    for (const CNodeList::Node* p = m_rows.PeekNode(first); p && p->iIndex <= last; p = p->pNext) {
        auto* pRow = static_cast<CListItemGL*>(p->pData);
        if (IsRowYInView(yOf(pRow), rowH))
            PlaceRow(pRow, yOf(pRow), TRUE);
    }
    for (CListItemGL* pRow : before) {
        if (!IsRowYInView(yOf(pRow), rowH))
            PlaceRow(pRow, yOf(pRow), FALSE);
    }
    for (CListItemGL* pRow : {m_pSelected, m_pPrevSelected, m_pPressedRow}) {
        if (pRow && !IsRowYInView(yOf(pRow), rowH))
            PlaceRow(pRow, yOf(pRow), FALSE);
    }
}

void CListBoxGL::PlaceRows() {
    float rowH = static_cast<float>(m_scroll.GetRowHeight());
    float top = m_iHeight / 2.0f - rowH / 2.0f + static_cast<float>(m_scroll.GetOffset());
    m_pFirstVisible = nullptr;
    if (m_bPlaceAll || m_scroll.GetRowHeight() <= 0) {
        m_rowsInView.clear();
        PlaceAllRows(top, rowH);
        m_bPlaceAll = FALSE;
    } else {
        PlaceRowsInView(top, rowH);
    }
}

void CListBoxGL::DrawRows() {
    auto draw = [this](CListItemGL* pRow) {
        pRow->SetEnable(m_bEnabled);
        pRow->SetAlpha(m_fAlpha, FALSE);
        pRow->SetBrightness(m_fBrightness);
        pRow->Render();
    };
    for (CListItemGL* pRow : m_rowsInView) {
        if (pRow != m_pSelected)
            draw(pRow);
    }
    // The selected row comes last, over its neighbours.
    if (m_pSelected && m_pSelected->IsDrawEnabled())
        draw(m_pSelected);
}

void CListBoxGL::Render() {
    EnterCriticalSection(&m_csRows);
    glPushMatrix();
    ApplyTransform();
    if (m_bDrawEnable && m_bVisible) {
        DeliverPendingTap();
        if (m_bDrawBackground && m_pBackground) {
            float b = m_fBrightness;
            const float rgba[4] = {b, b, b, std::min(m_fAlpha, m_fBackgroundOpacity)};
            DrawNinePatchTexture(m_pBackground, 0.0f, 0.0f, static_cast<float>(m_iBackgroundWidth - 16),
                                 static_cast<float>(m_iBackgroundHeight - 16), 8.0f, rgba, TRUE,
                                 static_cast<float>(GL_MODULATE), TRUE);
        }
        // Moving rows are cut at the list's band; a list at rest shows only whole rows.
        BOOL bClip = !IsReady() || m_bDragged;
        if (bClip) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, GetScreenH() - m_rcScreen.bottom - 1, GetScreenW(), m_iHeight + 2);
        }
        if (m_nCount > 0) {
            m_scroll.Step();
            PlaceRows();
            DrawRows();
        }
        DrawScrollBar();
        if (bClip)
            glDisable(GL_SCISSOR_TEST);
        DrawBubble();
        if (m_bPressed)
            m_dwPressTime = GetTickCount() - m_dwTouchDownTime;
        if (m_bPadEnabled && m_bPadShown && m_pText)
            m_pText->SetParent(this); // with no row drawn it may still hang from a deleted one
        if (m_bPadEnabled && m_bPadShown)
            m_pad.Render(m_fPosX, m_fPosY, m_iHeight, m_fAlpha, m_pText, m_strSearchWord,
                         m_pLowPad != nullptr);
    }
    m_bDrawnOnce = TRUE;
    EndAnimationFrame();
    glPopMatrix();
    LeaveCriticalSection(&m_csRows);
}
