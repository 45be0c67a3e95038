// The AK7738 codec driver: the MCU owns the amplifier, volumes, loudness, balance, fade, subwoofer
// and mixer; the AK7738 DSP selects the input, runs the equaliser and tone filters, mutes, beeps and
// processes calls.
#pragma once

#include <atomic>

#include "AudioCodec.h"

// Forward declarations are enough here because the header uses the two classes through pointers; a
// source file that calls into them needs their full definitions.
class CAspAK7738;
class CCommanderEx;

// The overrides defined inline below add no work of their own: they return what DspReady answers
// for the name they pass, a BOOL handed back as int. The others are defined outside the class.
class CAudioCodecAK7738 : public CAudioCodec {
public:
    // Sizes m_iEQBand, so valid band numbers run from 0 to 9.
    static constexpr int kEQBands = 10;
    static constexpr int kLevels = 15;

    CAudioCodecAK7738(CCommanderEx* pCommander, HWND hNotifyWnd, int aspType);
    // Overrides a virtual destructor, so deleting the codec through a CAudioCodec pointer runs
    // this one too.
    ~CAudioCodecAK7738() override;

    int codec_Ini() override;
    int codec_IsCodecConfigFinished() override;
    int codec_MuteAMP(BOOL bMute) override;
    int codec_MuteCodec(BOOL bMute) override;
    int codec_SetMainVol(int volume) override;
    int codec_SetAltVol(int volume) override;
    int codec_MuteRearSpeakers() override { return DspReady(u"CAudioCodecAK7738::codec_MuteRearSpeakers"); }
    int codec_SetAGC() override { return DspReady(u"CAudioCodecAK7738::codec_SetAGC"); }
    int codec_SetSampleRate() override { return DspReady(u"CAudioCodecAK7738::codec_SetSampleRate"); }
    int codec_SetMicVolume() override { return DspReady(u"CAudioCodecAK7738::codec_SetMicVolume"); }
    int codec_SetEQBand(int band, int index) override;
    int codec_SetEQActual(int band, float gain, float q) override;
    int codec_SetEQPreset(int) override { return DspReady(u"CAudioCodecAK7738::codec_SetEQPreset"); }
    int codec_SetBalFad(int balance, int fade) override;
    int codec_Set3DEffect() override { return DspReady(u"CAudioCodecAK7738::codec_Set3DEffect"); }
    int codec_SetBalance(int balance) override;
    int codec_SetFade(int fade) override;
    int codec_SelectAudioSrc(DWORD idSrc) override;
    int codec_SetLoudness(BOOL bOn) override;
    int codec_SetSubwoofer(int level, int value) override;
    int codec_SetSubwooferFreq() override { return DspReady(u"CAudioCodecAK7738::codec_SetSubwooferFreq"); }
    int codec_SetBass(int index) override;
    int codec_SetMid(int index) override;
    int codec_SetTreble(int index) override;
    int codec_SetMixerOn(BOOL bOn, int type) override;
    int codec_ChangeWorkMode(int mode) override;
    int codec_SetHFStatus(int status, int extra) override;
    int codec_PlayBeep() override;

    static float LevelGain(int index);
    // The member starts null, so a caller needs to know that it has been set before going through
    // it.
    CAspAK7738* GetAsp() const { return m_pAsp; }
    int GetHFStatus() const { return m_iHFStatus; }
    BOOL IsBeeping() const { return m_bBeeping; }
    BOOL IsMixerOn() const { return m_bMixerOn; }
    // The band is used as an array index without a check: it must be 0 to kEQBands - 1.
    int GetEQBandLevel(int band) const { return m_iEQBand[band]; }

private:
    BOOL DspReady(const WCHAR* name) const;
    BOOL McuReady(const WCHAR* name) const;
    int Failed(const WCHAR* name, int line) const;
    void Send(BYTE id, BYTE value);
    BOOL SendBalanceOrFade(const WCHAR* name, BYTE command, int value);
    BOOL Param(WORD address, BYTE b0, BYTE b1, BYTE b2);
    BOOL Dsp1Param(WORD address, BYTE b0, BYTE b1, BYTE b2);
    BOOL SendMainVolumeToMcu(int volume);
    int WriteToneFilter(const WCHAR* name, int index, double frequency, WORD address, float* pGain);
    BOOL SelectInput(DWORD idSrc);
    BOOL HFNotTalking();
    BOOL HFTalking();
    // Static because a multimedia timer callback is a plain function pointer with no this; dwUser
    // is the parameter through which an object can be handed in.
    static void CALLBACK BeepTimerProc(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1,
                                       DWORD_PTR dw2);
    void PlayBeepSequence();
    void StopBeep();
    void Pause(DWORD ms);

    // Unlike m_pAsp it has no default value, so the constructor has to set it.
    CCommanderEx* m_pMcu;
    CAspAK7738* m_pAsp = nullptr;
    // Loads and stores of an atomic member are indivisible one by one, but reading two of them in
    // a row gives no common snapshot: the second may already have changed.
    std::atomic<int> m_iHFStatus{0};
    // timeSetEvent returns 0 on failure, so 0 cannot be mistaken for a running timer.
    std::atomic<UINT> m_uBeepTimer{0};
    std::atomic<BOOL> m_bBeeping{0};
    std::atomic<int> m_iMainVol{0};
    std::atomic<int> m_iAltVol{0};
    // Starts with zero in every band. These levels are plain ints, so the type itself does not
    // order access from two threads.
    int m_iEQBand[kEQBands] = {};
    float m_fBass = 0, m_fMid = 0, m_fTreble = 0;
    std::atomic<BOOL> m_bInit{0};
    BOOL m_bCodecMuted = 0;
    std::atomic<BOOL> m_bMixerOn{0};
    std::atomic<BOOL> m_bLoudness{0};
    // Starts at 255 rather than 0, so before the first store a comparison with source id 0 does
    // not match.
    DWORD m_idLastSelected = 255;
    HANDLE m_hStopEvent = nullptr;
};
