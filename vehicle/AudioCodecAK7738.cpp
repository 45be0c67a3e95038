/*
 * Turns the base class's volume, tone, source, call and mixer calls into register and parameter
 * writes on the DSP (m_pAsp) and one-byte commands to the MCU (m_pMcu). codec_Ini has to come
 * first: DspReady and McuReady turn calls away until m_bInit is set. The hands-free status decides
 * where the main volume goes, to DSP1 while talking and to the MCU otherwise. Sequences wait in
 * Pause on one stop event. The beep runs on a timer thread, so teardown ends it before the DSP
 * driver is deleted.
 */
#include "AudioCodecAK7738.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "AspAK7738.h"
#include "CommanderEx.h"

namespace {

// Gains in dB by settings index, symmetric about index 7, which is flat: index 0 is -9 and index
// 14 is +9.
constexpr float kLevelGains[CAudioCodecAK7738::kLevels] = {-9, -8,   -6.5f, -5.5f, -3.5f, -2.5f, -1, 0,
                                                           1,  2.5f, 3.5f,  5.5f,  6.5f,  8,     9};
// codec_SetEQActual centres its bands on these frequencies and codec_SetEQBand on the table below.
// Both write to the same DSP addresses, so the later call wins: band 4 is 500 Hz from one and 800
// Hz from the other.
constexpr double kEQActualFrequencies[] = {32, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
constexpr double kEQBandFrequencies[] = {50, 100, 200, 500, 800, 1250, 2000, 4000, 8000, 14000};
// The hands-free status that moves the main volume to DSP1; it is also the index of the talking
// line in HFStatusLine.
constexpr int kTalking = 3;
// Bands lie 10 addresses apart, so band 3 starts at 186 + 30 = 216.
constexpr WORD kEQBaseAddress = 186;
constexpr BYTE kCmdMainVolume = 47;

// What SelectInput writes for one source. A field of -1 leaves its register or parameter as the
// previous source set it; a pause of 0 means no wait.
struct InputStep {
    const WCHAR* name;
    int input; // register 0x66, -1 none
    int gain;  // registers 0x61 and 0x62, -1 none
    int param; // the third byte of parameter 76, -1 none
    DWORD pause;
};

// Sources without a case of their own, 1 and 10 among them, are handled as media.
InputStep InputOf(DWORD idSrc) {
    switch (idSrc) {
    case 0:
        return {u"Radio Analog", 0x15, 0x30, 0x40, 5};
    case 2:
        return {u"DVD", -1, 0x1C, 0x40, 0};
    case 3:
        return {u"Speech", -1, -1, -1, 0};
    case 4:
        return {u"TV", 0x17, 0x1C, 0x40, 5};
    case 5:
    case 6:
        return {u"Aux", 0x16, 0x1C, 0x40, 10};
    case 7:
        return {u"DAB", 0x17, -1, 0x40, 0};
    case 8:
        return {u"MHL Analog", 0x15, 0x30, 0x40, 0};
    case 11:
        return {u"Phone", -1, -1, 0x10, 0};
    case 12:
        return {u"SR", -1, -1, 0x10, 0};
    default:
        return {u"Media", -1, -1, 0x10, 0};
    }
}

// Null for a status outside 0 to 6, which codec_SetHFStatus takes to mean that there is no
// sequence to run.
const WCHAR* HFStatusLine(int status) {
    static const WCHAR* const kLines[] = {u"MSG:[%s]: # AspHFStatusIdle #\r\n",
                                          u"MSG:[%s]: # AspHFStatusIncomingCall #\r\n",
                                          u"MSG:[%s]: # AspHFStatusOutgoingCall #\r\n",
                                          u"MSG:[%s]: # AspHFStatusTalking #\r\n",
                                          u"MSG:[%s]: # AspHFStatusTerminating #\r\n",
                                          u"MSG:[%s]: # AspHFStatusNoHeldCall #\r\n",
                                          u"MSG:[%s]: # AspHFStatusHeldCallNoActiveCall #\r\n"};
    return status >= 0 && status <= 6 ? kLines[status] : nullptr;
}

} // namespace

CAudioCodecAK7738::CAudioCodecAK7738(CCommanderEx* pCommander, HWND hNotifyWnd, int aspType)
    : CAudioCodec(pCommander, hNotifyWnd, aspType), m_pMcu(pCommander) {
    // Manual reset: once teardown sets it, the pauses that follow return at once, on whichever
    // thread they run.
    m_hStopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
}

// The fade thread and the beep end before the DSP driver (and with it the port) goes.
CAudioCodecAK7738::~CAudioCodecAK7738() {
    StopFade();
    StopBeep();
    delete m_pAsp;
    m_pAsp = nullptr;
    if (m_hStopEvent)
        CloseHandle(m_hStopEvent);
}

void CAudioCodecAK7738::StopBeep() {
    // Set before the wait below, so that a sequence already running hurries through its pauses
    // instead of holding up teardown.
    if (m_hStopEvent)
        SetEvent(m_hStopEvent);
    // Once the kill returns, the beep has ended or will never start; without a timer it is ending.
    if (UINT timer = m_uBeepTimer.exchange(0)) {
        timeKillEvent(timer);
        // A beep killed before its callback ran cannot clear this flag itself, and the loop below
        // would then spin forever.
        m_bBeeping = 0;
    }
    while (m_bBeeping)
        Sleep(0);
}

// A pause of the beep or of a DSP sequence; cut short at teardown.
void CAudioCodecAK7738::Pause(DWORD ms) {
    WaitForSingleObject(m_hStopEvent, ms);
}

// An index outside the table gives 0 dB, so a bad setting reads as flat.
float CAudioCodecAK7738::LevelGain(int index) {
    return index >= 0 && index < kLevels ? kLevelGains[index] : 0.0f;
}

// The guard for methods that use m_pAsp: Param, Dsp1Param and SelectInput do not check the pointer
// themselves.
BOOL CAudioCodecAK7738::DspReady(const WCHAR* name) const {
    if (m_pAsp && m_bInit)
        return TRUE;
    NKDbgPrintfW(u"ERR:[%s]: Point is NULL or m_bInit:%d is FALSE!!!\r\n", name, m_bInit.load());
    return FALSE;
}

// Asks for m_bInit as well, so the MCU gets no volume, balance or amplifier command through these
// methods until the DSP has started.
BOOL CAudioCodecAK7738::McuReady(const WCHAR* name) const {
    if (m_pMcu && m_bInit)
        return TRUE;
    NKDbgPrintfW(u"ERR:[%s]: Point is NULL or m_bInit:%d is FALSE!!!\r\n", name, m_bInit.load());
    return FALSE;
}

// Returns 0 so that a caller can log and fail in one return statement; the line tells which step
// of a sequence failed.
int CAudioCodecAK7738::Failed(const WCHAR* name, int line) const {
    NKDbgPrintfW(u"ERR:[%s] failed, line[%d].\r\n", name, line);
    return 0;
}

// Without an MCU the command is dropped quietly, and the result of sending is not passed on.
// Callers that need the result call SendCmd themselves, as codec_SetSubwoofer does.
void CAudioCodecAK7738::Send(BYTE id, BYTE value) {
    if (m_pMcu)
        m_pMcu->SendCmd(id, value, FALSE);
}

// Writes a three-byte parameter with kCmdClose; Dsp1Param does the same with kCmdCloseDsp1. The
// two are not interchangeable, since the command selects where the address applies.
BOOL CAudioCodecAK7738::Param(WORD address, BYTE b0, BYTE b1, BYTE b2) {
    const BYTE data[3] = {b0, b1, b2};
    return m_pAsp->WriteParameter(address, data, CAspAK7738::kCmdClose);
}

BOOL CAudioCodecAK7738::Dsp1Param(WORD address, BYTE b0, BYTE b1, BYTE b2) {
    const BYTE data[3] = {b0, b1, b2};
    return m_pAsp->WriteParameter(address, data, CAspAK7738::kCmdCloseDsp1);
}

// One driver for the life of the codec: a failed start is retried on it, with its port.
int CAudioCodecAK7738::codec_Ini() {
    const WCHAR* name = u"CAudioCodecAK7738::codec_Ini";
    NKDbgPrintfW(u"MSG:[%s]: \r\n", name);
    if (!m_pAsp)
        m_pAsp = new (std::nothrow) CAspAK7738();
    if (!m_pAsp)
        return 0;
    // Set before Initialize, so the rate is in place when the start runs.
    m_pAsp->SetSampleRate(48000);
    m_bInit = m_pAsp->Initialize(0, 0, 14, 0, 0, 1000000);
    if (!m_bInit)
        return 0;
    NKDbgPrintfW(u"MSG:[%s]: DAC add %d db\r\n", name, 3);
    // The same value goes to four consecutive registers; the first write that fails ends the loop
    // and the call.
    for (BYTE reg : {0x68, 0x69, 0x6A, 0x6B})
        if (!m_pAsp->WriteRegister(reg, 0x12))
            return Failed(name, __LINE__);
    return m_bInit;
}

int CAudioCodecAK7738::codec_IsCodecConfigFinished() {
    NKDbgPrintfW(u"MSG:[%s]: \r\n", u"CAudioCodecAK7738::codec_IsCodecConfigFinished");
    return m_bInit;
}

// Command 43 takes 17 to mute and 16 to unmute. It goes to the MCU alone and leaves the DSP as it
// is.
int CAudioCodecAK7738::codec_MuteAMP(BOOL bMute) {
    const WCHAR* name = u"CAudioCodecAK7738::codec_MuteAMP";
    if (!McuReady(name))
        return 0;
    NKDbgPrintfW(u"MSG:[%s]: bMute:%d \r\n", name, bMute);
    Send(43, bMute ? 17 : 16);
    return TRUE;
}

int CAudioCodecAK7738::codec_MuteCodec(BOOL bMute) {
    const WCHAR* name = u"CAudioCodecAK7738::codec_MuteCodec";
    if (!DspReady(name))
        return 0;
    NKDbgPrintfW(u"MSG:[%s] bMute=%d\r\n", name, bMute);
    m_bCodecMuted = bMute;
    // Unmuting also opens the amplifier, before the DSP's two parameters are cleared. Muting
    // leaves the amplifier as it was.
    if (!bMute)
        codec_MuteAMP(FALSE);
    BYTE value = bMute ? 0x10 : 0x00;
    if (!Param(304, value, 0, 0))
        return Failed(name, __LINE__);
    Pause(1);
    if (!Param(325, value, 0, 0))
        return Failed(name, __LINE__);
    return TRUE;
}

// Loudness adds 5 to a volume other than 0, and the sum stops at 32: 10 goes out as 15, 30 as 32
// rather than 35, and 0 stays 0 so that silence remains silent.
BOOL CAudioCodecAK7738::SendMainVolumeToMcu(int volume) {
    int extra = m_bLoudness && volume != 0 ? 5 : 0;
    NKDbgPrintfW(u"MSG: MCU vol:%d+(%d) \r\n", volume, extra);
    Send(kCmdMainVolume, static_cast<BYTE>(std::min(volume + extra, 32)));
    return TRUE;
}

int CAudioCodecAK7738::codec_SetMainVol(int volume) {
    const WCHAR* name = u"CAudioCodecAK7738::codec_SetMainVol";
    if (!McuReady(name))
        return 0;
    // Kept before the branch because HFTalking and codec_SetLoudness send this value again later.
    m_iMainVol = volume;
    // During a call the volume goes to DSP1 as the middle byte of parameter 656, and the MCU stays
    // at the fixed level that HFTalking gave it.
    if (m_iHFStatus == kTalking) {
        NKDbgPrintfW(u"MSG:[%s]: DSP1 vol:%d\r\n", name, volume);
        if (m_pAsp && !Dsp1Param(656, 0x00, static_cast<BYTE>(volume), 0x00))
            return Failed(name, __LINE__);
        return TRUE;
    }
    return SendMainVolumeToMcu(volume);
}

int CAudioCodecAK7738::codec_SetAltVol(int volume) {
    const WCHAR* name = u"CAudioCodecAK7738::codec_SetAltVol";
    if (!DspReady(name))
        return 0;
    NKDbgPrintfW(u"MSG:[%s]: vol:%d m_bMixerOn:%d\r\n", name, volume, m_bMixerOn.load());
    m_iAltVol = volume;
    // With the mixer off the volume is just remembered; codec_SetMixerOn sends the alternate
    // volume when it turns the mixer on.
    if (m_bMixerOn && m_pMcu) {
        NKDbgPrintfW(u"MSG:[%s]: Set MCU Alt Vol:%d \r\n", name, volume);
        Send(89, static_cast<BYTE>(volume));
    }
    return TRUE;
}

// Shared by bass, mid and treble: looks up the gain for the index, builds a peaking filter at the
// given frequency and writes it as one block. The gain is stored in *pGain before the write, so it
// holds the requested value even when the write fails.
int CAudioCodecAK7738::WriteToneFilter(const WCHAR* name, int index, double frequency, WORD address,
                                       float* pGain) {
    if (!DspReady(name))
        return 0;
    NKDbgPrintfW(u"MSG:[%s]: val:%d\r\n", name, index);
    // The settings page keeps the index in range; anything else is refused rather than read past the table.
    if (index < 0 || index >= kLevels) {
        NKDbgPrintfW(u"ERR:[%s]: Param check failed!!!\r\n", name);
        return 0;
    }
    *pGain = kLevelGains[index];
    if (!m_pAsp->WriteBlock(address, m_pAsp->FixedQPeakingBlock(frequency, *pGain)))
        return Failed(name, __LINE__);
    return TRUE;
}

// Bass is centred on 100 Hz at address 126, mid on 1000 Hz at 136 and treble on 10000 Hz at 146.
// The spacing of 10 matches that of the equaliser bands, and the index runs from 0 to 14 in all
// three.
int CAudioCodecAK7738::codec_SetBass(int index) {
    return WriteToneFilter(u"CAudioCodecAK7738::codec_SetBass", index, 100, 126, &m_fBass);
}

int CAudioCodecAK7738::codec_SetMid(int index) {
    return WriteToneFilter(u"CAudioCodecAK7738::codec_SetMid", index, 1000, 136, &m_fMid);
}

int CAudioCodecAK7738::codec_SetTreble(int index) {
    return WriteToneFilter(u"CAudioCodecAK7738::codec_SetTreble", index, 10000, 146, &m_fTreble);
}

int CAudioCodecAK7738::codec_SetEQBand(int band, int index) {
    const WCHAR* name = u"CAudioCodecAK7738::codec_SetEQBand";
    if (!DspReady(name))
        return 0;
    // Checked before any table is indexed or m_iEQBand is written; a refused call changes nothing.
    if (band < 0 || band >= kEQBands || index < 0 || index >= kLevels) {
        NKDbgPrintfW(u"ERR:[%s]: Param check failed!!!\r\n", name);
        return 0;
    }
    m_iEQBand[band] = index;
    // Example: band 4 with index 10 gives 800 Hz at +3.5 dB, written at 186 + 40 = 226.
    auto block = m_pAsp->FixedQPeakingBlock(kEQBandFrequencies[band], kLevelGains[index]);
    if (!m_pAsp->WriteBlock(static_cast<WORD>(kEQBaseAddress + 10 * band), block))
        return Failed(name, __LINE__);
    return TRUE;
}

// A Q that is not positive and finite, or a gain that is not finite, would make the block NaN; so would
// a finite gain or Q so extreme that the filter's coefficients are not (a gain of -13000 dB).
int CAudioCodecAK7738::codec_SetEQActual(int band, float gain, float q) {
    const WCHAR* name = u"CAudioCodecAK7738::codec_SetEQActual";
    if (!DspReady(name))
        return 0;
    // Stays empty when the checks fail, and PeakingBlock can leave it empty too, so one test below
    // covers both. m_iEQBand is not updated here; it keeps the index of the last codec_SetEQBand.
    std::optional<PeakingFilter::Block> block;
    if (band >= 0 && band < kEQBands && std::isfinite(gain) && std::isfinite(q) && q > 0)
        block = m_pAsp->PeakingBlock(kEQActualFrequencies[band], gain, q);
    if (!block) {
        NKDbgPrintfW(u"ERR:[%s]: Param check failed!!!\r\n", name);
        return 0;
    }
    if (!m_pAsp->WriteBlock(static_cast<WORD>(kEQBaseAddress + 10 * band), *block))
        return Failed(name, __LINE__);
    return TRUE;
}

// Balance (command 48, notice 7) and fade (command 49, notice 8) go to the MCU.
BOOL CAudioCodecAK7738::SendBalanceOrFade(const WCHAR* name, BYTE command, int value) {
    if (!McuReady(name))
        return 0;
    Send(command, static_cast<BYTE>(value));
    // Posted once the MCU is ready, whatever became of the command. The notice carries the full
    // int, while the MCU gets its low byte.
    PostNotice(command == 48 ? 7 : 8, value);
    return TRUE;
}

int CAudioCodecAK7738::codec_SetBalFad(int balance, int fade) {
    const WCHAR* name = u"CAudioCodecAK7738::codec_SetBalFad";
    // The && stops at the first refusal, so fade is not sent when balance was turned away.
    return SendBalanceOrFade(name, 48, balance) && SendBalanceOrFade(name, 49, fade);
}

int CAudioCodecAK7738::codec_SetBalance(int balance) {
    return SendBalanceOrFade(u"CAudioCodecAK7738::codec_SetBalance", 48, balance);
}

int CAudioCodecAK7738::codec_SetFade(int fade) {
    return SendBalanceOrFade(u"CAudioCodecAK7738::codec_SetFade", 49, fade);
}

// Writes input, gain and parameter in that order, then waits. For source 4 that is 0x17 to
// register 0x66, 0x1C to 0x61 and 0x62, 0x40 as the last byte of parameter 76, and 5 ms. Source 3
// has nothing to write and succeeds at once.
BOOL CAudioCodecAK7738::SelectInput(DWORD idSrc) {
    InputStep step = InputOf(idSrc);
    if (step.input >= 0 && !m_pAsp->WriteRegister(0x66, static_cast<BYTE>(step.input)))
        return FALSE;
    if (step.gain >= 0 && !(m_pAsp->WriteRegister(0x61, static_cast<BYTE>(step.gain)) &&
                            m_pAsp->WriteRegister(0x62, static_cast<BYTE>(step.gain))))
        return FALSE;
    if (step.param >= 0 && !Param(76, 0x00, 0x00, static_cast<BYTE>(step.param)))
        return FALSE;
    if (step.pause)
        Pause(step.pause);
    return TRUE;
}

int CAudioCodecAK7738::codec_SelectAudioSrc(DWORD idSrc) {
    const WCHAR* name = u"CAudioCodecAK7738::codec_SelectAudioSrc";
    if (!DspReady(name))
        return 0;
    NKDbgPrintfW(u"MSG:[%s]: %s\r\n", name, InputOf(idSrc).name);
    // Parameter 77 mutes around the switch in one case: leaving source 4 for 0, 5 or 6. Other
    // changes go straight to SelectInput.
    bool softMute = (idSrc == 0 || idSrc == 5 || idSrc == 6) && m_idLastSelected == 4;
    if (softMute) {
        NKDbgPrintfW(u"MSG:[%s]: Mute media softmute !!!\r\n", name);
        if (!Param(77, 0x10, 0, 0))
            return Failed(name, __LINE__);
        Pause(5);
    }
    if (!SelectInput(idSrc))
        return Failed(name, __LINE__);
    if (softMute) {
        Pause(5);
        NKDbgPrintfW(u"MSG:[%s]: Unmute media softmute !!!\r\n", name);
        if (!Param(77, 0, 0, 0))
            return Failed(name, __LINE__);
    }
    // Reached after a complete switch only, so a retry after a failed one still knows that source
    // 4 came before and mutes again.
    m_idLastSelected = idSrc;
    return TRUE;
}

int CAudioCodecAK7738::codec_SetLoudness(BOOL bOn) {
    NKDbgPrintfW(u"MSG:[%s]: bOn:%d \r\n", u"CAudioCodecAK7738::codec_SetLoudness", bOn);
    m_bLoudness = bOn != 0;
    // During a call the flag is stored but not sent, because HFTalking has switched loudness off
    // at the MCU; codec_SetHFStatus restores it at status 0.
    if (m_pMcu && m_iHFStatus != kTalking) {
        Send(44, m_bLoudness ? 1 : 0);
        // The MCU volume includes the loudness extra, so it has to be sent again: at volume 10,
        // turning loudness on changes it from 10 to 15.
        SendMainVolumeToMcu(m_iMainVol);
    }
    return TRUE;
}

int CAudioCodecAK7738::codec_SetSubwoofer(int level, int) {
    const WCHAR* name = u"CAudioCodecAK7738::codec_SetSubwoofer";
    if (!McuReady(name))
        return 0;
    NKDbgPrintfW(u"MSG:[%s]: \r\n", name);
    // The level is cut to one byte, and the caller gets SendCmd's own result.
    return m_pMcu->SendCmd(52, static_cast<BYTE>(level), FALSE);
}

int CAudioCodecAK7738::codec_SetMixerOn(BOOL bOn, int type) {
    const WCHAR* name = u"CAudioCodecAK7738::codec_SetMixerOn";
    if (!DspReady(name))
        return 0;
    // Stored even without an MCU; codec_SetAltVol reads it to decide whether to send.
    m_bMixerOn = bOn;
    if (!m_pMcu)
        return TRUE;
    if (!bOn) {
        NKDbgPrintfW(u"MSG:[%s]: Mix Off\r\n", name);
        Send(88, 0);
        return TRUE;
    }
    NKDbgPrintfW(u"MSG:[%s]: Set MCU Alt Vol:%d \r\n", name, GetAltVolume());
    // The alternate volume goes out before the mixer opens, so that mixing does not begin at an
    // older level.
    Send(89, static_cast<BYTE>(GetAltVolume()));
    NKDbgPrintfW(u"MSG:[%s]: Mix On\r\n", name);
    Send(88, 1);
    // Type 0 silences the main sound under the mix and type 1 holds it at 10; type 2 and other
    // values leave it alone. m_iMainVol is not changed, so the next volume or loudness call sends
    // the real volume again.
    if (type == 0) {
        NKDbgPrintfW(u"MSG:[%s]: Mix On, Set MCU Main Vol to 0 \r\n", name);
        Send(kCmdMainVolume, 0);
    } else if (type == 1) {
        NKDbgPrintfW(u"MSG:[%s]: Mix On, Set MCU Main Vol to %d \r\n", name, 10);
        Send(kCmdMainVolume, 10);
    } else if (type == 2) {
        NKDbgPrintfW(u"MSG:[%s]: No change MCU main vol\r\n", name);
    }
    return TRUE;
}

int CAudioCodecAK7738::codec_ChangeWorkMode(int mode) {
    const WCHAR* name = u"CAudioCodecAK7738::codec_ChangeWorkMode";
    if (!DspReady(name))
        return 0;
    NKDbgPrintfW(u"MSG:[%s]: mode:%d\r\n", name, mode);
    const BYTE on[3] = {0x00, 0x01, 0x00};
    // The three words below are written while register 0x85 holds 0x15, between this parameter and
    // the final 0x1F. Keep the order: each step waits for the one before to succeed.
    if (!m_pAsp->WriteParameter(267, on, CAspAK7738::kCmdCloseDsp1, FALSE))
        return Failed(name, __LINE__);
    Pause(1);
    if (!m_pAsp->WriteRegister(0x85, 0x15))
        return Failed(name, __LINE__);
    // The names carry the DSP addresses. These values serve modes without a branch below; the
    // branches change middle bytes only. Mode 2 sends A0 02 00, 08 DF 00 and 00 02 00, while mode
    // 4 sends A0 00 00, 08 AF 00 and 00 01 00.
    BYTE a1725[3] = {0xA0, 0x00, 0x00}, a2163[3] = {0x08, 0xAF, 0x00}, a1092[3] = {0x00, 0x03, 0x00};
    if (mode == 2 || mode == 6) {
        a1725[1] = 0x02, a2163[1] = 0xDF, a1092[1] = 0x02;
    } else if (mode == 3) {
        a1725[1] = 0x02, a1092[1] = 0x01;
    } else if (mode == 4) {
        a1092[1] = 0x01;
    }
    if (!m_pAsp->WriteCommand(CAspAK7738::kCmdWriteWord, 1725, a1725, 3) ||
        !m_pAsp->WriteCommand(CAspAK7738::kCmdWriteWord, 2163, a2163, 3) ||
        !m_pAsp->WriteCommand(CAspAK7738::kCmdWriteWord, 1092, a1092, 3))
        return Failed(name, __LINE__);
    Pause(1);
    if (!m_pAsp->WriteRegister(0x85, 0x1F))
        return Failed(name, __LINE__);
    // Mode 6 shares the words of mode 2 and differs by this one parameter, written after register
    // 0x85 is back at 0x1F.
    if (mode == 6) {
        const BYTE six[3] = {0x01, 0x00, 0x00};
        if (!m_pAsp->WriteParameter(631, six, CAspAK7738::kCmdCloseDsp1, FALSE))
            return Failed(name, __LINE__);
    }
    return TRUE;
}

// Parameter 640 is cleared while registers 0x29 and 0x2A change and set to 0x08 again afterwards,
// with 1 ms on either side. HFTalking brackets its own register values in the same way.
BOOL CAudioCodecAK7738::HFNotTalking() {
    if (!Dsp1Param(640, 0, 0, 0))
        return FALSE;
    Pause(1);
    if (!m_pAsp->WriteRegister(0x29, 0x13) || !m_pAsp->WriteRegister(0x2A, 0x14))
        return FALSE;
    Pause(1);
    return Dsp1Param(640, 0x08, 0, 0);
}

BOOL CAudioCodecAK7738::HFTalking() {
    const WCHAR* name = u"CAudioCodecAK7738::codec_SetHFStatus";
    if (!Dsp1Param(640, 0, 0, 0))
        return FALSE;
    Pause(1);
    if (!m_pAsp->WriteRegister(0x29, 0x1F) || !m_pAsp->WriteRegister(0x2A, 0x00) || !Dsp1Param(657, 0, 1, 0))
        return FALSE;
    Pause(1);
    if (!Dsp1Param(640, 0x08, 0, 0))
        return FALSE;
    Pause(1);
    NKDbgPrintfW(u"MSG:[%s]: DSP1 vol:%d\r\n", name, m_iMainVol.load());
    // The user's volume moves to DSP1 here, so the call starts at the level last set rather than
    // at whatever parameter 656 held.
    if (!Dsp1Param(656, 0x00, static_cast<BYTE>(m_iMainVol.load()), 0x00))
        return FALSE;
    if (m_bLoudness) {
        Send(44, 0);
        NKDbgPrintfW(u"MSG:[%s]: close m_bLoudness\r\n", name);
    }
    NKDbgPrintfW(u"MSG:[%s]: Set MCU Vol to 22\r\n", name);
    // With DSP1 now controlling loudness of the call, the MCU stays at a fixed 22 while
    // codec_SetMainVol changes parameter 656.
    Send(kCmdMainVolume, 22);
    return TRUE;
}

int CAudioCodecAK7738::codec_SetHFStatus(int status, int) {
    const WCHAR* name = u"CAudioCodecAK7738::codec_SetHFStatus";
    if (!DspReady(name))
        return 0;
    if (status == m_iHFStatus)
        return TRUE;
    // Recorded before the sequence runs, so volume and loudness calls follow the new status from
    // here on. A status without a log line is recorded and nothing else happens.
    m_iHFStatus = status;
    const WCHAR* line = HFStatusLine(status);
    if (!line)
        return TRUE;
    NKDbgPrintfW(line, name);
    if (status == kTalking)
        return HFTalking() ? TRUE : Failed(name, __LINE__);
    if (!HFNotTalking())
        return Failed(name, __LINE__);
    // Loudness comes back at idle, not at the other statuses that end talking, such as 4.
    if (status == 0 && m_bLoudness) {
        Send(44, 1);
        NKDbgPrintfW(u"MSG:[%s]: restore m_bLoudness\r\n", name);
    }
    return TRUE;
}

int CAudioCodecAK7738::codec_PlayBeep() {
    // One beep at a time: a call during a pending or sounding beep returns 0 and is not queued.
    if (m_uBeepTimer || m_bBeeping)
        return 0;
    NKDbgPrintfW(u"MSG:[%s]: \r\n", u"CAudioCodecAK7738::codec_PlayBeep");
    // Set before the timer starts, since the callback may run before timeSetEvent returns and
    // clears this flag at its end.
    m_bBeeping = 1;
    UINT timer = timeSetEvent(10, 1, BeepTimerProc, reinterpret_cast<DWORD_PTR>(this), TIME_ONESHOT);
    if (!timer) {
        m_bBeeping = 0;
        return 0;
    }
    m_uBeepTimer = timer;
    return TRUE;
}

// dwUser is the codec itself, which must outlive the callback; the destructor sees to that through
// StopBeep.
void CALLBACK CAudioCodecAK7738::BeepTimerProc(UINT, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR) {
    reinterpret_cast<CAudioCodecAK7738*>(dwUser)->PlayBeepSequence();
}

// On the timer thread; the transfers' results are not looked at.
void CAudioCodecAK7738::PlayBeepSequence() {
    if (m_pAsp && m_bInit) {
        // Parameters 292 and 301 are raised to 0x20 for the beep and put back to 0 after it;
        // parameter 1 goes to 01 and, 100 ms later, to 02. At teardown the pauses collapse but the
        // writes still run, so the values are put back then too.
        Param(292, 0x20, 0, 0);
        Pause(1);
        Param(301, 0x20, 0, 0);
        Pause(1);
        Param(1, 0x00, 0x01, 0x00);
        Pause(100);
        Param(1, 0x00, 0x02, 0x00);
        Param(292, 0, 0, 0);
        Pause(1);
        Param(301, 0, 0, 0);
    }
    // The exchange pairs with the one in StopBeep: whichever thread takes the id kills the timer,
    // and the other finds 0.
    if (UINT timer = m_uBeepTimer.exchange(0))
        timeKillEvent(timer);
    // Must stay the last access to the object: once this is 0, StopBeep returns and the destructor
    // deletes the driver.
    m_bBeeping = 0;
}
