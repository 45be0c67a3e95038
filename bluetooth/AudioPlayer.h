// The A2DP sink: PCM chunks of any size from the host stack's thread are gathered into 8192-byte
// blocks; the player's thread keeps a reserve of blocks queued, plays them through a CWaveOut and
// nudges the device's rate so that the reserve neither runs dry nor grows.
#pragma once

#include <mutex>

#include <atomic>

#include "windows.h"

class CWaveOut;
class CPlayerThread;

class AudioPlayer {
public:
    static constexpr DWORD kUserTag = 0x43415201;

    AudioPlayer(int type, UINT waveId);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    void setup(UINT waveId, int sampleRate, int bits, int channels);
    void start();
    void stop();
    void write(const BYTE* data, int length);
    void enableOutput(BOOL enable);
    void playbackproc();

    // For the tests and the debug log.
    int Queued();
    int NoDataCount() const { return m_nNoDataCount; }
    bool IsInitialised() const { return m_bInitialised; }
    // Device buffers waiting for the thread to fill them; -1 without a device.
    int DeviceBuffersFree();
    // The rate for a queue error and its running sum, within 0.9 .. 1.1.
    static double Rate(int error, int integral);

private:
    struct PcmBlock {
        DWORD word;
        BYTE* pData;
        DWORD nLength;
        PcmBlock* pNext;
    };

    bool init();
    void teardown();
    PcmBlock* NewBlock();
    void Queue(PcmBlock* block);
    void PlayHead();
    void AdjustRate();

    std::atomic<BYTE> m_bInitialised{0};
    int m_nType;
    UINT m_uWaveID;
    int m_nSampleRate = 44100, m_nBits = 16, m_nChannels = 2;
    CWaveOut* m_pWaveOut = nullptr;
    DWORD m_nBufferSize = 0, m_nBufferCount = 0;
    std::atomic<BYTE> m_bRunning{0};
    DWORD m_dwVolume = 0xFFFFFFFF;
    CRITICAL_SECTION m_cs;
    PcmBlock *m_pHead = nullptr, *m_pTail = nullptr;
    PcmBlock* m_pFill = nullptr;
    DWORD m_nFillOffset = 0;
    std::atomic<int> m_nQueued{0};
    CPlayerThread* m_pThread = nullptr;
    std::atomic<int> m_nNoDataCount{0};
    HANDLE m_hDataEvent = nullptr;
    std::atomic<BYTE> m_bOutputEnabled{1};
    int m_nRateIntegral = 0;
    // The stack's writing thread and a stop on another thread both reach the fill block.
    std::mutex m_writeLock;
    // m_pWaveOut as the other threads see it: the GUI thread switches the output while the stack's
    // thread opens and closes the device.
    std::mutex m_deviceLock;
    DWORD m_lastAdjustMs = 0;
    bool m_adjusted = false;
};
