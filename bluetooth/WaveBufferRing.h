// The buffers a wave device circulates between its caller and the driver: the data blocks, their
// headers, the ring of headers the caller may take and the semaphore that counts them.
#pragma once

#include "projection/CBufferQueue.h"
#include "windows.h"

class WaveBufferRing {
public:
    // available: how many the caller may take at first (all for an output, none for an input).
    WaveBufferRing(DWORD bufferSize, DWORD bufferCount, LONG available);
    ~WaveBufferRing();
    WaveBufferRing(const WaveBufferRing&) = delete;
    WaveBufferRing& operator=(const WaveBufferRing&) = delete;

    DWORD Count() const { return m_nBuffers; }
    // Header i, zeroed, with its block's data pointer and length.
    WAVEHDR& Fresh(DWORD i);
    // Waits for the semaphore; false when it was not obtained in time.
    bool Wait(DWORD timeoutMs) { return WaitForSingleObject(m_hSemaphore, timeoutMs) == WAIT_OBJECT_0; }
    WAVEHDR* Take() { return static_cast<WAVEHDR*>(m_queue.GetBuf(true)); }
    void Put(WAVEHDR* header) { m_queue.PutBuf(header); }
    BOOL Release(LONG count, LONG* previous) { return ReleaseSemaphore(m_hSemaphore, count, previous); }
    DWORD Queued() { return m_queue.Count(); }
    void Clear() { m_queue.Clear(); }

private:
    HANDLE m_hSemaphore;
    WAVEHDR* m_pHeaders;
    struct Block {
        char* data;
        DWORD size;
    } * m_pBuffers;
    DWORD m_nBuffers;
    CBufferQueue m_queue;
};
