/*
 * Plays sound through buffers that circulate between one caller and the wave output driver. Open
 * prepares the headers and queues them as free; GetBuffer takes one, the caller fills it and Write
 * sends it off. When the driver has played it, WaveProc passes it to OnDataDone, which queues it
 * again and raises the semaphore. The running flag gates both ends, so after PreStop or Close
 * completions are dropped and GetBuffer returns null.
 */
#include "bluetooth/CWaveOut.h"

#include "bluetooth/BtAudioPrint.h"

CWaveOut::CWaveOut(UINT device, DWORD bufferSize, DWORD bufferCount, DWORD userTag)
    : m_uDeviceID(device), m_nBuffers(bufferCount), m_dwUserTag(userTag) {
    // The count starts full, unlike the input's, because Open queues the whole set of buffers as
    // free.
    m_hSemaphore =
        CreateSemaphore(nullptr, static_cast<LONG>(bufferCount), static_cast<LONG>(bufferCount), nullptr);
    m_pHeaders = new WAVEHDR[bufferCount]();
    m_pBuffers = new Block[bufferCount]();
    for (DWORD i = 0; i < bufferCount; ++i)
        m_pBuffers[i] = {new char[bufferSize](), bufferSize};
    m_queue.Init(bufferCount);
}

CWaveOut::~CWaveOut() {
    if (m_hWave)
        Close();
    for (DWORD i = 0; i < m_nBuffers; ++i)
        delete[] m_pBuffers[i].data;
    CloseHandle(m_hSemaphore);
    delete[] m_pHeaders;
    delete[] m_pBuffers;
}

BOOL CWaveOut::Failed(const char* call, MMRESULT result) const {
    BtAudioPrint("%s() FAILED, %x\r\n", call, result);
    return FALSE;
}

void CALLBACK CWaveOut::WaveProc(HANDLE, UINT message, DWORD_PTR self, DWORD_PTR header, DWORD_PTR) {
    if (message == WOM_DONE && header)
        reinterpret_cast<CWaveOut*>(self)->OnDataDone(reinterpret_cast<WAVEHDR*>(header));
}

BOOL CWaveOut::Open(const WAVEFORMATEX* format) {
    MMRESULT r = waveOutOpen(&m_hWave, m_uDeviceID, format, reinterpret_cast<DWORD_PTR>(&WaveProc),
                             reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
    if (r != MMSYSERR_NOERROR) {
        m_hWave = nullptr;
        return Failed("waveOutOpen", r);
    }
    for (DWORD i = 0; i < m_nBuffers; ++i) {
        WAVEHDR& h = m_pHeaders[i];
        h = WAVEHDR{};
        h.lpData = m_pBuffers[i].data;
        h.dwBufferLength = m_pBuffers[i].size;
        // Each header carries the tag given to the constructor.
        h.dwUser = m_dwUserTag;
        if ((r = waveOutPrepareHeader(m_hWave, &h, sizeof(WAVEHDR))) != MMSYSERR_NOERROR) {
            // A device short of a buffer would hand out unprepared ones: not open at all.
            Failed("waveOutPrepareHeader", r);
            Close();
            return FALSE;
        }
        m_queue.PutBuf(&h);
    }
    m_bRunning = 1;
    return TRUE;
}

// Null means a timeout, a stopped output or an empty queue. A timeout also logs how many buffers
// are queued.
WAVEHDR* CWaveOut::GetBuffer(DWORD timeoutMs) {
    if (WaitForSingleObject(m_hSemaphore, timeoutMs) != WAIT_OBJECT_0) {
        BtAudioPrint("%d buffers in waveout queue\r\n", static_cast<int>(m_queue.Count()));
        return nullptr;
    }
    if (!m_bRunning)
        return nullptr;
    auto* header = static_cast<WAVEHDR*>(m_queue.GetBuf(true));
    if (!header) {
        BtAudioPrint("GetBuf failed Line = %d\r\n", 176);
        return nullptr;
    }
    if (header->dwFlags & WHDR_INQUEUE)
        BtAudioPrint("pwh->dwFlags = 0x%X\r\n", static_cast<unsigned>(header->dwFlags));
    return header;
}

// Expects a header from GetBuffer with its data filled in. The header is unprepared and prepared
// anew before each write, and the first failing step ends the call.
BOOL CWaveOut::Write(WAVEHDR* header) {
    MMRESULT r;
    if ((r = waveOutUnprepareHeader(m_hWave, header, sizeof(WAVEHDR))) != MMSYSERR_NOERROR)
        return Failed("waveOutUnprepareHeader", r);
    if ((r = waveOutPrepareHeader(m_hWave, header, sizeof(WAVEHDR))) != MMSYSERR_NOERROR)
        return Failed("waveOutPrepareHeader", r);
    if ((r = waveOutWrite(m_hWave, header, sizeof(WAVEHDR))) != MMSYSERR_NOERROR)
        return Failed("waveOutWrite", r);
    return TRUE;
}

void CWaveOut::SetVolume(DWORD value) {
    if (m_hWave)
        waveOutSetVolume(m_hWave, value);
}

// The whole part goes to the high word and the fraction to the low word. A rate of 1.5 gives 1 <<
// 16 and 0.5 x 65535 = 32767 after truncation, so 0x00017FFF; 1.0 gives 0x00010000.
DWORD CWaveOut::RateValue(double rate) {
    const auto whole = static_cast<DWORD>(rate);
    return whole << 16 | static_cast<DWORD>((rate - whole) * 65535);
}

BOOL CWaveOut::SetPlaybackRate(double rate) {
    if (m_hWave)
        waveOutSetPlaybackRate(m_hWave, RateValue(rate));
    return TRUE;
}

BOOL CWaveOut::PreStop() {
    if (!m_bRunning)
        return TRUE;
    // Must fall before the semaphore is raised: the woken GetBuffer tests it and returns null
    // rather than a buffer.
    m_bRunning = 0;
    LONG previous = 0;
    if (!ReleaseSemaphore(m_hSemaphore, 2, &previous)) {
        BtAudioPrint("CWaveOut::PreStop ReleaseSemaphore() FAILED, Line %d, semCount: %d\r\n", 116,
                     static_cast<int>(previous));
        return FALSE;
    }
    return TRUE;
}

BOOL CWaveOut::OnDataDone(WAVEHDR* header) {
    if (!m_bRunning)
        return TRUE;
    // The header has to be in the queue before the count goes up, or a woken GetBuffer could find
    // nothing to take.
    m_queue.PutBuf(header);
    LONG previous = 0;
    if (!ReleaseSemaphore(m_hSemaphore, 1, &previous)) {
        BtAudioPrint("CWaveOut::OnDataDone ReleaseSemaphore() FAILED, Line %d, semCount: %d\r\n", 150,
                     static_cast<int>(previous));
        return FALSE;
    }
    return TRUE;
}

BOOL CWaveOut::Close() {
    m_bRunning = 0;
    if (!m_hWave)
        return TRUE;
    MMRESULT r;
    if ((r = waveOutPause(m_hWave)) != MMSYSERR_NOERROR)
        return Failed("waveOutPause", r);
    // The reset hands back the buffers still waiting to play, which waveOutClose requires. Their
    // completions are dropped because the flag is already 0.
    if ((r = waveOutReset(m_hWave)) != MMSYSERR_NOERROR)
        return Failed("waveOutReset", r);
    m_queue.Clear();
    // If a step fails the handle is kept, so IsOpen stays TRUE and Close can be called again.
    if ((r = waveOutClose(m_hWave)) != MMSYSERR_NOERROR)
        return Failed("waveOutClose", r);
    m_hWave = nullptr;
    return TRUE;
}
