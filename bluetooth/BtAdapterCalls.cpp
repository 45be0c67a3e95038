// Calls, the phonebook and call history, music and the settings.
#include <cstring>

#include "bluetooth/BtAdapter.h"
#include "bluetooth/CBtContext.h"
#include "bluetooth/CBtHostBinding.h"
#include "bluetooth/CBtModule.h"
#include "windebug.h"

namespace {

CBtHostBinding& Stack() {
    // Dereferences the binding unchecked, so callers go through CBtModule::Ready first.
    return *CBtModule::Binding();
}

BtStackAddr HandsFree() {
    // Takes a copy of the six address bytes, so the callers hand the stack a pointer to a local of
    // their own.
    const CBtContext::Address a = CBtModule::Context()->HandsFreeDevice();
    BtStackAddr address;
    std::memcpy(address.address, a.data(), 6);
    return address;
}

void Enter(const char16_t* name, int value) {
    NKDbgPrintfW(u"[BT_ADAPTER] <%s>, value=%d\r\n", name, value);
}

} // namespace

int BT_Dial(const WCHAR* number) {
    NKDbgPrintfW(u"[BT_ADAPTER] <%s> ++\r\n", u"BT_Dial");
    if (!CBtModule::Ready("BT_Dial") || !number)
        return 0;
    // A phone number is ASCII in any ANSI code page; anything else does not convert and is not dialled.
    char bytes[256];
    size_t n = 0;
    // At most 255 characters are taken, which leaves room for the NUL.
    for (; number[n] && n < 255; ++n) {
        if (number[n] >= 0x80)
            return 0;
        bytes[n] = static_cast<char>(number[n]);
    }
    bytes[n] = 0;
    Stack().Call<BtStackFnText>(BtApi::k_dial, bytes);
    return 0;
}

int BT_DTMF(int nKey) {
    NKDbgPrintfW(u"[BT_ADAPTER] <%s> ++\r\n", u"BT_DTMF"); // the digit stays out of the log
    if (!CBtModule::Ready("BT_DTMF"))
        return BT_STATUS_NOT_READY;
    // Only the low byte goes to the stack, as a character: 0x35 sends '5'.
    return Stack().Call<BtStackFnChar>(BtApi::k_send_dtmf, static_cast<char>(nKey & 0xFF));
}

int BT_Answer() {
    NKDbgPrintfW(u"[BT_ADAPTER] <%s> ++\r\n", u"BT_Answer");
    return CBtModule::Ready("BT_Answer") ? Stack().Call<BtStackFn>(BtApi::k_answer_call)
                                         : BT_STATUS_NOT_READY;
}

int BT_Hangup(int pIndex) {
    Enter(u"BT_Hangup", pIndex);
    if (!CBtModule::Ready("BT_Hangup"))
        return BT_STATUS_NOT_READY;
    // With two or more calls, operation 1 has to name the one to end, so pIndex goes along. With
    // one call or none the plain hang-up is used and pIndex plays no part.
    if (CBtModule::Context()->CallCount() > 1)
        return Stack().Call<BtStackFnIntInt>(BtApi::k_handle_call_action, 1, pIndex);
    return Stack().Call<BtStackFn>(BtApi::k_hangup_call);
}

int BT_DailLastCall() {
    NKDbgPrintfW(u"[BT_ADAPTER] <%s> ++\r\n", u"BT_DailLastCall");
    return CBtModule::Ready("BT_DailLastCall") ? Stack().Call<BtStackFnInt>(BtApi::k_dial_memory, 0)
                                               : BT_STATUS_NOT_READY;
}

int BT_MultiCallsControl(int nType) {
    Enter(u"BT_MultiCallsControl", nType);
    if (!CBtModule::Ready("BT_MultiCallsControl"))
        return BT_STATUS_NOT_READY;
    const bool several = CBtModule::Context()->CallCount() >= 2;
    // The index names a call only for operation 1; -1 there names none (the active call goes).
    auto action = [](int a, int index) {
        return Stack().Call<BtStackFnIntInt>(BtApi::k_handle_call_action, a, index);
    };
    // Type 0 sends operation 2 whatever the count. The others need two calls for their operation:
    // with fewer, 1 and 2 become a plain hang-up and 3 becomes an answer. So type 3 sends (2, 0)
    // during two calls but runs BT_Answer for a single one. Unknown types return 0 without
    // reaching the stack.
    switch (nType) {
    case 0:
        return action(2, 0);
    case 1:
        return several ? action(1, -1) : BT_Hangup(0);
    case 2:
        return several ? action(0, 0) : BT_Hangup(0);
    case 3:
        return several ? action(2, 0) : BT_Answer();
    default:
        return 0;
    }
}

int BT_AudioTransfer(int nMode) {
    Enter(u"BT_AudioTransfer", nMode);
    if (!CBtModule::Ready("BT_AudioTransfer"))
        return BT_STATUS_NOT_READY;
    BtStackAddr address = HandsFree();
    // Any mode other than 1 disconnects the audio.
    return Stack().Call<BtStackFnAddr>(nMode == 1 ? BtApi::k_connect_audio : BtApi::k_disconnect_audio,
                                       &address);
}

int BT_MicControl(int nState) {
    Enter(u"BT_MicControl", nState);
    CBtContext* ctx = CBtModule::Context();
    // State 0 is mute, hence the inverted argument. The event goes out only when HfpMicMute
    // returns true, and it carries nState as the caller gave it. Only the context is needed here,
    // so a null check replaces Ready.
    if (ctx && ctx->HfpMicMute(nState == 0))
        CBtModule::Raise(ZEL_BT_EVENT_MIC_STATE, nState, nullptr, 0);
    return 0;
}

int BT_VoiceRecognition(int vAction) {
    Enter(u"BT_VoiceRecognition", vAction);
    if (!CBtModule::Ready("BT_VoiceRecognition"))
        return BT_STATUS_NOT_READY;
    return Stack().Call<BtStackFn>(vAction == 1 ? BtApi::k_start_voice_recognition
                                                : BtApi::k_stop_voice_recognition);
}

int BT_DownloadPB(int vAction) {
    Enter(u"BT_DownloadPB", vAction);
    if (!CBtModule::Ready("BT_DownloadPB"))
        return BT_STATUS_NOT_READY;
    CBtContext* ctx = CBtModule::Context();
    BtStackAddr address = HandsFree();
    if (vAction == 1) {
        // The phonebook (0) and the call history (1) use the same connect call, and downloadType
        // tells them apart. It is set before the call so that it is in place by the time the stack
        // responds.
        ctx->downloadType = 0;
        ctx->downloadRunning = true;
        return Stack().Call<BtStackFnAddr>(BtApi::k_connect_pbap, &address);
    }
    // The download is stopped before its connection is closed. Only the result of the disconnect
    // is returned.
    Stack().Call<BtStackFn>(BtApi::k_stop_download_pbap);
    return Stack().Call<BtStackFnAddr>(BtApi::k_disconnect_pbap, &address);
}

int BT_GetCallLog(int nMode) {
    Enter(u"BT_GetCallLog", nMode);
    if (!CBtModule::Ready("BT_GetCallLog"))
        return BT_STATUS_NOT_READY;
    CBtContext* ctx = CBtModule::Context();
    // Replaces the type that an earlier BT_DownloadPB left, before the same connect call is made.
    ctx->downloadType = 1;
    ctx->downloadRunning = true;
    BtStackAddr address = HandsFree();
    return Stack().Call<BtStackFnAddr>(BtApi::k_connect_pbap, &address);
}

int BT_MusicControl(int ePlayCtlType) {
    Enter(u"BT_MusicControl", ePlayCtlType);
    static const int codes[] = {0, 2, 1, 3, 4};
    if (!CBtModule::Ready("BT_MusicControl") || ePlayCtlType < 0 || ePlayCtlType > 4)
        return 0;
    // The table swaps 1 and 2: control type 1 sends 2 and type 2 sends 1, while 0, 3 and 4 pass
    // unchanged. The range check above keeps the index within its five entries.
    return Stack().Call<BtStackFnInt>(BtApi::k_avrcp_control_request, codes[ePlayCtlType]);
}

int BT_UpdatePlaybackInfo() {
    NKDbgPrintfW(u"[BT_ADAPTER] <%s> ++\r\n", u"BT_UpdatePlaybackInfo");
    return CBtModule::Ready("BT_UpdatePlaybackInfo") ? Stack().Call<BtStackFn>(BtApi::k_get_play_status)
                                                     : BT_STATUS_NOT_READY;
}

int BT_A2DPSoundControl(BOOL bState, int iVolume) {
    NKDbgPrintfW(u"[BT_ADAPTER] <%s>, state=%d, volume=%d\r\n", u"BT_A2DPSoundControl", bState, iVolume);
    // Works on the context alone, so a null check is enough here.
    if (CBtContext* ctx = CBtModule::Context())
        ctx->A2dpOutput(bState);
    return 0;
}

int BT_SetIniSettingValue(int index, int value) {
    NKDbgPrintfW(u"[BT_ADAPTER] <%s>, index=%d, value=%d\r\n", u"BT_SetIniSettingValue", index, value);
    if (!CBtModule::Ready("BT_SetIniSettingValue"))
        return 0;
    CBtContext* ctx = CBtModule::Context();
    // Stored first, so that the block raised below already holds the new value.
    ctx->SetSetting(index, static_cast<DWORD>(value));
    // Setting 0 also acts at once: 1 starts auto-connect with no address given, and any other
    // value stops it.
    if (index == 0) {
        if (value == 1)
            ctx->startAutoConnect(nullptr, FALSE);
        else
            ctx->stopAutoConnect();
    }
    BtSettingsBlock settings = ctx->Settings();
    // The event carries the whole block, not just the entry that changed.
    CBtModule::Raise(ZEL_BT_EVENT_SETTINGS, 0, &settings, sizeof settings);
    return 0;
}
