// The bridge's pump thread and the devices' callbacks.
#include <cstdio>
#include <cstring>

#include "projection/iap/CiPodAudioBridge.h"
#include "windebug.h"

void CiPodAudioBridge::LogError(const char* what, int code) {
    char line[96];
    std::snprintf(line, sizeof line, "%s error(%d)\r\n", what, code);
    OutputDebugStringA(line);
}

// A header from before the array wraps to a huge index, so the callbacks need just the upper-bound
// test.
size_t CiPodAudioBridge::IndexOf(const WAVEHDR* header) const {
    return static_cast<size_t>(header - m_headers);
}

void CALLBACK CiPodAudioBridge::InputDone(HANDLE, UINT message, DWORD_PTR instance, DWORD_PTR header,
                                          DWORD_PTR) {
    if (message != WIM_DATA)
        return;
    auto* self = reinterpret_cast<CiPodAudioBridge*>(instance);
    auto* h = reinterpret_cast<WAVEHDR*>(header);
    const size_t i = self->IndexOf(h);
    if (i >= kBuffers)
        return;
    if (self->m_states[i] & kSilence)
        std::memset(h->lpData, 0, h->dwBufferLength);
    // This store hands the buffer to the pump, so the silence has to be written before it and the
    // event posted after it. It also clears kSilence, so the buffer's next capture keeps its
    // sound.
    self->m_states[i] = kCaptured;
    self->Post(self->m_inputEvent);
}

void CALLBACK CiPodAudioBridge::OutputDone(HANDLE, UINT message, DWORD_PTR instance, DWORD_PTR header,
                                           DWORD_PTR) {
    if (message != WOM_DONE)
        return;
    auto* self = reinterpret_cast<CiPodAudioBridge*>(instance);
    const size_t i = self->IndexOf(reinterpret_cast<WAVEHDR*>(header));
    if (i >= kBuffers)
        return;
    self->m_states[i] = kPlayed;
    self->Post(self->m_outputEvent);
}

DWORD WINAPI CiPodAudioBridge::PumpMain(LPVOID self) {
    static_cast<CiPodAudioBridge*>(self)->Pump();
    return 0;
}

// The control event stands first, so a command wins when several events are set. After a wake the
// pump goes by the buffer states, not by which event fired, and moves at most one buffer in each
// direction per pass.
void CiPodAudioBridge::Pump() {
    const HANDLE events[] = {m_controlEvent, m_inputEvent, m_outputEvent};
    for (;;) {
        const DWORD woke = WaitForMultipleObjects(3, events, FALSE, 1000);
        // Read before the buffer states: a signal posted during the pass stays above this count,
        // so Quiet does not turn true too early.
        const uint64_t posted = m_posted;
        if (woke == WAIT_FAILED) {
            char line[64];
            std::snprintf(line, sizeof line, "WaitForMultipleObjects failed(%d)\r\n",
                          static_cast<int>(GetLastError()));
            OutputDebugStringA(line);
            StopCapturing();
            return;
        }
        // Leaving here skips the m_handled update; Stop brings the two counts level afterwards.
        if (woke == WAIT_OBJECT_0 && !OnCommand())
            return;
        if (m_pumpState == kPrefilling && Count(kCaptured) >= kBuffers - 2)
            m_pumpState = kRunning;
        if (m_pumpState == kRunning) {
            MoveToOutput();
            GiveToInput(0);
            UpdateStretch();
        }
        m_handled = posted;
    }
}

// Acts on the latest command if it fits the state: a run is ignored while prefilling or running, a
// pause while idle or paused. Just kQuit returns false, which ends the thread.
bool CiPodAudioBridge::OnCommand() {
    const DWORD command = m_command;
    if (command == kRun && (m_pumpState == kIdle || m_pumpState == kPaused)) {
        StartCapturing();
        m_pumpState = kPrefilling;
    } else if (command == kPause && (m_pumpState == kPrefilling || m_pumpState == kRunning)) {
        StopCapturing();
        m_pumpState = kPaused;
    } else if (command == kQuit) {
        StopCapturing();
        return false;
    }
    return true;
}

DWORD CiPodAudioBridge::Count(DWORD bit) const {
    DWORD n = 0;
    for (const auto& s : m_states)
        n += (s & bit) ? 1 : 0;
    return n;
}

void CiPodAudioBridge::StartCapturing() {
    m_stretch = false;
    // The slots are all kFree and m_recycle is 0 at this point, so ten successful calls queue the
    // whole ring before capture begins.
    for (DWORD i = 0; i < kBuffers; ++i)
        GiveToInput(kSilence);
    if (const MMRESULT r = waveInStart(m_in))
        LogError("waveInStart", static_cast<int>(r));
}

void CiPodAudioBridge::StopCapturing() {
    // The resets give queued buffers back through the callbacks, so they must precede the loop; a
    // later callback would overwrite kFree.
    if (const MMRESULT r = waveOutReset(m_out))
        LogError("waveOutReset", static_cast<int>(r));
    waveInStop(m_in);
    waveInReset(m_in);
    for (DWORD i = 0; i < kBuffers; ++i) {
        // A header may be prepared on either device, so both are tried and the results ignored.
        waveInUnprepareHeader(m_in, &m_headers[i], sizeof(WAVEHDR));
        waveOutUnprepareHeader(m_out, &m_headers[i], sizeof(WAVEHDR));
        m_states[i] = kFree;
    }
    m_recycle = m_capture = 0;
}

// Looks at slot m_capture alone, even when later slots are full, so sound leaves in the order it
// came in. If unpreparing fails, the slot stays kCaptured and the next pass tries again.
void CiPodAudioBridge::MoveToOutput() {
    const DWORD i = m_capture;
    if (!(m_states[i] & kCaptured))
        return;
    WAVEHDR& h = m_headers[i];
    if (const MMRESULT r = waveInUnprepareHeader(m_in, &h, sizeof h)) {
        LogError("waveInUnprepareHeader", static_cast<int>(r));
        return;
    }
    // Slot 3 with a stride of 8320 starts at byte 24960.
    BYTE* data = m_block.data() + static_cast<size_t>(i) * m_stride;
    DWORD size = kInputBytes;
    if (m_stretch) {
        Stretch(data, kInputBytes, m_outputBytes);
        size = m_outputBytes;
    }
    h = WAVEHDR{};
    h.lpData = reinterpret_cast<LPSTR>(data);
    h.dwBufferLength = size;
    // Set before waveOutWrite because the buffer may finish before that call returns; a later
    // store could overwrite kPlayed, and the slot would never be recycled.
    m_states[i] = kQueuedOut;
    if (const MMRESULT r = waveOutPrepareHeader(m_out, &h, sizeof h)) {
        LogError("waveOutPrepareHeader", static_cast<int>(r));
        return;
    }
    if (const MMRESULT r = waveOutWrite(m_out, &h, sizeof h)) {
        LogError("waveOutWrite", static_cast<int>(r));
        return;
    }
    m_capture = (i + 1) % kBuffers;
}

void CiPodAudioBridge::GiveToInput(DWORD extra) {
    const DWORD i = m_recycle;
    const DWORD state = m_states[i];
    // kFree is 0, so it has to be compared as a value and cannot be tested as a bit.
    if (state != kFree && !(state & kPlayed))
        return;
    WAVEHDR& h = m_headers[i];
    // A played header is still prepared for the output and must be released there before the input
    // can take it.
    if (state & kPlayed) {
        if (const MMRESULT r = waveOutUnprepareHeader(m_out, &h, sizeof h)) {
            LogError("waveOutUnprepareHeader", static_cast<int>(r));
            return;
        }
    }
    h = WAVEHDR{};
    h.lpData = reinterpret_cast<LPSTR>(m_block.data() + static_cast<size_t>(i) * m_stride);
    h.dwBufferLength = kInputBytes;
    // Set before waveInAddBuffer for the same reason as on the output side. The extra bit is
    // kSilence at a start and 0 while running.
    m_states[i] = kQueuedIn | extra;
    if (const MMRESULT r = waveInPrepareHeader(m_in, &h, sizeof h)) {
        LogError("waveInPrepareHeader", static_cast<int>(r));
        return;
    }
    if (const MMRESULT r = waveInAddBuffer(m_in, &h, sizeof h)) {
        LogError("waveInAddBuffer", static_cast<int>(r));
        return;
    }
    m_recycle = (i + 1) % kBuffers;
}

// Stretching begins when 8 of the 10 buffers wait for input, so that little is left to play, and
// ends when 8 are queued for output. At 5 and 5 the mode stays as it is, which keeps it from
// flipping with each buffer. A change applies from the next buffer moved.
void CiPodAudioBridge::UpdateStretch() {
    if (!m_stretch && Count(kQueuedIn) >= kBuffers - 2)
        m_stretch = true;
    else if (m_stretch && Count(kQueuedOut) >= kBuffers - 2)
        m_stretch = false;
}
