// The iPod's USB audio: copies the USB audio-class capture device (a waveform input) to the unit's
// waveform output on one pump thread, through a ring of 10 buffers, 8 captured before output starts.
// While the output runs ahead of the input, buffers are stretched a little (Adjustment) so it catches
// up. The first capture into each buffer after a start is silence.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "mmsystem.h"
#include "projection/iap/CIapRefCounted.h"
#include "projection/iap/IapRef.h"
#include "projection/iap/IIapAudioBridge.h"

class CiPodAudioBridge : public IIapAudioBridge, public CIapRefCounted {
public:
    enum PumpState : DWORD { kIdle = 0, kRunning = 1, kPaused = 2, kPrefilling = 6 };
    static constexpr DWORD kBuffers = 10;
    static constexpr DWORD kInputBytes = 8192;
    static constexpr DWORD kDefaultAdjustment = 100;

    // HKLM "Drivers\USB\ClientDrivers\Audio_Class": WaveInDevID, WaveOutDevID, SampleRate, Adjustment.
    struct Settings {
        UINT inputDevice = 1;
        UINT outputDevice = 0;
        DWORD rateReference = 48000;
        DWORD adjustment = kDefaultAdjustment;
    };

    // The process-wide bridge, made with the registry's settings at its first use.
    static IapRef<CiPodAudioBridge> Get();
    static Settings ReadSettings();
    // Output bytes per buffer: grown by Adjustment / 10000, a multiple of 4. An Adjustment that would
    // make it smaller than the captured bytes, or more than twice their size, takes the default.
    static DWORD OutputBytes(DWORD adjustment);
    // Spreads inBytes of stereo 16-bit frames over outBytes in place, repeating frames evenly.
    static void Stretch(BYTE* data, DWORD inBytes, DWORD outBytes);

    explicit CiPodAudioBridge(const Settings& settings);
    ~CiPodAudioBridge() override;

    // Opens input and output and starts the pump; true when it runs (already, or now). A start that
    // fails closes what it opened.
    bool Start(DWORD rate);
    void Stop();
    void Resume() override;
    // The current rate pauses and resumes the pump (waiting for the pause only while it runs); another
    // rate reopens both devices at it.
    void SetSampleRate(DWORD rate) override;

    DWORD Rate() const { return m_rate; }
    DWORD State() const { return m_pumpState; }
    bool Started() const;
    const Settings& GetSettings() const { return m_settings; }
    DWORD OutputDataSize() const { return m_outputBytes; }
    // Every completion and command so far has had its pass of the pump: tests on the manual clock wait
    // for it before they move the clock on.
    bool Quiet() const { return m_handled == m_posted; }

private:
    enum Command : DWORD { kRun = 1, kPause = 2, kQuit = 3 };
    enum BufferState : DWORD {
        kFree = 0,
        kQueuedIn = 1,
        kCaptured = 2,
        kQueuedOut = 4,
        kPlayed = 8,
        kSilence = 0x10
    };

    static void CALLBACK InputDone(HANDLE, UINT message, DWORD_PTR instance, DWORD_PTR header, DWORD_PTR);
    static void CALLBACK OutputDone(HANDLE, UINT message, DWORD_PTR instance, DWORD_PTR header, DWORD_PTR);
    static DWORD WINAPI PumpMain(LPVOID self);
    void Pump();
    bool OnCommand();
    void StartCapturing();
    void StopCapturing();
    void MoveToOutput();
    void GiveToInput(DWORD extra);
    void UpdateStretch();
    DWORD Count(DWORD bit) const;
    size_t IndexOf(const WAVEHDR* header) const;
    void CloseAll();
    // "WHAT error(CODE)" to the debug output.
    static void LogError(const char* what, int code);
    void Signal(Command command);
    void Post(HANDLE event);

    Settings m_settings;
    HANDLE m_thread = nullptr;
    HANDLE m_inputEvent = nullptr, m_outputEvent = nullptr, m_controlEvent = nullptr;
    std::atomic<DWORD> m_rate{48000};
    HWAVEIN m_in = nullptr;
    HWAVEOUT m_out = nullptr;
    std::atomic<DWORD> m_pumpState{kIdle};
    std::atomic<DWORD> m_command{0};
    std::vector<BYTE> m_block;
    WAVEHDR m_headers[kBuffers] = {};
    std::atomic<DWORD> m_states[kBuffers] = {};
    DWORD m_stride = 0;
    DWORD m_outputBytes = 0;
    DWORD m_recycle = 0, m_capture = 0;
    bool m_stretch = false;
    mutable std::mutex m_startStop;
    std::atomic<uint64_t> m_posted{0}, m_handled{0};
};
