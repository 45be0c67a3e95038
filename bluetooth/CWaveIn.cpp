#include "bluetooth/CWaveIn.h"

#include "bluetooth/BtAudioPrint.h"

CWaveIn::CWaveIn(UINT device, DWORD bufferSize, DWORD bufferCount)
    : m_uDeviceID(device), m_buffers(bufferSize, bufferCount, 0) {}

CWaveIn::~CWaveIn() {
    if (m_hWave)
        Close();
}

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
    for (; added < m_buffers.Count(); ++added) {
        WAVEHDR& h = m_buffers.Fresh(added);
        if ((r = waveInPrepareHeader(m_hWave, &h, sizeof(WAVEHDR))) != MMSYSERR_NOERROR) {
            Failed("waveInPrepareHeader", r);
            break;
        }
        if ((r = waveInAddBuffer(m_hWave, &h, sizeof(WAVEHDR))) != MMSYSERR_NOERROR) {
            Failed("waveInAddBuffer", r);
            break;
        }
    }
    if (added < m_buffers.Count())
        return FALSE;
    if ((r = waveInStart(m_hWave)) != MMSYSERR_NOERROR)
        return Failed("waveInStart", r);
    m_bRunning = 1;
    return TRUE;
}

WAVEHDR* CWaveIn::Wait(DWORD timeoutMs) {
    if (!m_buffers.Wait(timeoutMs)) {
        BtAudioPrint("%d buffers in wavein queue\r\n", static_cast<int>(m_buffers.Queued()));
        return nullptr;
    }
    if (!m_bRunning)
        return nullptr;
    auto* header = m_buffers.Take();
    if (header && (header->dwFlags & WHDR_INQUEUE))
        BtAudioPrint("CWaveIn::Wait, pwh->dwFlags = 0x%X\r\n", static_cast<unsigned>(header->dwFlags));
    return header;
}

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
    m_bRunning = 0;
    LONG previous = 0;
    if (!m_buffers.Release(2, &previous)) {
        BtAudioPrint("CWaveIn::PreStop ReleaseSemaphore() FAILED, Line %d, semCount: %d\r\n", 131,
                     static_cast<int>(previous));
        return FALSE;
    }
    return TRUE;
}

BOOL CWaveIn::OnData(WAVEHDR* header) {
    if (!m_bRunning)
        return TRUE;
    m_buffers.Put(header);
    LONG previous = 0;
    if (!m_buffers.Release(1, &previous)) {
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
    if ((r = waveInReset(m_hWave)) != MMSYSERR_NOERROR)
        return Failed("waveInReset", r);
    m_buffers.Clear();
    if ((r = waveInClose(m_hWave)) != MMSYSERR_NOERROR)
        return Failed("waveInClose", r);
    m_hWave = nullptr;
    return TRUE;
}
