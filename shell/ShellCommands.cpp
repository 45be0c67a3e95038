/*
 * Packs commands and queries into the two parameters of a window message and sends them to the UI
 * window through one helper. A send from another thread blocks until the UI thread has handled it.
 * The sound effect is posted instead, and a shared tick spaces the posts out.
 */
#include "ShellCommands.h"

#include <algorithm>
#include <atomic>

#include "GUI_Quillon.h"
#include "UIWndProcMessages.h"
#include "WinMain.h"

namespace {

constexpr DWORD kMinDuckTimeMs = 100;
constexpr DWORD kSoundEffectGapMs = 100;

std::atomic<DWORD> s_dwLastSoundEffectTick{0};

LRESULT SendToUI(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!g_hUIWnd)
        return 0;
    return SendMessage(g_hUIWnd, message, wParam, lParam);
}

// The value held to a field of the given width.
DWORD Field(DWORD value, int bits) {
    // Saturates instead of masking: 300 in 8 bits becomes 255, not 44. The width must stay below
    // 32 for the shift to be defined.
    return std::min(value, (1u << bits) - 1);
}

} // namespace

LRESULT SendMediaCommand(int cmd, LPARAM param) {
    return SendToUI(WM_MSG_MEDIA_COMMAND, cmd, param);
}

LRESULT SendBluetoothCommand(int cmd, LPARAM param) {
    return SendToUI(WM_MSG_BT_COMMAND, cmd, param);
}

LRESULT SendRadioCommand(int cmd, int param) {
    return SendToUI(WM_MSG_RADIO_COMMAND, cmd, param);
}

void SendiPodCommand(int cmd, int param) {
    SendToUI(WM_MSG_IPOD_COMMAND, cmd, param);
}

LRESULT SendFactoryCommand(int cmd, int param) {
    return SendToUI(WM_MSG_FACTORY_COMMAND, cmd, param);
}

DWORD GetCurrentAudioSRC() {
    return static_cast<DWORD>(SendToUI(WM_MSG_GET_AUDIO_SRC, 0, 0));
}

LRESULT SwitchAudioSRC(DWORD idSrc, DWORD bForce, DWORD level, DWORD index) {
    // Force 1, level 500 and index 2 pack to 0x0201F401.
    DWORD packed = Field(bForce, 8) | Field(level, 16) << 8 | Field(index, 8) << 24;
    return SendToUI(WM_MSG_SWITCH_AUDIO_SRC, idSrc, packed);
}

LRESULT RequestAudioFade(DWORD bDuck, DWORD fadeOnRestore, DWORD owner, DWORD fadeOnDuck, DWORD duckTime) {
    DWORD wParam = Field(owner, 16) | Field(fadeOnRestore, 8) << 16 | Field(bDuck, 4) << 24;
    // The minimum is applied before the width limit: 20 becomes 100, and 70000 becomes 65535.
    DWORD lParam = Field(std::max(duckTime, kMinDuckTimeMs), 16) | Field(fadeOnDuck, 8) << 16;
    return SendToUI(WM_MSG_MUTE, wParam, lParam);
}

LRESULT SwitchMediaClassSRC(DWORD idClass, int para) {
    LRESULT bRet = SendToUI(WM_MSG_SWITCH_MEDIA_CLASS_SRC, idClass, para);
    if (bRet)
        NKDbgPrintfW(u"MSG:[%s]: idClass:0x%x, bRet:%d \r\n", u"SwitchMediaClassSRC", idClass,
                     static_cast<int>(bRet));
    return bRet;
}

LRESULT GetCurrentSrcPlayingStatus() {
    if (!g_hUIWnd)
        return 0;
    LRESULT bRet = SendToUI(WM_MSG_GET_SRC_PLAYING_STATUS, 0, 0);
    NKDbgPrintfW(u"####### GetCurrentSrcPlayingStatus,  bRet:%d ####### \r\n", static_cast<int>(bRet));
    return bRet;
}

LRESULT IsMuteActive() {
    return SendToUI(WM_MSG_IS_MUTED, 0, 0);
}

LRESULT IsManualMute() {
    return SendToUI(WM_MSG_IS_MANUAL_MUTE, 0, 0);
}

int PlaySoundEffect(int type) {
    if (!g_bKeyBeep || !g_hUIWnd)
        return 0;
    DWORD now = GetTickCount();
    // Unsigned subtraction keeps the gap right when the tick count wraps: now 20 and last
    // 0xFFFFFFF0 give 36, which is still too soon.
    if (now - s_dwLastSoundEffectTick.load() <= kSoundEffectGapMs)
        return 0;
    // Stored before the post, so a post that fails also uses up the gap.
    s_dwLastSoundEffectTick = now;
    return PostMessage(g_hUIWnd, WM_MSG_PLAY_SOUND_EFFECT, type, 0);
}
