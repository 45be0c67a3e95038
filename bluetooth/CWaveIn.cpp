/*
 * Records sound by passing buffers round between the wave input driver and one caller. Open
 * prepares them and gives them to the driver, whose callback ends in OnData, which queues the
 * filled header and raises the semaphore. Wait takes the header off the queue and AddBuffer
 * returns it to the driver. The running flag gates both ends: once PreStop or Close clears it,
 * OnData drops headers and Wait returns null.
 */
#include "bluetooth/CWaveIn.h"

#include "bluetooth/BtAudioPrint.h"

CWaveIn::CWaveIn(UINT device, DWORD bufferSize, DWORD bufferCount)
    : m_uDeviceID(device), m_nBuffers(bufferCount) {
    // The count starts at 0 because no buffer is filled yet, and its ceiling is the number of
    // buffers.
    m_hSemaphore = CreateSemaphore(nullptr, 0, static_cast<LONG>(bufferCount), nullptr);
    m_pHeaders = new WAVEHDR[bufferCount]();
    m_pBuffers = new Block[bufferCount]();
    for (DWORD i = 0; i < bufferCount; ++i)
        m_pBuffers[i] = {new char[bufferSize](), bufferSize};
    m_queue.Init(bufferCount);
}

CWaveIn::~CWaveIn() {
    if (m_hWave)
        Close();
    for (DWORD i = 0; i < m_nBuffers; ++i)
        delete[] m_pBuffers[i].data;
    CloseHandle(m_hSemaphore);
    delete[] m_pHeaders;
    delete[] m_pBuffers;
}

// Returns FALSE so that a caller can log and fail in one statement.
BOOL CWaveIn::Failed(const char* call, MMRESULT result) const {
    BtAudioPrint("%s() FAILED, %x\r\n", call, result);
    return FALSE;
}

void CALLBACK CWaveIn::WaveProc(HANDLE, UINT message, DWORD_PTR self, DWORD_PTR header, DWORD_PTR) {
    if (message == WIM_DATA && header)
        reinterpret_cast<CWaveIn*>(self)->OnData(reinterpret_cast<WAVEHDR*>(header));
}

BOOL CWaveIn::Open(const WAVEFORMATEX* format) {
    MMRESULT r = waveInOpen(&m_hWave, m_uDeviceID, format, reinterpret_cast<DWORD_PTR>(&WaveProc),
                            reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
    if (r != MMSYSERR_NOERROR) {
        m_hWave = nullptr;
        return Failed("waveInOpen", r);
    }
    DWORD added = 0;
    for (; added < m_nBuffers; ++added) {
        WAVEHDR& h = m_pHeaders[added];
        // waveInPrepareHeader wants dwFlags at zero, so flags left from an earlier opening are
        // wiped first.
        h = WAVEHDR{};
        h.lpData = m_pBuffers[added].data;
        h.dwBufferLength = m_pBuffers[added].size;
        if ((r = waveInPrepareHeader(m_hWave, &h, sizeof(WAVEHDR))) != MMSYSERR_NOERROR) {
            Failed("waveInPrepareHeader", r);
            break;
        }
        if ((r = waveInAddBuffer(m_hWave, &h, sizeof(WAVEHDR))) != MMSYSERR_NOERROR) {
            Failed("waveInAddBuffer", r);
            break;
        }
    }
    if (added < m_nBuffers)
        return FALSE;
    if ((r = waveInStart(m_hWave)) != MMSYSERR_NOERROR)
        return Failed("waveInStart", r);
    m_bRunning = 1;
    return TRUE;
}

// Null means a timeout or a stopped input. A header still flagged as in the driver's queue is
// logged but returned all the same.
WAVEHDR* CWaveIn::Wait(DWORD timeoutMs) {
    if (WaitForSingleObject(m_hSemaphore, timeoutMs) != WAIT_OBJECT_0) {
        BtAudioPrint("%d buffers in wavein queue\r\n", static_cast<int>(m_queue.Count()));
        return nullptr;
    }
    if (!m_bRunning)
        return nullptr;
    auto* header = static_cast<WAVEHDR*>(m_queue.GetBuf(true));
    if (header && (header->dwFlags & WHDR_INQUEUE))
        BtAudioPrint("CWaveIn::Wait, pwh->dwFlags = 0x%X\r\n", static_cast<unsigned>(header->dwFlags));
    return header;
}

// Takes a header obtained from Wait once its data has been used. The three steps run in this order
// and the first failure ends the call, leaving the buffer outside the driver.
BOOL CWaveIn::AddBuffer(WAVEHDR* header) {
    MMRESULT r;
    if ((r = waveInUnprepareHeader(m_hWave, header, sizeof(WAVEHDR))) != MMSYSERR_NOERROR)
        return Failed("waveInUnprepareHeader", r);
    if ((r = waveInPrepareHeader(m_hWave, header, sizeof(WAVEHDR))) != MMSYSERR_NOERROR)
        return Failed("waveInPrepareHeader", r);
    if ((r = waveInAddBuffer(m_hWave, header, sizeof(WAVEHDR))) != MMSYSERR_NOERROR)
        return Failed("waveInAddBuffer", r);
    return TRUE;
}

BOOL CWaveIn::PreStop() {
    if (!m_bRunning)
        return TRUE;
    // Cleared before the semaphore is raised, so a woken Wait sees the stop and returns null
    // instead of reading the queue.
    m_bRunning = 0;
    LONG previous = 0;
    if (!ReleaseSemaphore(m_hSemaphore, 2, &previous)) {
        BtAudioPrint("CWaveIn::PreStop ReleaseSemaphore() FAILED, Line %d, semCount: %d\r\n", 131,
                     static_cast<int>(previous));
        return FALSE;
    }
    return TRUE;
}

BOOL CWaveIn::OnData(WAVEHDR* header) {
    if (!m_bRunning)
        return TRUE;
    // Queue first, then signal: a waiter released earlier could find the queue empty.
    m_queue.PutBuf(header);
    LONG previous = 0;
    if (!ReleaseSemaphore(m_hSemaphore, 1, &previous)) {
        BtAudioPrint("ReleaseSemaphore() FAILED, errno %d,semCount:%d\r\n", static_cast<int>(GetLastError()),
                     static_cast<int>(previous));
        return FALSE;
    }
    return TRUE;
}

BOOL CWaveIn::Close() {
    m_bRunning = 0;
    if (!m_hWave)
        return TRUE;
    MMRESULT r;
    if ((r = waveInStop(m_hWave)) != MMSYSERR_NOERROR)
        return Failed("waveInStop", r);
    // The reset makes the driver return its pending buffers, without which waveInClose would
    // refuse. OnData ignores them because the flag is already down.
    if ((r = waveInReset(m_hWave)) != MMSYSERR_NOERROR)
        return Failed("waveInReset", r);
    m_queue.Clear();
    if ((r = waveInClose(m_hWave)) != MMSYSERR_NOERROR)
        return Failed("waveInClose", r);
    m_hWave = nullptr;
    return TRUE;
}
