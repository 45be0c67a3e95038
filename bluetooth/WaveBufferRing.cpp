/*
 * Allocates a fixed set of data blocks and headers, with a semaphore whose maximum is the block
 * count.
 */
#include "bluetooth/WaveBufferRing.h"

WaveBufferRing::WaveBufferRing(DWORD bufferSize, DWORD bufferCount, LONG available)
    : m_nBuffers(bufferCount) {
    m_hSemaphore = CreateSemaphore(nullptr, available, static_cast<LONG>(bufferCount), nullptr);
    m_pHeaders = new WAVEHDR[bufferCount]();
    m_pBuffers = new Block[bufferCount]();
    for (DWORD i = 0; i < bufferCount; ++i)
        m_pBuffers[i] = {new char[bufferSize](), bufferSize};
    m_queue.Init(bufferCount);
}

WaveBufferRing::~WaveBufferRing() {
    // The blocks are freed before the array that holds their pointers.
    for (DWORD i = 0; i < m_nBuffers; ++i)
        delete[] m_pBuffers[i].data;
    CloseHandle(m_hSemaphore);
    delete[] m_pHeaders;
    delete[] m_pBuffers;
}

// Wipes flags and lengths left from earlier use, so the header must not be queued anywhere.
WAVEHDR& WaveBufferRing::Fresh(DWORD i) {
    WAVEHDR& h = m_pHeaders[i];
    h = WAVEHDR{};
    h.lpData = m_pBuffers[i].data;
    h.dwBufferLength = m_pBuffers[i].size;
    return h;
}
