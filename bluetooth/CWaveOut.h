// One waveform output with a fixed set of equal buffers circulating between the caller and the driver:
// the caller takes a free one (waiting while all are with the driver), fills and writes it; the
// driver's completion puts it back. The semaphore counts the buffers the caller may take.
#pragma once

#include <atomic>

#include "projection/CBufferQueue.h"
#include "windows.h"

class CWaveOut {
public:
    CWaveOut(UINT device, DWORD bufferSize, DWORD bufferCount, DWORD userTag);
    ~CWaveOut();
    CWaveOut(const CWaveOut&) = delete;
    CWaveOut& operator=(const CWaveOut&) = delete;

    // FALSE when the device does not open or a buffer cannot be prepared (the device is closed again).
    BOOL Open(const WAVEFORMATEX* format);
    WAVEHDR* GetBuffer(DWORD timeoutMs);
    BOOL Write(WAVEHDR* header);
    void SetVolume(DWORD value);
    BOOL SetPlaybackRate(double rate);
    // Wakes a caller blocked in GetBuffer (it receives null); completions are no longer queued.
    BOOL PreStop();
    BOOL OnDataDone(WAVEHDR* header);
    BOOL Close();
    BOOL IsOpen() const { return m_hWave != nullptr; }

    static DWORD RateValue(double rate); // 16.16: fraction x 65535 in the low word

private:
    static void CALLBACK WaveProc(HANDLE wave, UINT message, DWORD_PTR self, DWORD_PTR header, DWORD_PTR);
    BOOL Failed(const char* call, MMRESULT result) const;

    UINT m_uDeviceID;
    HWAVEOUT m_hWave = nullptr;
    HANDLE m_hSemaphore;
    WAVEHDR* m_pHeaders;
    struct Block {
        char* data;
        DWORD size;
    } * m_pBuffers;
    DWORD m_nBuffers;
    CBufferQueue m_queue;
    std::atomic<LONG> m_bRunning{0};
    DWORD m_dwUserTag;
};
