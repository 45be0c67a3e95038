// Rows for a sorted list gathered in the order they are found and handed on together, so that each
// batch is sorted once and merged in one pass (CListBoxGL::InsertItems) instead of a walk of the list
// per row. A batch holds rows of one pin only: a row of the other pin, or a full batch, first sends the
// rows before it, so the list ends exactly as one sorted insert per row in the order found leaves it.
#pragma once

#include <functional>
#include <vector>

#include "gui/ListBoxGL.h"

class CMediaRowBatch {
public:
    // Inserts rows (all of the pin given) into their list; the rows are the list's afterwards.
    using Insert = std::function<void(std::vector<CListBoxGL::NewRow>& rows, BOOL bPinLast)>;

    explicit CMediaRowBatch(Insert insert, size_t limit = 2048);
    // Rows still held are sent.
    ~CMediaRowBatch();
    CMediaRowBatch(const CMediaRowBatch&) = delete;
    CMediaRowBatch& operator=(const CMediaRowBatch&) = delete;

    void Add(CListItemGL* pRow, int id, BOOL bPinLast);
    void Flush();

private:
    Insert m_insert;
    size_t m_limit;
    std::vector<CListBoxGL::NewRow> m_rows;
    BOOL m_bPinLast = FALSE;
};
