// The audio codec front end: bus arbitration between sources, main and alternate volumes, the duck
// with its fade thread, the work mode. The chip operations are the concrete driver's.
#pragma once

#include <atomic>
#include <mutex>

#include "AudioBus.h"
#include "windows.h"

class CAspFM1388;
class CCommander;

// Callers use the plain methods, which keep the state and then call the codec_ virtuals that a
// concrete driver implements. Not copyable, since it owns a thread handle and an event.
class CAudioCodec {
public:
    // Shared by SetTimer and KillTimer on the notify window; that window's timer handler has to
    // lead to OnDuckTimer.
    static constexpr UINT_PTR kDuckTimerId = 191;

    // Starts nothing on the chip; IniCodec does that. Type 1 adds the voice processor, and type 2
    // sends work modes to codec_ChangeWorkMode.
    CAudioCodec(CCommander* pCommander, HWND hNotifyWnd, int aspType);
    virtual ~CAudioCodec();
    CAudioCodec(const CAudioCodec&) = delete;
    CAudioCodec& operator=(const CAudioCodec&) = delete;

    virtual int Reserved0() { return 0; }
    virtual int Reserved1() { return 0; }
    virtual int codec_Ini() = 0;
    virtual int codec_IsCodecConfigFinished() = 0;
    virtual int codec_MuteAMP(BOOL bMute) = 0;
    // Reached through MuteCodec when the mute state changes, not on repeated requests.
    virtual int codec_MuteCodec(BOOL bMute) = 0;
    // Also called on the fade thread, so an implementation must expect calls from there beside
    // those of the UI.
    virtual int codec_SetMainVol(int volume) = 0;
    virtual int codec_SetAltVol(int volume) = 0;
    virtual int codec_MuteRearSpeakers() = 0;
    virtual int codec_SetAGC() = 0;
    virtual int codec_SetSampleRate() = 0;
    virtual int codec_SetMicVolume() = 0;
    virtual int codec_SetEQBand(int band, int index) = 0;
    virtual int codec_SetEQActual(int band, float gain, float q) = 0;
    virtual int codec_SetEQPreset(int preset) = 0;
    virtual int codec_SetBalFad(int balance, int fade) = 0;
    virtual int codec_Set3DEffect() = 0;
    virtual int codec_SetBalance(int balance) = 0;
    virtual int codec_SetFade(int fade) = 0;
    // Called when the bus gets a new current source; a source that asks again while current does
    // not cause a call.
    virtual int codec_SelectAudioSrc(DWORD idSrc) = 0;
    virtual int codec_SetLoudness(BOOL bOn) = 0;
    virtual int codec_SetSubwoofer(int level, int value) = 0;
    virtual int codec_SetSubwooferFreq() = 0;
    virtual int codec_SetBass(int index) = 0;
    virtual int codec_SetMid(int index) = 0;
    virtual int codec_SetTreble(int index) = 0;
    virtual int codec_SetMixerOn(BOOL bOn, int type) = 0;
    virtual int codec_ChangeWorkMode(int mode) = 0;
    virtual int codec_SetHFStatus(int status, int extra) = 0;
    virtual int codec_PlayBeep() = 0;

    BOOL IniCodec();
    BOOL IniAsp();
    BOOL IsInitialised() const { return m_bInitialised; }

    int MuteAMP(BOOL bMute) { return codec_MuteAMP(bMute); }
    int SetLoudness(BOOL bOn) { return codec_SetLoudness(bOn); }
    int SetSubwoofer(int level, int value) { return codec_SetSubwoofer(level, value); }
    int SetBass(int index) { return codec_SetBass(index); }
    int SetMid(int index) { return codec_SetMid(index); }
    int SetTreble(int index) { return codec_SetTreble(index); }
    int SetEQActual(int band, float gain, float q) { return codec_SetEQActual(band, gain, q); }
    int SetEQPreset(int preset) { return codec_SetEQPreset(preset); }
    int SetBalFad(int balance, int fade) { return codec_SetBalFad(balance, fade); }
    int SetMixerOn(BOOL bOn, int type) { return codec_SetMixerOn(bOn, type); }
    int SetHFStatus(int status) { return codec_SetHFStatus(status, 0); }

    // 0 when applied, 1 when only recorded.
    int SetMainVolume(int volume, BOOL bApply);
    // A negative volume applies the stored one again; returns as SetMainVolume does.
    int SetAltVolume(int volume, BOOL bApply);
    // To be given the starting volume, so that the first duck has a value to save.
    BOOL InitMainVolume(int volume, BOOL bSetCurrent);
    // The user's volume, which a fade's steps leave alone; GetAppliedMainVolume gives the value
    // last applied or recorded, which moves during a fade.
    int GetMainVolume() const { return m_iUserMainVolume; }
    int GetAltVolume() const { return m_iAltVolume; }
    int GetAppliedMainVolume() const { return m_iMainVolume; }
    int MuteCodec(BOOL bMute);

    // Returns a CAudioBus::Result: 0 taken, 1 refused, 2 pending until the current source
    // releases.
    int RequestAudioBus(DWORD idSrc, int value);
    // Returns the source that is current afterwards, which is idSrc itself when nothing was
    // waiting or stacked.
    DWORD ReleaseAudioBus(DWORD idSrc);
    const CAudioBus& Bus() const { return m_bus; }

    // The level is in tenths of the saved volume, so 5 is half and 0 is silence. Steps shorter
    // than 5 ms are raised to 5.
    void DuckMainAudio(BOOL bDuck, int level, BOOL bFade, int stepMs);
    BOOL DuckAudio(BOOL bDuck, BOOL bFade, BOOL bFadeOnTimeout, int timeoutMs, int stepMs);
    void OnDuckTimer();
    BOOL IsDucked() const { return m_bDucked; }
    BOOL IsFadeRunning();

    BOOL ChangeWorkMode(int mode);
    BOOL SetSpeechFlag(BOOL bFlag);
    int GetWorkMode() const { return m_iWorkMode; }
    int GetAspType() const { return m_iAspType; }
    CCommander* GetCommander() const { return m_pCommander; }
    HWND GetNotifyWindow() const { return m_hNotifyWnd; }

protected:
    // Ends the fade thread; the concrete driver calls it first in its destructor, so that no fade
    // step reaches a half-destroyed driver.
    void StopFade();
    void PostNotice(WPARAM code, LPARAM value);

    CCommander* m_pCommander;
    HWND m_hNotifyWnd;

private:
    int ApplyMainVolume(int volume, bool bFromFade);
    // TRUE while a fade runs (it then moves to the new target itself).
    BOOL SetDuckTarget(int target);
    // Starts the fade thread, or hands the target to the one that is running.
    void FadeTo(int target);
    void FadeLoop();
    static DWORD WINAPI FadeThreadProc(LPVOID pParam);
    BOOL IsAltNoticeSource() const;
    void SelectSource(DWORD idSrc);

    BOOL m_bInitialised = 0;
    int m_iAspType;
    CAspFM1388* m_pVoiceProcessor = nullptr; // the library's instance, with type 1
    int m_iWorkMode = 0;
    CAudioBus m_bus;
    // The source last selected on the chip. Atomic because the fade thread reads it to choose the
    // volume notice.
    std::atomic<DWORD> m_idBusSource{CAudioBus::kNone};
    std::atomic<BOOL> m_bCodecMuted{0};
    BOOL m_bSpeechFlag = 1;
    std::atomic<int> m_iMainVolume{0};
    std::atomic<int> m_iAltVolume{0};
    // The volume the user chose; m_iMainVolume is the one in force, and the two differ while a
    // duck fades.
    std::atomic<int> m_iUserMainVolume{0};
    std::atomic<int> m_iFadeStep{30};
    BOOL m_bDucked = 0;
    // The user volume from before the first duck, restored when the duck ends.
    int m_iSavedVolume = 0;
    int m_iDuckLevel = 0;
    BOOL m_bDuckTimer = 0;
    BOOL m_bFadeOnTimeout = 0;

    std::mutex m_fadeLock; // the duck target, the running flag and the thread's end
    // Read by the fade thread before each step, so a new value redirects a fade that is under way.
    int m_iDuckTarget = 0;
    bool m_bFadeRunning = false;
    bool m_bFadeStop = false;
    // May belong to a thread that has ended; the next FadeTo or StopFade closes it.
    HANDLE m_hFadeThread = nullptr;
    HANDLE m_hFadeStopEvent = nullptr;
};
