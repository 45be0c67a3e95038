/*
 * start() launches a worker whose whole life is playbackproc(): it opens two inputs and two
 * outputs, queues silence on the outputs, then relays one block in each direction per turn until a
 * relay fails or m_bRunning drops. The worker creates and deletes the devices, while stop() only
 * wakes them through the shared slots, so both sides touch those slots under m_devices. setup()
 * belongs before start(), because the worker reads the format once, as it begins.
 */
#include "bluetooth/PcmPlayer.h"

#include <algorithm>
#include <cstring>

#include "bluetooth/AudioPlayer.h"
#include "bluetooth/BtAudioPrint.h"
#include "bluetooth/CPlayerThread.h"
#include "bluetooth/CWaveIn.h"
#include "bluetooth/CWaveOut.h"
#include "bluetooth/PlayerFormat.h"

namespace {

class PcmPlayerThread : public CPlayerThread {
public:
    using CPlayerThread::CPlayerThread;
    // The unchecked downcast holds because start() alone creates this class and hands it a
    // PcmPlayer.
    void Run() override { static_cast<PcmPlayer*>(m_pPlayer)->playbackproc(); }
};

constexpr DWORD kBuffers = 4;

void Line(const char* format, const char* name) {
    BtAudioPrint(format, name);
    BtAudioPrint("\n");
}

} // namespace

PcmPlayer::PcmPlayer(UINT pcmInId, UINT pcmOutId, UINT micId, UINT speakerId)
    : m_uPcmInID(pcmInId), m_uPcmOutID(pcmOutId), m_uMicID(micId), m_uSpeakerID(speakerId) {}

PcmPlayer::~PcmPlayer() {
    // The worker uses this object's members, so it must be joined before they go away.
    stop();
}

void PcmPlayer::setup(int sampleRate, int bits, int channels) {
    BtAudioPrint("@@<%s>, samplingRate=%d, numBits=%d, numChannels=%d", "setup", sampleRate, bits, channels);
    BtAudioPrint("\n");
    m_nSampleRate = sampleRate;
    m_nBits = bits;
    m_nChannels = channels;
}

void PcmPlayer::start() {
    Line("@@<%s> ++", "start");
    // A worker that quit by itself still leaves m_pThread set, so a restart goes through stop() to
    // join and delete it first.
    if (m_pThread) {
        stop();
        if (m_pThread)
            return;
    }
    // Raised before the thread exists: a worker that read 0 here would open no device and quit at
    // once.
    m_bRunning = 1;
    m_pThread = new PcmPlayerThread(this);
    m_pThread->Start();
    m_pThread->SetPriority(249);
    Line("@@<%s> --", "start");
}

void PcmPlayer::stop() {
    Line("@@<%s> ++", "stop");
    if (m_pThread) {
        {
            // Clearing the flag and waking the devices is one step under the lock, so a device is
            // either opened earlier and woken here, or finds the flag down and is not opened.
            std::lock_guard<std::mutex> lock(m_devices);
            m_bRunning = 0;
            if (m_pMicIn)
                m_pMicIn->PreStop();
            if (m_pSpeakerOut)
                m_pSpeakerOut->PreStop();
            if (m_pPcmIn)
                m_pPcmIn->PreStop();
            if (m_pPcmOut)
                m_pPcmOut->PreStop();
        }
        // Joined with m_devices released, since the worker takes that lock to open and to delete
        // its devices and would otherwise never finish.
        m_pThread->Join();
        delete m_pThread;
        m_pThread = nullptr;
    }
    // A mute lasts until the next stop, including the one start() makes when a thread is still
    // set.
    m_bMicMute = 0;
    Line("@@<%s> --", "stop");
}

// Opens a device unless the player is stopping; a stop that came first finds nothing to wake.
template <typename Device>
Device* PcmPlayer::OpenDevice(Device** slot, Device* device, const WAVEFORMATEX& format, bool* opened) {
    std::lock_guard<std::mutex> lock(m_devices);
    *slot = device;
    *opened = m_bRunning && device->Open(&format);
    return device;
}

BOOL PcmPlayer::Relay(CWaveIn* input, bool inputOpen, CWaveOut* output, bool muted) {
    // An input that did not open would never deliver, and a stop could not wake it.
    if (!inputOpen)
        return FALSE;
    WAVEHDR* in = input->Wait(INFINITE);
    if (!in)
        return FALSE;
    // The output block is fetched only once input has arrived, so the wait for input paces the
    // relay.
    WAVEHDR* out = output->GetBuffer(INFINITE);
    if (!out)
        return FALSE;
    // A muted block is still written, as zeros, so the output goes on receiving data at the same
    // rate.
    if (muted)
        std::memset(out->lpData, 0, out->dwBufferLength);
    else
        std::memcpy(out->lpData, in->lpData, std::min(in->dwBytesRecorded, out->dwBufferLength));
    output->Write(out);
    // The input block goes back for refilling only after its bytes were copied out.
    input->AddBuffer(in);
    return TRUE;
}

void PcmPlayer::playbackproc() {
    BtAudioPrint("@@<%s><threadid=0x%x>, start, AEC=0, speakerID=%d,micID=%d, pcmOutID=%d, pcmInID=%d",
                 "playbackproc", static_cast<unsigned>(GetCurrentThreadId()), static_cast<int>(m_uSpeakerID),
                 static_cast<int>(m_uMicID), static_cast<int>(m_uPcmOutID), static_cast<int>(m_uPcmInID));
    BtAudioPrint("\n");
    // Bytes in 160 sample frames: with the defaults 160 * 16 * 1 / 8 = 320, which is 20 ms at 8000
    // Hz.
    const DWORD size = 160 * m_nBits * m_nChannels / 8;
    const WAVEFORMATEX format = PlayerFormat(m_nSampleRate, m_nBits, m_nChannels);
    bool speakerOpen = false, pcmOutOpen = false, micOpen = false, pcmInOpen = false;
    OpenDevice(&m_pSpeakerOut, new CWaveOut(m_uSpeakerID, size, kBuffers, AudioPlayer::kUserTag), format,
               &speakerOpen);
    OpenDevice(&m_pPcmOut, new CWaveOut(m_uPcmOutID, size, kBuffers, AudioPlayer::kUserTag), format,
               &pcmOutOpen);
    OpenDevice(&m_pMicIn, new CWaveIn(m_uMicID, size, kBuffers), format, &micOpen);
    OpenDevice(&m_pPcmIn, new CWaveIn(m_uPcmInID, size, kBuffers), format, &pcmInOpen);
    // With the defaults this queues 4 * 20 = 80 ms of silence per output, a reserve against late
    // input.
    for (DWORD i = 0; i < kBuffers && m_bRunning; ++i) {
        for (CWaveOut* out : {m_pSpeakerOut, m_pPcmOut}) {
            WAVEHDR* who = out->GetBuffer(INFINITE);
            if (who) {
                std::memset(who->lpData, 0, who->dwBufferLength);
                out->Write(who);
            }
        }
    }
    BtAudioPrint("@@<%s>, fill silence, buff_size=%d, cnt=%d", "playbackproc", static_cast<int>(size),
                 static_cast<int>(kBuffers));
    BtAudioPrint("\n");
    OutputDebugStringA("add try catch\r\n");
    while (m_bRunning) {
        if (!Relay(m_pMicIn, micOpen, m_pPcmOut, m_bMicMute))
            break;
        if (!Relay(m_pPcmIn, pcmInOpen, m_pSpeakerOut, false))
            break;
    }
    // Deleting and clearing under the lock keeps a concurrent stop() from waking a device that is
    // already gone.
    std::lock_guard<std::mutex> lock(m_devices);
    delete m_pSpeakerOut; // each closes as it goes
    delete m_pMicIn;
    delete m_pPcmOut;
    delete m_pPcmIn;
    m_pSpeakerOut = nullptr;
    m_pMicIn = nullptr;
    m_pPcmOut = nullptr;
    m_pPcmIn = nullptr;
    Line("@@<%s>, quit....", "playbackproc");
}
