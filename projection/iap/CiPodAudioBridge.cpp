/*
 * Builds and tears down the audio path: opens the capture and playback devices, creates three
 * events and the buffer block, then starts the pump thread that moves the sound. Start and Stop
 * hold m_startStop throughout, so devices, events and thread come and go together. Commands reach
 * the pump through m_command and the control event, and m_posted counts the signals for Quiet.
 * CloseAll may run only when no pump thread exists, because the pump uses everything it frees.
 */
#include "projection/iap/CiPodAudioBridge.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "base/RegistryKey.h"
#include "windebug.h"

namespace {

const WCHAR kSettingsKey[] = u"Drivers\\USB\\ClientDrivers\\Audio_Class";
constexpr DWORD kFrame = 4; // one stereo pair of 16-bit samples
constexpr int kPumpPriority = 200;

WAVEFORMATEX Format(DWORD rate) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 2;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = 16;
    f.nBlockAlign = kFrame;
    f.nAvgBytesPerSec = kFrame * rate;
    return f;
}

} // namespace

IapRef<CiPodAudioBridge> CiPodAudioBridge::Get() {
    // Lives as long as the process: never released, so no exit handler closes devices of a platform
    // already gone.
    static CiPodAudioBridge* const bridge = [] {
        auto* b = new CiPodAudioBridge(ReadSettings());
        b->AddRef();
        return b;
    }();
    return IapRef<CiPodAudioBridge>(bridge);
}

CiPodAudioBridge::Settings CiPodAudioBridge::ReadSettings() {
    // Without the registry key these defaults stand: capture device 1, output device 0, reference
    // 48000, adjustment 100.
    Settings s;
    CRegistryKey key;
    if (!key.Open(HKEY_LOCAL_MACHINE, kSettingsKey, KEY_READ))
        return s;
    s.inputDevice = key.GetDWORD(u"WaveInDevID", s.inputDevice);
    s.outputDevice = key.GetDWORD(u"WaveOutDevID", s.outputDevice);
    s.rateReference = key.GetDWORD(u"SampleRate", s.rateReference);
    s.adjustment = key.GetDWORD(u"Adjustment", s.adjustment);
    return s;
}

// An adjustment of 100 gives 10100 * 8192 / 10000 = 8273, rounded up to whole frames as 8276.
// 10000 gives 16384, twice the input; 10001 yields 0 at first and so falls back to 8276.
DWORD CiPodAudioBridge::OutputBytes(DWORD adjustment) {
    auto grown = [](uint64_t a) {
        return static_cast<DWORD>((((a + 10000) * kInputBytes) / 10000 + 3) & ~3ull);
    };
    const DWORD bytes = adjustment <= 10000 ? grown(adjustment) : 0;
    return bytes >= kInputBytes ? bytes : grown(kDefaultAdjustment);
}

// Output frame k takes source frame k * m / n, which never lies beyond k because n is larger than
// m. Frames A B spread over three become A A B; 8192 bytes stretched to 8276 turn 2048 frames into
// 2069. The buffer must have room for outBytes.
void CiPodAudioBridge::Stretch(BYTE* data, DWORD inBytes, DWORD outBytes) {
    const uint64_t m = inBytes / kFrame, n = outBytes / kFrame;
    if (m == 0 || n <= m)
        return;
    // From the end backwards, so no source frame is overwritten before it is copied.
    for (uint64_t k = n; k-- > 0;)
        std::memmove(data + k * kFrame, data + (k * m / n) * kFrame, kFrame);
}

CiPodAudioBridge::CiPodAudioBridge(const Settings& settings) : m_settings(settings) {}

CiPodAudioBridge::~CiPodAudioBridge() {
    Stop();
}

bool CiPodAudioBridge::Started() const {
    std::lock_guard<std::mutex> lock(m_startStop);
    return m_thread != nullptr;
}

bool CiPodAudioBridge::Start(DWORD rate) {
    std::lock_guard<std::mutex> lock(m_startStop);
    // A running bridge keeps its present rate whatever is asked; SetSampleRate stops it first to
    // change it.
    if (m_thread)
        return true;
    m_rate = rate;
    const WAVEFORMATEX in = Format(rate);
    MMRESULT r = waveInOpen(&m_in, m_settings.inputDevice, &in, reinterpret_cast<DWORD_PTR>(&InputDone),
                            reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
    if (r != MMSYSERR_NOERROR) {
        LogError("waveInOpen", static_cast<int>(r));
        m_in = nullptr;
        return false;
    }
    // With a reference of 48000 a 44100 input plays at 44100; with 48048 it plays at 44144, the
    // fraction dropped.
    const WAVEFORMATEX out = Format(static_cast<DWORD>(rate * m_settings.rateReference / 48000));
    r = waveOutOpen(&m_out, m_settings.outputDevice, &out, reinterpret_cast<DWORD_PTR>(&OutputDone),
                    reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
    if (r != MMSYSERR_NOERROR) {
        LogError("waveOutOpen", static_cast<int>(r));
        m_out = nullptr;
        CloseAll();
        return false;
    }
    // Unnamed: a name would hand a second bridge (or a stale object of the name) the same events.
    m_inputEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // Auto-reset: one wake consumes the signal, and several signals before that wake merge into
    // one.
    m_outputEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_controlEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    if (!m_inputEvent || !m_outputEvent || !m_controlEvent) {
        LogError(!m_inputEvent ? "create in event" : "create out event", static_cast<int>(GetLastError()));
        CloseAll();
        return false;
    }
    m_outputBytes = OutputBytes(m_settings.adjustment);
    // A slot must hold a stretched buffer: 8276 bytes give a stride of 8320, a multiple of 32 with
    // at least 32 bytes spare.
    m_stride = ((m_outputBytes + 63) / 32) * 32;
    // Queued headers point into this block, so it must not be resized while the pump runs.
    m_block.assign(static_cast<size_t>(m_stride) * kBuffers, 0);
    for (DWORD i = 0; i < kBuffers; ++i) {
        m_headers[i] = WAVEHDR{};
        m_states[i] = kFree;
    }
    m_recycle = m_capture = 0;
    m_pumpState = kIdle;
    m_thread = CreateThread(nullptr, 0, &CiPodAudioBridge::PumpMain, this, 0, nullptr);
    if (!m_thread) {
        CloseAll();
        return false;
    }
    CeSetThreadPriority(m_thread, kPumpPriority);
    Signal(kRun);
    return true;
}

void CiPodAudioBridge::Stop() {
    std::lock_guard<std::mutex> lock(m_startStop);
    if (!m_thread)
        return;
    Signal(kQuit);
    // Waiting under m_startStop works because the pump never takes that lock; code on the pump
    // thread must keep to this.
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
    m_thread = nullptr;
    // The platform's close returns once the device's callbacks are done, so no pause is needed here.
    CloseAll();
    m_pumpState = kIdle;
    // Signals the ended thread did not get to count as handled, or Quiet would stay false.
    m_handled = m_posted.load();
}

void CiPodAudioBridge::CloseAll() {
    if (m_in)
        waveInClose(m_in);
    if (m_out)
        waveOutClose(m_out);
    m_in = nullptr;
    m_out = nullptr;
    for (HANDLE* e : {&m_inputEvent, &m_outputEvent, &m_controlEvent}) {
        if (*e)
            CloseHandle(*e);
        *e = nullptr;
    }
    m_block.clear();
    m_block.shrink_to_fit();
    m_recycle = m_capture = 0;
}

// Keeps just the latest command, so one not yet read is replaced. It is stored before the event is
// set, for the woken pump to find. Without a control event, as before Start, the command is
// dropped.
void CiPodAudioBridge::Signal(Command command) {
    if (!m_controlEvent)
        return;
    m_command = command;
    Post(m_controlEvent);
}

void CiPodAudioBridge::Post(HANDLE event) {
    // Counted before the event is set, so the pass it wakes includes this signal in its total.
    ++m_posted;
    SetEvent(event);
}

void CiPodAudioBridge::Resume() {
    std::lock_guard<std::mutex> lock(m_startStop);
    Signal(kRun);
}

void CiPodAudioBridge::SetSampleRate(DWORD rate) {
    if (rate == m_rate) {
        {
            // The lock covers the signal alone, since Started in the loop below takes it again.
            // The wait keeps Resume from overwriting the pause before the pump has acted on it.
            std::lock_guard<std::mutex> lock(m_startStop);
            Signal(kPause);
        }
        // An idle pump never pauses: wait only while it captures.
        while (Started() && (m_pumpState == kRunning || m_pumpState == kPrefilling) && m_command == kPause)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
        Stop();
        Start(rate);
    }
    Resume();
}
