/*
 * Holds whether navigation speech is on and which volume was last asked for, and passes volume
 * changes to the wave driver. Levels and the on/off switch both end in SetNativeNaviSpeechVolume,
 * which drops a repeated value. The two flags are atomic and can be read without the lock, while
 * s_waveLock guards the last volume and the driver handle.
 */
#include "NaviSpeech.h"

#include <atomic>
#include <mutex>

#include "UIWndProcMessages.h"
#include "WinMain.h"

namespace {

constexpr DWORD kVolumeFull = 0xFFFFFFFF;
constexpr DWORD kVolumeReduced = 0xCCCCCCCC;

struct WaveMessage {
    DWORD dwReserved;
    DWORD dwMessage;
    DWORD dwParam1;
    DWORD dwVolume;
    DWORD dwNaviSpeech;
};
static_assert(sizeof(WaveMessage) == 20, "the wave driver reads a 20-byte message");

std::atomic<BOOL> s_bNaviSpeech{0};
std::atomic<BOOL> s_bVolumeNonZero{1};

std::mutex s_waveLock;
// Starts at full, so a first request for full volume counts as already set and answers 0 without
// opening the driver.
DWORD s_dwLastVolume = kVolumeFull;
bool s_bWaveOpened = false;
// Kept also when the open failed, so that a missing driver is not retried on every call.
HANDLE s_hWave = INVALID_HANDLE_VALUE;

// The caller must hold s_waveLock, since the handle and its opened flag are changed here.
HANDLE WaveDriver() {
    if (!s_bWaveOpened) {
        s_bWaveOpened = true;
        s_hWave = CreateFile(u"WAV1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (s_hWave == INVALID_HANDLE_VALUE)
            NKDbgPrintfW(u"Fail to open wav driver\r\n");
    }
    return s_hWave;
}

void SendSpeechEnable(BOOL bEnable) {
    if (g_hUIWnd)
        SendMessage(g_hUIWnd, WM_MSG_SPEECH_ENABLE, bEnable, 0);
}

} // namespace

BOOL SetNativeNaviSpeechVolume(DWORD volume) {
    s_bVolumeNonZero = volume != 0;
    std::lock_guard<std::mutex> lock(s_waveLock);
    if (volume == s_dwLastVolume)
        return 0;
    // Recorded before the driver is tried, so asking again for the same volume returns 0 at once,
    // whatever the outcome of this attempt.
    s_dwLastVolume = volume;
    BOOL bRet = 0;
    HANDLE hWave = WaveDriver();
    if (hWave != INVALID_HANDLE_VALUE) {
        WaveMessage message{0, WAV_MSG_NAVI_SPEECH_VOLUME, 0, volume,
                            static_cast<DWORD>(s_bNaviSpeech.load())};
        bRet =
            DeviceIoControl(hWave, IOCTL_WAV_MESSAGE, &message, sizeof message, nullptr, 0, nullptr, nullptr);
        if (!bRet)
            NKDbgPrintfW(u" fail IOCTL_WAV_MESSAGE\r\n");
    }
    NKDbgPrintfW(u">>>>SetNativeNaviSpeechVolume: 0x%x, bRet %d.....\r\n", volume, bRet);
    return bRet;
}

BOOL SetNaviSpeechVolumeLevel(int level) {
    if (!s_bNaviSpeech)
        return 0;
    // Level 1 puts 0xCCCC, 52428 of 65535 or 80 percent, into each half. A negative level counts
    // as full.
    DWORD volume = level == 0 ? 0 : level == 1 ? kVolumeReduced : kVolumeFull;
    return SetNativeNaviSpeechVolume(volume);
}

BOOL EnableNaviSpeech(BOOL bEnable, BOOL bApplyVolume) {
    // Set first, because the volume message below carries this flag to the driver.
    s_bNaviSpeech = bEnable;
    NKDbgPrintfW(u">>>>bEnable= 0x%d, EnableNaviSpeech=%d\r\n", bEnable, bApplyVolume);
    // SendMessage waits for the controller, so it knows of the speech before the volume rises and
    // hears of the end after the volume is 0. s_waveLock is not held here, so its handler may call
    // the volume functions.
    if (bEnable)
        SendSpeechEnable(bEnable);
    BOOL bRet = 0;
    if (bApplyVolume)
        bRet = SetNativeNaviSpeechVolume(bEnable ? kVolumeFull : 0);
    if (!bEnable)
        SendSpeechEnable(0);
    return bRet;
}

BOOL IsNaviSpeechEnabled() {
    return s_bNaviSpeech;
}

BOOL IsNaviSpeechVolumeNonZero() {
    return s_bVolumeNonZero;
}
