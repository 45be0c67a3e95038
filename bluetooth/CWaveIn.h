// One waveform input with a fixed set of equal buffers: all go to the driver at Open; the caller waits
// for one the driver has filled, uses it and hands it back. The semaphore counts the filled buffers.
#pragma once

#include <atomic>

#include "projection/CBufferQueue.h"
#include "windows.h"

class CWaveIn {
public:
    CWaveIn(UINT device, DWORD bufferSize, DWORD bufferCount);
    ~CWaveIn();
    CWaveIn(const CWaveIn&) = delete;
    CWaveIn& operator=(const CWaveIn&) = delete;

    BOOL Open(const WAVEFORMATEX* format);
    WAVEHDR* Wait(DWORD timeoutMs);
    BOOL AddBuffer(WAVEHDR* header);
    BOOL PreStop();
    BOOL OnData(WAVEHDR* header);
    BOOL Close();
    BOOL IsOpen() const { return m_hWave != nullptr; }

private:
    static void CALLBACK WaveProc(HANDLE wave, UINT message, DWORD_PTR self, DWORD_PTR header, DWORD_PTR);
    BOOL Failed(const char* call, MMRESULT result) const;

    UINT m_uDeviceID;
    HWAVEIN m_hWave = nullptr;
    HANDLE m_hSemaphore;
    WAVEHDR* m_pHeaders;
    struct Block {
        char* data;
        DWORD size;
    } * m_pBuffers;
    DWORD m_nBuffers;
    CBufferQueue m_queue;
    std::atomic<LONG> m_bRunning{0};
};
