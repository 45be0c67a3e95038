/*
 * Gathers rows and passes them to the callback in batches; Add flushes before it stores, so
 * m_bPinLast holds for every row waiting.
 */
#include "MediaRowBatch.h"

CMediaRowBatch::CMediaRowBatch(Insert insert, size_t limit) : m_insert(std::move(insert)), m_limit(limit) {
    m_rows.reserve(limit);
}

CMediaRowBatch::~CMediaRowBatch() {
    Flush();
}

void CMediaRowBatch::Add(CListItemGL* pRow, int id, BOOL bPinLast) {
    if (!m_rows.empty() && (bPinLast != m_bPinLast || m_rows.size() >= m_limit))
        Flush();
    m_bPinLast = bPinLast;
    m_rows.push_back({pRow, id});
}

void CMediaRowBatch::Flush() {
    if (m_rows.empty())
        return;
    m_insert(m_rows, m_bPinLast);
    m_rows.clear();
}
