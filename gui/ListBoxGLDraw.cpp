// How the list draws itself: background, the rows in view, the scroll bar, the index bubble and,
// over everything, the letter pad.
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

void CListBoxGL::PlaceRows() {
    float H = static_cast<float>(m_iHeight);
    float rowH = static_cast<float>(m_scroll.GetRowHeight());
    float y = H / 2.0f - rowH / 2.0f + static_cast<float>(m_scroll.GetOffset());
    m_pFirstVisible = nullptr;
    for (const CNodeList::Node* p = m_rows.GetHead(); p; p = p->pNext, y -= rowH) {
        CListItemGL* pRow = static_cast<CListItemGL*>(p->pData);
        int size[2];
        pRow->GetSize(size);
        pRow->SetPos(static_cast<float>(size[0] / 2 - m_iWidth / 2), y, 0.0f, FALSE);
        BOOL bInView = -H / 2.0f - rowH / 2.0f < y && y < rowH / 2.0f + H / 2.0f;
        pRow->SetDrawEnable(bInView);
        if (!m_bKeepAccessories && pRow->GetAccessory())
            pRow->GetAccessory()->SetVisible(bInView, FALSE);
        if (bInView && !m_pFirstVisible)
            m_pFirstVisible = pRow;
    }
}

void CListBoxGL::DrawRows() {
    auto draw = [this](CListItemGL* pRow) {
        pRow->SetEnable(m_bEnabled);
        pRow->SetAlpha(m_fAlpha, FALSE);
        pRow->SetBrightness(m_fBrightness);
        pRow->Render();
    };
    for (const CNodeList::Node* p = m_rows.GetHead(); p; p = p->pNext) {
        CListItemGL* pRow = static_cast<CListItemGL*>(p->pData);
        if (pRow->IsDrawEnabled() && pRow != m_pSelected)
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
