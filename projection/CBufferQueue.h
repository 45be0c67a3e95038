// A fixed ring of buffer pointers between one producer and one consumer. It neither blocks nor counts:
// callers that wait pair it with a semaphore of their own. It never owns the buffers.
#pragma once

#include "windows.h"

class CBufferQueue {
public:
    CBufferQueue();
    ~CBufferQueue();
    CBufferQueue(const CBufferQueue&) = delete;
    CBufferQueue& operator=(const CBufferQueue&) = delete;

    void Init(DWORD capacity);
    // Null when empty; quiet takes it without the log line (the wave devices' use).
    void* GetBuf(bool quiet = false);
    void PutBuf(void* buffer);
    // Empties every slot; the indexes stay.
    void Clear();
    DWORD Count();

private:
    CRITICAL_SECTION m_cs;
    void** m_slots = nullptr;
    DWORD m_read = 0, m_write = 0, m_capacity = 0;
};
