// The A2DP, AVRCP, hands-free and SPP callbacks.
#include <cstring>

#include "bluetooth/BtCallbackLog.h"
#include "bluetooth/BtText.h"
#include "bluetooth/CBtCallbacks.h"
#include "bluetooth/CBtContext.h"
#include "bluetooth/CBtModule.h"
#include "bluetooth/CBtPbapDownload.h"
#include "windebug.h"

using Arg = BtCallbackLog;

const BtStackA2dpCallbacks CBtCallbacks::kA2dp = {A2dpConnection, LogAddressOnly, A2dpAudio};
// Filled by position; the inner braces initialise a nested group of handlers that only log.
const BtStackAvrcpCallbacks CBtCallbacks::kAvrcp = {
    AvrcpConnection,
    LogAddressOnly,
    LogOnly,
    PlayStatus,
    GetPlayStatus,
    ElementAttributes,
    {LogOnly, LogOnly, LogOnly, LogOnly, LogOnly, LogOnly, LogOnly, LogOnly, LogOnly, LogOnly, LogOnly,
     LogOnly, LogOnly},
};
// Filled by position: the LogOnly entries hold the place of events that are not handled, so
// removing one would shift the handlers after it.
const BtStackHfpCallbacks CBtCallbacks::kHfp = {
    HfConnection, LogAddressOnly, HfAudio, LogOnly, HfIndicator, HfOperator,
    HfCall,       HfCurrentCalls, LogOnly, LogOnly, LogOnly,     HfRingtone,
};
// Phonebook events bypass this class and go straight to the download code.
const BtStackPbapCallbacks CBtCallbacks::kPbap = {CBtPbapDownload::ConnectionState,
                                                  CBtPbapDownload::Download};
const BtStackSppCallbacks CBtCallbacks::kSpp = {SppConnection, Nothing, SppData};

void CBtCallbacks::A2dpConnection(int32_t state, const BtStackAddr* address) {
    Log("a2dp_connection_state_callback");
    Arg::Int(u"state", state);
    Arg::Address(address);
    CBtContext* ctx = CBtModule::Context();
    if (!ctx)
        return;
    // Set before the refresh below because PairedDevice copies this flag into the records it
    // builds.
    ctx->a2dpConnected = state == 1;
    CBtModule::Raise(ZEL_BT_EVENT_A2DPCONNECT_STATE, state == 1, nullptr, 0);
    ctx->RefreshPairedList();
    // Signalled last, so a thread woken by it finds the flag already updated. The event is created
    // as auto-reset, so one signal releases one waiter.
    SetEvent(ctx->a2dpEvent);
}

void CBtCallbacks::A2dpAudio(int32_t state, const BtStackAddr* address) {
    Log("a2dp_audio_state_callback");
    Arg::Int(u"state", state);
    Arg::Address(address);
    // Raised before the context is looked up, so listeners hear of the change even without one.
    // Here state 2 means audio is on, while HfAudio tests for 1. The 3 marks this source, as 2
    // does in HfAudio.
    CBtModule::Raise(ZEL_BT_EVENT_AUDIO_SOURCE_STATE, 3, nullptr, state == 2 ? 1 : 0);
    if (CBtContext* ctx = CBtModule::Context())
        state == 2 ? ctx->A2dpStart() : ctx->A2dpStop();
}

void CBtCallbacks::AvrcpConnection(int32_t state, const BtStackAddr* address) {
    Log("avrcp_connection_state_callback");
    Arg::Int(u"state", state);
    Arg::Address(address);
    CBtContext* ctx = CBtModule::Context();
    if (!ctx)
        return;
    ctx->avrcpConnected = state == 1;
    CBtModule::Raise(ZEL_BT_EVENT_AVRCP_CONNECT_STATE, state == 1, nullptr, 0);
    SetEvent(ctx->avrcpEvent);
}

// Swaps 1 and 2 and keeps 0, 3 and 4, so stack status 1 becomes 2. Any other value gives -1, which
// PlayStatus and GetPlayStatus treat differently.
int CBtCallbacks::MapPlayStatus(int32_t status) {
    switch (status) {
    case 0:
        return 0;
    case 1:
        return 2;
    case 2:
        return 1;
    case 3:
    case 4:
        return status;
    default:
        return -1;
    }
}

void CBtCallbacks::PlayStatus(int32_t status) {
    Log("avrcp_play_status_callback");
    Arg::Int(u"status", status);
    int state = MapPlayStatus(status);
    // An unknown status raises no event, so listeners keep the last state they were given.
    if (state >= 0)
        CBtModule::Raise(ZEL_BT_EVENT_PLAY_STATUS, state, nullptr, 0);
}

void CBtCallbacks::GetPlayStatus(int32_t status, int32_t position, int32_t total) {
    Log("avrcp_get_play_status");
    Arg::Int(u"status", status);
    Arg::Int(u"position", position);
    Arg::Int(u"total", total);
    int state = MapPlayStatus(status);
    // Unlike PlayStatus, this raises the event for an unknown status too, because position and
    // total are still of use; the state is then sent as 0. The total comes first in the record,
    // ahead of the position.
    BtPlayPosition record{static_cast<DWORD>(total), static_cast<DWORD>(position),
                          static_cast<DWORD>(state < 0 ? 0 : state)};
    CBtModule::Raise(ZEL_BT_EVENT_PLAY_POSITION, 0, &record, sizeof record);
}

void CBtCallbacks::ElementAttributes(const BtStackElementAttr* attributes, int32_t count) {
    Log("avrcp_get_element_attr_callback");
    Arg::Int(u"count", count);
    // The null test is part of the loop condition, so a null array with a positive count is never
    // read.
    for (int32_t i = 0; attributes && i < count; ++i) {
        Arg::Int(u"id", static_cast<int32_t>(attributes[i].attributeId));
        Arg::Text(u"text", attributes[i].text);
    }
    BtMediaInfo info{};
    bool any = false;
    for (int32_t i = 0; attributes && i < count; ++i) {
        // Ids 1, 2 and 4 select a field. Any other id, 3 for example, gives null and is skipped
        // below.
        WCHAR* field = attributes[i].attributeId == 1   ? info.szTitle
                       : attributes[i].attributeId == 2 ? info.szArtist
                       : attributes[i].attributeId == 4 ? info.szAlbum
                                                        : nullptr;
        if (!field || !attributes[i].text)
            continue;
        BtText::Utf8ToText(attributes[i].text, field, 30);
        any = true;
    }
    // Without a usable attribute no event goes out, so listeners are not handed an empty record.
    // When only some fields arrive, the rest stay empty from the initialisation.
    if (any)
        CBtModule::Raise(ZEL_BT_EVENT_MEDIA_INFO, 0, &info, sizeof info);
}

void CBtCallbacks::HfConnection(int32_t state, const BtStackAddr* address) {
    Log("hf_connection_state_callback");
    Arg::Int(u"state", state);
    Arg::Address(address);
    CBtContext* ctx = CBtModule::Context();
    if (!ctx || !address)
        return;
    const CBtContext::Address a = CBtContext::ToAddress(address->address);
    // Stored for every state, disconnects included, so PairedDevice compares against the address
    // reported last.
    ctx->SetHandsFreeDevice(a);
    BtDeviceRecord record{};
    // The lookup has to come before RefreshPairedList, which empties the list it searches. The
    // found record is a local copy, so its id outlives that. An address not in the list still
    // raises the event, but without an id.
    if (ctx->FindByAddress(ctx->paired, a, &record))
        CBtModule::Raise(ZEL_BT_EVENT_HFP_CONNECT_STATE, state == 1, record.szID, 5);
    else
        CBtModule::Raise(ZEL_BT_EVENT_HFP_CONNECT_STATE, state == 1, nullptr, 0);
    ctx->RefreshPairedList();
    ctx->hfpConnected = state == 1;
    if (state == 1) {
        // Settings() returns a copy taken under the lock, so the download starts without holding
        // the context's mutex.
        if (ctx->Settings().bAutoSyncPB) {
            OutputDebugStringA(
                "==>[BT_CALLBACK]hf_connection_state_callback, connected, auto download phonebook...\r\n");
            ctx->startDownloadPB(0, 1000);
        }
        ctx->setPrimaryDevice(&a);
    } else if (state == 3) {
        // State 3 is the one that passes TRUE here; BondState starts the same auto-connect with
        // FALSE.
        ctx->startAutoConnect(&a, TRUE);
    } else if (state == 0) {
        // Contacts, call log and call slots belong to the phone that has gone, so they are emptied
        // before another one connects.
        ctx->EmptyContacts();
        ctx->callLog.Clear();
        // ClearCalls returns the number of calls there were before clearing. A disconnect with no
        // call in progress therefore raises no count event.
        if (ctx->ClearCalls() != 0)
            CBtModule::Raise(ZEL_BT_EVENT_CALL_COUNT, 0, nullptr, 0);
    }
    SetEvent(ctx->hfpEvent);
}

void CBtCallbacks::HfAudio(int32_t state, const BtStackAddr* address) {
    Log("hf_audio_state_callback");
    Arg::Int(u"state", state);
    Arg::Address(address);
    const bool on = state == 1;
    // One flag drives two events: the first names the source, 2, and carries the flag as its last
    // argument, while the second carries it as its code.
    CBtModule::Raise(ZEL_BT_EVENT_AUDIO_SOURCE_STATE, 2, nullptr, on ? 1 : 0);
    CBtModule::Raise(ZEL_BT_EVENT_AUDIO_TRANSFER_MODE, on ? 1 : 0, nullptr, 0);
}

void CBtCallbacks::HfIndicator(int32_t indicator, int32_t value) {
    Log("hf_indicator_callback");
    Arg::Int(u"indicator", indicator);
    Arg::Int(u"value", value);
    // Values go out unscaled as the event code. Indicator 1 and anything above 3 are only logged.
    if (indicator == 0)
        CBtModule::Raise(ZEL_BT_EVENT_PHONE_SERVICE, value, nullptr, 0);
    else if (indicator == 2)
        CBtModule::Raise(ZEL_BT_EVENT_PHONE_SIGNAL, value, nullptr, 0);
    else if (indicator == 3)
        CBtModule::Raise(ZEL_BT_EVENT_PHONE_BATTERY, value, nullptr, 0);
}

void CBtCallbacks::HfOperator(const char* name) {
    Log("hf_current_operator_callback");
    Arg::Text(u"name", name);
    WCHAR text[250];
    // A null name becomes an empty text and is still reported, which lets listeners drop an
    // operator name they were showing.
    int n = BtText::Utf8ToText(name ? name : "", text, 250);
    CBtModule::Raise(ZEL_BT_EVENT_OPERATOR_NAME, 0, text, n);
}

void CBtCallbacks::HfCall(int32_t state) {
    Log("hf_call_callback");
    Arg::Int(u"state", state);
    CBtContext* ctx = CBtModule::Context();
    if (!ctx)
        return;
    if (state == 0) {
        // The slots are cleared before the event, so a listener that asks for the count on
        // receiving it also gets 0. Unlike the disconnect in HfConnection, the event is raised
        // even if no slot was in use.
        ctx->ClearCalls();
        CBtModule::Raise(ZEL_BT_EVENT_CALL_COUNT, 0, nullptr, 0);
        OutputDebugStringA("==>[BT_CALLBACK]hangup, auto download call history...\r\n");
        ctx->startDownloadPB(1, 3000);
    } else if (state == 3 && ctx->Settings().bAutoAnswer) {
        ctx->StartAutoAnswer();
    }
}

// Several stack states share one event value: 1 and 2 both give 2, and 5 and 7 both give 1. Values
// not listed, 0 among them, give 5.
DWORD CBtCallbacks::MapCallState(uint32_t state) {
    switch (state) {
    case 1:
    case 2:
        return 2;
    case 3:
        return 3;
    case 4:
        return 4;
    case 5:
    case 7:
        return 1;
    case 6:
        return 0;
    default:
        return 5;
    }
}

void CBtCallbacks::HfCurrentCalls(int32_t count, const BtStackCurrentCall* call) {
    Log("hf_current_calls");
    Arg::Int(u"count", count);
    if (call) {
        Arg::Int(u"callId", static_cast<int32_t>(call->callId));
        Arg::Int(u"state", static_cast<int32_t>(call->state));
        Arg::Int(u"direction", static_cast<int32_t>(call->direction));
        Arg::Text(u"number", call->number);
    }
    CBtContext* ctx = CBtModule::Context();
    if (!ctx || !call)
        return;
    // The slot keeps the stack's own state, not the mapped one, because CallCount counts nonzero
    // slots. A state of 0 thus frees the slot. This must precede the count event, which reads the
    // slots again.
    if (!ctx->SetCallState(call->callId, static_cast<BYTE>(call->state)))
        return; // no slot for that id: nothing to report either
    CBtModule::Raise(ZEL_BT_EVENT_CALL_COUNT, static_cast<int>(ctx->CallCount()), nullptr, 0);
    BtCallRecord record{};
    // Call ids start at 1 and the record's index at 0, so call 1 is sent as index 0. Id 0 was
    // refused by SetCallState, so the unsigned subtraction cannot wrap.
    record.index = call->callId - 1;
    record.state = MapCallState(call->state);
    BtText::Utf8ToText(call->number ? call->number : "", record.szNumber, 20);
    CBtModule::Raise(ZEL_BT_EVENT_CALL_STATUS, 0, &record, sizeof record);
}

void CBtCallbacks::HfRingtone(int32_t number) {
    Log("hf_ringtone_callback");
    Arg::Int(u"number", number);
    CBtModule::Raise(ZEL_BT_EVENT_RINGTONE, number, nullptr, 0);
}

void CBtCallbacks::SppConnection(int32_t state, const BtStackAddr* address) {
    Log("spp_connection_state_callback");
    Arg::Int(u"state", state);
    Arg::Address(address);
    CBtContext* ctx = CBtModule::Context();
    if (!ctx || !address)
        return;
    const CBtContext::Address a = CBtContext::ToAddress(address->address);
    ctx->SetSppDevice(a);
    ctx->sppConnected = state == 1;
    BtDeviceRecord record{};
    // Searched before the refresh empties the list. A device that is not in the paired list raises
    // no event here, whereas HfConnection reports it without an id.
    if (ctx->FindByAddress(ctx->paired, a, &record)) {
        const int n = record.nUuidCount < 3 ? record.nUuidCount : 3;
        // The payload is the UUID bytes, 16 for each: two UUIDs give 32 bytes, none gives length
        // 0.
        CBtModule::Raise(ZEL_BT_EVENT_SPP_CONNECT_STATE, state == 1, record.uuid128, 16 * n);
    }
    ctx->RefreshPairedList();
    SetEvent(ctx->sppEvent);
}

void CBtCallbacks::SppData(int32_t channel, const uint8_t* data, int32_t length) {
    Log("spp_data_callback");
    Arg::Int(u"channel", channel);
    Arg::Int(u"length", length);
    // The bytes are passed on as received, with no framing or joining of pieces. The channel
    // appears in the log but not in the event.
    CBtModule::Raise(ZEL_BT_EVENT_SPP_DATA, 0, data, length);
}
