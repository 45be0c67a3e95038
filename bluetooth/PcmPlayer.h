// The hands-free (SCO) speech path: on its own thread it copies the car microphone to the output the
// stack reads and the stack's received speech from its input to the car speaker, 20 ms at a time.
#pragma once

#include <mutex>

#include <atomic>

#include "windows.h"

class CWaveIn;
class CWaveOut;
class CPlayerThread;

class PcmPlayer {
public:
    PcmPlayer(UINT pcmInId, UINT pcmOutId, UINT micId, UINT speakerId);
    ~PcmPlayer();
    PcmPlayer(const PcmPlayer&) = delete;
    PcmPlayer& operator=(const PcmPlayer&) = delete;

    void setup(int sampleRate, int bits, int channels);
    void start();
    void stop();
    void SetMicMute(BOOL mute) { m_bMicMute = mute ? 1 : 0; }
    BOOL IsMicMuted() const { return m_bMicMute; }
    void playbackproc();

private:
    template <typename Device>
    Device* OpenDevice(Device** slot, Device* device, const WAVEFORMATEX& format, bool* opened);
    BOOL Relay(CWaveIn* input, bool inputOpen, CWaveOut* output, bool muted);

    std::atomic<BYTE> m_bRunning{0};
    UINT m_uPcmInID, m_uPcmOutID, m_uMicID, m_uSpeakerID;
    int m_nSampleRate = 8000, m_nBits = 16, m_nChannels = 1;
    CWaveIn* m_pMicIn = nullptr;
    CWaveOut* m_pSpeakerOut = nullptr;
    CWaveIn* m_pPcmIn = nullptr;
    CWaveOut* m_pPcmOut = nullptr;
    CPlayerThread* m_pThread = nullptr;
    std::atomic<BYTE> m_bMicMute{0};
    // The stopping thread wakes the devices the player's thread opens: neither may miss the other.
    std::mutex m_devices;
};
