/*
 * Hands the host stack's audio events on to the current context. The forwarding entries fetch the
 * context from CBtModule for every call, so they hold no state here and answer 0 while no context
 * exists. Play, pause and stop for A2DP only log.
 */
#include "bluetooth/CBtAudioCallbacks.h"

#include <cstdio>

#include "bluetooth/BtAdapterTypes.h"
#include "bluetooth/BtAudioPrint.h"
#include "bluetooth/CBtContext.h"
#include "bluetooth/CBtModule.h"
#include "windebug.h"

// Positional initialisers: the order must follow the fields of the table type.
const BtStackA2dpAudioCallbacks CBtAudioCallbacks::kA2dpAudio = {A2dpOpen, A2dpPlay, A2dpPause, A2dpStop,
                                                                 A2dpData};
const BtStackHfpAudioCallbacks CBtAudioCallbacks::kHfpAudio = {HfpInit, HfpStart, HfpStop};

namespace {

CBtContext* Context() {
    return CBtModule::Context();
}

int32_t LogOnly(const char16_t* name) {
    NKDbgPrintfW(u"[BT_ADAPTER] <%s>\r\n", name);
    return 0;
}

} // namespace

int32_t CBtAudioCallbacks::A2dpOpen(int32_t sampleRate, int32_t channels, int32_t bits) {
    NKDbgPrintfW(u"[BT_ADAPTER] <%s>, sample=%d, chn=%d, bits=%d\r\n", u"app_a2dp_open", sampleRate, channels,
                 bits);
    CBtContext* ctx = Context();
    // Bits and channels change places between the callback and A2dpSetup. The && reduces the
    // answer to 1 or 0, so a null context gives 0 without a call.
    return ctx && ctx->A2dpSetup(1, sampleRate, bits, channels);
}

int32_t CBtAudioCallbacks::A2dpPlay() {
    return LogOnly(u"app_a2dp_play");
}

int32_t CBtAudioCallbacks::A2dpPause() {
    return LogOnly(u"app_a2dp_pause");
}

int32_t CBtAudioCallbacks::A2dpStop() {
    return LogOnly(u"app_a2dp_stop");
}

int32_t CBtAudioCallbacks::A2dpData(const uint8_t* data, int32_t length) {
    CBtContext* ctx = Context();
    return ctx && ctx->A2dpWrite(data, length);
}

int32_t CBtAudioCallbacks::HfpInit(int32_t sampleRate, int32_t channels, int32_t bits) {
    BtAudioPrint("[app_hfp_init]sample[%d]channel[%d]bitpool[%d]\r\n", sampleRate, channels, bits);
    CBtContext* ctx = Context();
    return ctx && ctx->HfpSetup(sampleRate, bits, channels);
}

int32_t CBtAudioCallbacks::HfpStart() {
    BtAudioPrint("[APP][app_hfp_start]\r\n");
    CBtContext* ctx = Context();
    return ctx && ctx->HfpStart();
}

int32_t CBtAudioCallbacks::HfpStop() {
    BtAudioPrint("[APP][app_hfp_stop]\r\n");
    CBtContext* ctx = Context();
    if (ctx)
        ctx->HfpStop();
    // Sits outside the null check: the event is raised, and 1 returned, even when there was no
    // context to stop.
    CBtModule::Raise(ZEL_BT_EVENT_MIC_STATE, 1, nullptr, 0);
    return 1;
}
