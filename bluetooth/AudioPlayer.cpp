/*
 * Gathers incoming PCM into blocks and plays them on a thread of its own. start opens the device
 * through init and starts the thread; write fills m_pFill and passes full blocks to Queue;
 * playbackproc waits for a reserve, primes the device with silence and then moves blocks into
 * device buffers through PlayHead, which also steers the rate. m_writeLock guards the fill block,
 * m_cs the linked queue, and m_deviceLock the device pointer for other threads. The player's
 * thread uses m_pWaveOut without a lock, so teardown joins it before it takes the device away.
 */
#include "bluetooth/AudioPlayer.h"

#include <algorithm>
#include <cstring>

#include "bluetooth/BtAudioPrint.h"
#include "bluetooth/BtDebugLog.h"
#include "bluetooth/CPlayerThread.h"
#include "bluetooth/CWaveOut.h"
#include "bluetooth/PlayerFormat.h"

namespace {

class AudioPlayerThread : public CPlayerThread {
public:
    using CPlayerThread::CPlayerThread;
    void Run() override { static_cast<AudioPlayer*>(m_pPlayer)->playbackproc(); }
};

void Line(const char* format, const char* name, int type) {
    BtAudioPrint(format, name, type);
    BtAudioPrint("\n");
}

} // namespace

AudioPlayer::AudioPlayer(int type, UINT waveId) : m_nType(type), m_uWaveID(waveId) {
    InitializeCriticalSection(&m_cs);
}

AudioPlayer::~AudioPlayer() {
    teardown();
    DeleteCriticalSection(&m_cs);
}

void AudioPlayer::setup(UINT waveId, int sampleRate, int bits, int channels) {
    BtAudioPrint("@@<%s>, type=%d, waveID=%d, samplingRate=%d, numBits=%d, numChannels=%d", "setup", m_nType,
                 static_cast<int>(waveId), sampleRate, bits, channels);
    BtAudioPrint("\n");
    // These values reach the device only through init, so a change made while playing waits for
    // the next start.
    m_uWaveID = waveId;
    m_nSampleRate = sampleRate;
    m_nBits = bits;
    m_nChannels = channels;
}

void AudioPlayer::start() {
    Line("@@<%s>, type=%d ++", "start", m_nType);
    if (m_pThread) {
        teardown();
        if (m_pThread)
            return;
    }
    // A device that does not open gets no thread, and the stack's data is dropped, not queued.
    if (init()) {
        // Set before the thread runs, since playbackproc leaves its loops as soon as this is 0.
        m_bRunning = 1;
        m_nNoDataCount = 0;
        m_nRateIntegral = 0;
        m_adjusted = false;
        m_pThread = new AudioPlayerThread(this);
        m_pThread->Start();
        m_pThread->SetPriority(249);
    }
    Line("@@<%s>, type=%d --", "start", m_nType);
}

bool AudioPlayer::init() {
    m_nBufferSize = 8192;
    m_nBufferCount = 16;
    const int frameBytes = m_nChannels * m_nBits / 8;
    // Playing time of one block in ms, for the log only. 16-bit stereo at 44100 Hz has 4-byte
    // frames: 8192 / 4 = 2048 frames, and 2048 * 1000 / 44100 = 46.
    const int ft = frameBytes > 0 && m_nSampleRate > 0 ? (8192 / frameBytes) * 1000 / m_nSampleRate : 0;
    BtAudioPrint("@@<%s>, type=%d, waveid: %d, sampleRate=%d, chn=%d, bits=%d, bufSize=%d, ft=%dms, cnt=%d",
                 "init", m_nType, static_cast<int>(m_uWaveID), m_nSampleRate, m_nChannels, m_nBits,
                 static_cast<int>(m_nBufferSize), ft, static_cast<int>(m_nBufferCount));
    BtAudioPrint("\n");
    const WAVEFORMATEX format = PlayerFormat(m_nSampleRate, m_nBits, m_nChannels);
    auto* device = new CWaveOut(m_uWaveID, m_nBufferSize, m_nBufferCount, kUserTag);
    if (!device->Open(&format)) {
        delete device;
        return false;
    }
    {
        // Published with the volume of the flag as it stands, so that a switch meanwhile is not lost.
        std::lock_guard<std::mutex> lock(m_deviceLock);
        m_pWaveOut = device;
        m_pWaveOut->SetVolume(m_bOutputEnabled ? m_dwVolume : 0);
    }
    m_hDataEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::lock_guard<std::mutex> lock(m_writeLock);
    // Raised last, when the block size and the event exist: write tests it under the same lock and
    // needs both to fill and queue blocks.
    m_bInitialised = 1;
    return true;
}

AudioPlayer::PcmBlock* AudioPlayer::NewBlock() {
    auto* block = new PcmBlock{0, new BYTE[m_nBufferSize], 0, nullptr};
    m_pFill = block;
    m_nFillOffset = 0;
    return block;
}

void AudioPlayer::Queue(PcmBlock* block) {
    EnterCriticalSection(&m_cs);
    // The count changes under the same lock as the links, so the player's thread never counts a
    // block that it cannot reach from the head.
    ++m_nQueued;
    if (m_pTail)
        m_pTail->pNext = block;
    else
        m_pHead = block;
    m_pTail = block;
    LeaveCriticalSection(&m_cs);
    SetEvent(m_hDataEvent);
}

void AudioPlayer::write(const BYTE* data, int length) {
    if (BtDebugLog::IsOn()) {
        BtAudioPrint("@@<%s>, len=%d, buffCnt=%d", "write", length, m_nQueued.load());
        BtAudioPrint("\n");
    }
    std::lock_guard<std::mutex> lock(m_writeLock);
    if (!m_bInitialised || length <= 0)
        return;
    // A chunk may be longer than a block: it fills as many as it needs. A block that has become
    // exactly full waits for the next write to be queued.
    DWORD done = 0;
    const auto total = static_cast<DWORD>(length);
    for (;;) {
        if (!m_pFill)
            NewBlock();
        // With 8000 bytes in the block and a chunk of 1000, room is 192: those bytes complete the
        // block, it is queued, and the other 808 start a new one. A chunk of exactly 192 returns
        // with the block full; the next write finds room 0, copies nothing, queues it and goes on
        // in a new block.
        const DWORD room = m_nBufferSize - m_nFillOffset;
        const DWORD part = std::min(room, total - done);
        // Null data stands for a stretch of zeros of the given length.
        if (data)
            std::memcpy(m_pFill->pData + m_nFillOffset, data + done, part);
        else
            std::memset(m_pFill->pData + m_nFillOffset, 0, part);
        m_pFill->nLength += part;
        m_nFillOffset += part;
        done += part;
        if (done == total)
            return;
        Queue(m_pFill);
        m_pFill = nullptr;
    }
}

void AudioPlayer::enableOutput(BOOL enable) {
    BtAudioPrint("@@<%s>, type=%d, enable=%d", "enableOutput", m_nType, enable);
    BtAudioPrint("\n");
    std::lock_guard<std::mutex> lock(m_deviceLock);
    m_bOutputEnabled = enable ? 1 : 0;
    if (m_pWaveOut)
        m_pWaveOut->SetVolume(enable ? m_dwVolume : 0);
}

int AudioPlayer::Queued() {
    EnterCriticalSection(&m_cs);
    const int n = m_nQueued;
    LeaveCriticalSection(&m_cs);
    return n;
}

int AudioPlayer::DeviceBuffersFree() {
    std::lock_guard<std::mutex> lock(m_deviceLock);
    return m_pWaveOut ? static_cast<int>(m_pWaveOut->FreeBuffers()) : -1;
}

double AudioPlayer::Rate(int error, int integral) {
    // A queue of 20 against 16 buffers is an error of 4; with a sum of 4 the rate is 1 + 0.004 +
    // 0.002 = 1.006. The sum keeps a correction going when a steady drift leaves only a small
    // error.
    return std::clamp(1.0 + 0.001 * error + 0.0005 * integral, 0.9, 1.1);
}

void AudioPlayer::AdjustRate() {
    const DWORD now = GetTickCount();
    // At most one step in 5 seconds, except that the first call after a start steps at once. The
    // unsigned difference stays right when the tick count wraps.
    if (m_adjusted && now - m_lastAdjustMs <= 5000)
        return;
    m_adjusted = true;
    m_lastAdjustMs = now;
    const int queued = Queued();
    const int error = queued - static_cast<int>(m_nBufferCount);
    m_nRateIntegral += error;
    const double rate = Rate(error, m_nRateIntegral);
    m_pWaveOut->SetPlaybackRate(rate);
    BtAudioPrint("@@revCnt=%d, noDataCnt=%d, rate=%f", queued, m_nNoDataCount.load(), rate);
    BtAudioPrint("\n");
}

void AudioPlayer::PlayHead() {
    // Without a buffer the block stays queued, and playbackproc looks at m_bRunning again.
    WAVEHDR* who = m_pWaveOut->GetBuffer(INFINITE);
    if (!who) {
        if (BtDebugLog::IsOn()) {
            BtAudioPrint("@@<%s>, who=NULL", "playbackproc");
            BtAudioPrint("\n");
        }
        return;
    }
    EnterCriticalSection(&m_cs);
    // The head exists because playbackproc calls this only with more than one block queued. It can
    // be copied outside the lock: Queue touches only the tail, and no one else unlinks blocks
    // until teardown has joined this thread.
    PcmBlock* head = m_pHead;
    LeaveCriticalSection(&m_cs);
    const DWORD n = std::min(head->nLength, who->dwBufferLength);
    std::memcpy(who->lpData, head->pData, n);
    std::memset(who->lpData + n, 0, who->dwBufferLength - n);
    m_pWaveOut->Write(who);
    AdjustRate();
    EnterCriticalSection(&m_cs);
    m_pHead = head->pNext;
    if (!m_pHead) {
        m_pTail = nullptr;
        m_nQueued = 0;
    } else {
        --m_nQueued;
    }
    LeaveCriticalSection(&m_cs);
    delete[] head->pData;
    delete head;
}

void AudioPlayer::playbackproc() {
    Line("@@<%s>, type=%d, start...", "playbackproc", m_nType);
    // Gathers 16 full blocks before the first sound, about 0.74 s at 44100 Hz, 16-bit stereo (16 *
    // 2048 / 44100). The 100 ms limit makes the loop look at m_bRunning even when no data arrives.
    while (m_bRunning && Queued() < static_cast<int>(m_nBufferCount))
        WaitForSingleObject(m_hDataEvent, 100);
    // The device starts on silence, so the blocks gathered above remain queued as the reserve that
    // AdjustRate holds near the same count.
    for (DWORD i = 0; i < m_nBufferCount && m_bRunning; ++i) {
        WAVEHDR* who = m_pWaveOut->GetBuffer(INFINITE);
        if (!who)
            break;
        std::memset(who->lpData, 0, who->dwBufferLength);
        m_pWaveOut->Write(who);
    }
    BtAudioPrint("@@<%s>, type=%d, fill silence, buff_size=%d, cnt=%d", "playbackproc", m_nType,
                 static_cast<int>(m_nBufferSize), static_cast<int>(m_nBufferCount));
    BtAudioPrint("\n");
    while (m_bRunning) {
        if (Queued() > 1) {
            PlayHead();
            continue;
        }
        // The last block is the reserve: it plays only once another has come.
        WAVEHDR* who = m_pWaveOut->GetBuffer(INFINITE);
        if (who) {
            BtAudioPrint("@@noData,noDataCnt=%d", m_nNoDataCount.load());
            BtAudioPrint("\n");
            std::memset(who->lpData, 0, who->dwBufferLength);
            m_pWaveOut->Write(who);
            ++m_nNoDataCount;
        }
    }
    Line("@@<%s>, type=%d, quit....", "playbackproc", m_nType);
}

void AudioPlayer::teardown() {
    Line("@@<%s>, type=%d ++", "teardown", m_nType);
    {
        // Closes the door to write first: it holds this lock for its whole run, so once the flag
        // is 0 no block can be added to the lists freed below.
        std::lock_guard<std::mutex> lock(m_writeLock);
        m_bInitialised = 0;
    }
    m_nRateIntegral = 0;
    if (m_pThread) {
        // The thread may wait for a device buffer that a stalled device never returns: wake it first.
        m_bRunning = 0;
        if (m_pWaveOut)
            m_pWaveOut->PreStop();
        if (m_hDataEvent)
            SetEvent(m_hDataEvent);
        m_pThread->Join();
        delete m_pThread;
        m_pThread = nullptr;
    }
    // Taken from the other threads first: what they ask of the device meanwhile waits for the next one.
    CWaveOut* device = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_deviceLock);
        std::swap(device, m_pWaveOut);
    }
    if (device) {
        device->Close();
        delete device;
    }
    if (m_hDataEvent) {
        CloseHandle(m_hDataEvent);
        m_hDataEvent = nullptr;
    }
    std::lock_guard<std::mutex> lock(m_writeLock);
    EnterCriticalSection(&m_cs);
    int left = 0;
    for (PcmBlock* b = m_pHead; b;) {
        PcmBlock* next = b->pNext;
        delete[] b->pData;
        delete b;
        b = next;
        ++left;
    }
    if (BtDebugLog::IsOn()) {
        BtAudioPrint("@@<%s>, remove left_cnt=%d", "teardown", left);
        BtAudioPrint("\n");
    }
    if (m_pFill) {
        delete[] m_pFill->pData;
        delete m_pFill;
    }
    m_nQueued = 0;
    m_pHead = m_pTail = m_pFill = nullptr;
    m_nFillOffset = 0;
    LeaveCriticalSection(&m_cs);
    Line("@@<%s>, type=%d --", "teardown", m_nType);
}

void AudioPlayer::stop() {
    Line("@@<%s>, type=%d ++", "stop", m_nType);
    teardown();
    Line("@@<%s>, type=%d --", "stop", m_nType);
}
