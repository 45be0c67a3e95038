/*
 * Passes buffer pointers through a circular array under a critical section. A null slot means
 * free, so a full ring and an empty one are told apart without a count even when both indexes
 * meet. Init must run first: with no capacity GetBuf returns null and PutBuf stores nothing.
 */
#include "projection/CBufferQueue.h"

CBufferQueue::CBufferQueue() {
    InitializeCriticalSection(&m_cs);
}

CBufferQueue::~CBufferQueue() {
    DeleteCriticalSection(&m_cs);
    delete[] m_slots;
}

void CBufferQueue::Init(DWORD capacity) {
    delete[] m_slots;
    m_slots = new void*[capacity]();
    m_capacity = capacity;
    m_read = m_write = 0;
}

void* CBufferQueue::GetBuf(bool quiet) {
    EnterCriticalSection(&m_cs);
    void* buffer = m_capacity ? m_slots[m_read] : nullptr;
    if (!buffer) {
        if (!quiet)
            OutputDebugStringA("Queue empty, GetBuf() FAILED\r\n");
    } else {
        m_slots[m_read] = nullptr;
        m_read = m_read + 1 == m_capacity ? 0 : m_read + 1;
    }
    LeaveCriticalSection(&m_cs);
    return buffer;
}

void CBufferQueue::PutBuf(void* buffer) {
    if (!buffer) {
        OutputDebugStringA("Invalid data, PutBuf() FAILED\r\n");
        return;
    }
    EnterCriticalSection(&m_cs);
    // A taken slot at the write index means the ring is full: the new pointer is not stored and
    // the older ones stay.
    if (!m_capacity || m_slots[m_write]) {
        OutputDebugStringA("Queue full, PutBuf() FAILED\r\n");
    } else {
        m_slots[m_write] = buffer;
        m_write = m_write + 1 == m_capacity ? 0 : m_write + 1;
    }
    LeaveCriticalSection(&m_cs);
}

void CBufferQueue::Clear() {
    EnterCriticalSection(&m_cs);
    for (DWORD i = 0; i < m_capacity; ++i)
        m_slots[i] = nullptr;
    LeaveCriticalSection(&m_cs);
}

DWORD CBufferQueue::Count() {
    EnterCriticalSection(&m_cs);
    DWORD n = 0;
    for (DWORD i = 0; i < m_capacity; ++i)
        n += m_slots[i] != nullptr;
    LeaveCriticalSection(&m_cs);
    return n;
}
