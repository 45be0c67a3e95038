// Rows inserted in the order of their index key, one at a time or many at once.
#include <algorithm>

#include "ListBoxGL.h"
#include "ListItemGL.h"

BOOL CListBoxGL::IndexRow(CListItemGL* pRow, int id, BOOL bPinLast) {
    DWORD key = static_cast<DWORD>(id);
    if (m_iSortMode != 1 && m_iSortMode != 2) {
        pRow->SetIndexKey(CWideString(), key);
        return TRUE;
    }
    const WCHAR* text = m_iSortMode == 1 ? pRow->GetText() : pRow->GetSubText();
    if (!text) {
        delete pRow; // handed over, and the list keeps no row without its index
        return FALSE;
    }
    CWideString indexText;
    CListIndex::Build(text, bPinLast, indexText, key);
    m_index.Add(indexText);
    pRow->SetIndexKey(indexText, key);
    return TRUE;
}

BOOL CListBoxGL::InsertItem(CListItemGL* pRow, int id, BOOL bPinLast, BOOL bSorted) {
    if (!pRow || !IndexRow(pRow, id, bPinLast))
        return FALSE;
    if (bSorted) {
        // After every row of the same key: rows of equal keys keep the order they came in.
        DWORD key = pRow->GetSortKey();
        for (const CNodeList::Node* p = m_rows.GetHead(); p; p = p->pNext) {
            if (static_cast<CListItemGL*>(p->pData)->GetSortKey() > key) {
                InsertBefore(pRow, p->iIndex, id);
                return TRUE;
            }
        }
    }
    AddItem(pRow, id);
    return TRUE;
}

int CListBoxGL::InsertItems(std::vector<NewRow>& rows, BOOL bPinLast) {
    std::vector<NewRow> taken;
    taken.reserve(rows.size());
    for (NewRow& row : rows) {
        if (row.pRow && !IndexRow(row.pRow, row.id, bPinLast))
            row.pRow = nullptr;
        if (row.pRow)
            taken.push_back(row);
    }
    if (taken.empty())
        return 0;
    // One by one, a row goes to the tail (AddItem) only when no row before it has a greater key;
    // any other goes in front of a row (InsertBefore), which moves the selection.
    BOOL bAny = m_nCount > 0, bAppended = FALSE, bInsertedBefore = FALSE;
    DWORD maxKey = 0;
    for (const CNodeList::Node* p = m_rows.GetHead(); p; p = p->pNext)
        maxKey = std::max(maxKey, static_cast<CListItemGL*>(p->pData)->GetSortKey());
    for (const NewRow& row : taken) {
        DWORD key = row.pRow->GetSortKey();
        if (!bAny || key >= maxKey) {
            bAppended = TRUE;
            maxKey = key;
            bAny = TRUE;
        } else {
            bInsertedBefore = TRUE;
        }
    }
    CListItemGL* pFirstAdded = m_nCount == 0 ? taken.front().pRow : nullptr;
    std::vector<NewRow> sorted = taken;
    std::stable_sort(sorted.begin(), sorted.end(), [](const NewRow& a, const NewRow& b) {
        return a.pRow->GetSortKey() < b.pRow->GetSortKey();
    });
    MergeRows(sorted);
    // Prepared in the order they came, as one by one: the list's children keep that order.
    for (const NewRow& row : taken)
        PrepareRow(row.pRow, row.pRow->GetIndex(), row.id);
    RowsChanged();
    if (bAppended)
        m_dwActivityTime = GetTickCount();
    m_nCount += static_cast<int>(taken.size());
    SelectAfterMerge(pFirstAdded, bInsertedBefore);
    UpdateScrollBarRange();
    return static_cast<int>(taken.size());
}

// A new row goes in front of the first present row with a greater key, so sorted new rows merge
// with the present ones, a present row first among equal keys.
void CListBoxGL::MergeRows(std::vector<NewRow>& sorted) {
    std::vector<NewRow> merged;
    merged.reserve(static_cast<size_t>(m_rows.GetCount()) + sorted.size());
    auto next = sorted.begin();
    for (const CNodeList::Node* p = m_rows.GetHead(); p; p = p->pNext) {
        auto* pRow = static_cast<CListItemGL*>(p->pData);
        for (; next != sorted.end() && next->pRow->GetSortKey() < pRow->GetSortKey(); ++next)
            merged.push_back(*next);
        merged.push_back({pRow, p->iKey});
    }
    merged.insert(merged.end(), next, sorted.end());
    m_rows.RemoveAll();
    for (const NewRow& row : merged) {
        row.pRow->SetIndex(m_rows.GetCount());
        m_rows.Add(row.pRow, row.id);
    }
}

// One by one, the first row into an empty list is selected and shown first; a row put in front of
// another leaves the top row selected (and shown first) unless the selection stayed on top.
void CListBoxGL::SelectAfterMerge(CListItemGL* pFirstAdded, BOOL bInsertedBefore) {
    if (pFirstAdded) {
        SelectRow(pFirstAdded);
        m_pFirstVisible = pFirstAdded;
        m_iCurSel = 0;
    }
    CListItemGL* pTop = GetItem(0);
    if (!bInsertedBefore || !m_pSelected || m_pSelected == pTop)
        return;
    SelectRow(pTop);
    m_pFirstVisible = pTop;
    m_iCurSel = 0;
}
