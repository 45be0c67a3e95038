/*
 * Turns adapter events from the host stack into context updates and module events. A handler logs
 * its arguments first, then looks up the context and gives up if there is none, so the log shows
 * events that had no effect. Discovery fills the inquired list, which pairing and the paired list
 * draw on later for ids, names and UUIDs. A bond change empties the paired list and asks the stack
 * for it again.
 */
#include "bluetooth/CBtCallbacks.h"

#include <cstring>
#include <string>

#include "bluetooth/BtCallbackLog.h"
#include "bluetooth/BtDebugLog.h"
#include "bluetooth/BtText.h"
#include "bluetooth/CBtContext.h"
#include "bluetooth/CBtHostBinding.h"
#include "bluetooth/CBtModule.h"
#include "bluetooth/CBtPbapDownload.h"
#include "windebug.h"

using Arg = BtCallbackLog;

// Filled by position, so an entry must stay in its slot. The two lambdas stand where an event is
// logged and nothing else is done with it.
const BtStackAdapterCallbacks CBtCallbacks::kAdapter = {
    AdapterState,
    AdapterProperties,
    [](int32_t status, const BtStackAddr* address, int32_t count, const BtStackProperty*) {
        Log("bt_remote_device_properties_callback");
        Arg::Int(u"status", status);
        Arg::Address(address);
        Arg::Int(u"count", count);
    },
    DeviceFound,
    DiscoveryState,
    PinRequest,
    SspRequest,
    BondState,
    [](int32_t status, const BtStackAddr* address, int32_t state) {
        Log("bt_acl_state_changed_callback");
        Arg::Int(u"status", status);
        Arg::Address(address);
        Arg::Int(u"state", state);
    },
    PairedDevice,
};

void CBtCallbacks::Log(const char* name) {
    OutputDebugStringA(("==>[BT_CALLBACK]" + std::string(name) + "()\r\n").c_str());
}

// Fills table slots of this signature whose events need no handling. The pointer is left unnamed
// and is not logged.
void CBtCallbacks::LogOnly(int32_t a, int32_t b, const void*) {
    Log("log_only");
    Arg::Int(u"a", a);
    Arg::Int(u"b", b);
}

void CBtCallbacks::LogAddressOnly(const BtStackAddr* address) {
    Log("service_connect_request");
    Arg::Address(address);
}

void CBtCallbacks::AdapterState(int32_t state, int32_t status) {
    Log("bt_adapter_state_changed_callback");
    Arg::Int(u"state", state);
    Arg::Int(u"status", status);
    CBtContext* ctx = CBtModule::Context();
    if (status != 0 || !ctx)
        return;
    const bool on = state == 1;
    // exchange stores the new state and returns the old one in a single step, so a repeated report
    // causes no second notification. With adapterOn false, a first state 1 notifies and a second
    // state 1 does not.
    if (ctx->adapterOn.exchange(on) != on)
        ctx->onAdapterStatusChanged();
}

void CBtCallbacks::AdapterProperties(int32_t status, int32_t count, const BtStackProperty* property) {
    Log("bt_adapter_properties_callback");
    Arg::Int(u"status", status);
    Arg::Int(u"count", count);
    if (property) {
        Arg::Int(u"type", static_cast<int32_t>(property->type));
        Arg::Int(u"length", static_cast<int32_t>(property->length));
    }
    CBtContext* ctx = CBtModule::Context();
    if (!ctx || count < 1 || !property || !property->value)
        return;
    if (property->type == 1) {
        // The length bounds the scan, so a value without a terminator is not read past its end.
        // The std::string copy then supplies the terminator that c_str() needs.
        std::string name(static_cast<const char*>(property->value),
                         strnlen(static_cast<const char*>(property->value), property->length));
        WCHAR text[128];
        int n = BtText::Utf8ToText(name.c_str(), text, 128);
        ctx->SetText(ctx->localName, 129, text);
        CBtModule::Raise(ZEL_BT_EVENT_LOCAL_NAME, 0, text, n);
    } else if (property->type == 2 && property->length >= 1) {
        WCHAR text[19];
        // Reads at most six bytes, and fewer when the property is shorter, so the conversion stays
        // inside the value.
        int n = BtText::AddrToText(static_cast<const BYTE*>(property->value),
                                   static_cast<int>(property->length < 6 ? property->length : 6), text, 19);
        ctx->SetText(ctx->localAddress, 19, text);
        CBtModule::Raise(ZEL_BT_EVENT_LOCAL_ADDRESS, 0, text, n);
    }
}

void CBtCallbacks::DeviceFound(const BtStackFoundDevice* device, int32_t complete) {
    Log("bt_device_found_callback");
    if (device) {
        Arg::Address(&device->address);
        Arg::Text(u"name", device->name);
        Arg::Int(u"cod", static_cast<int32_t>(device->classOfDevice));
        Arg::Int(u"rssi", device->rssi);
    }
    Arg::Int(u"complete", complete);
    CBtContext* ctx = CBtModule::Context();
    // A call without a device ends here, whatever complete says; that flag is only logged.
    if (!ctx || !device)
        return;
    BtDeviceRecord record{};
    // The id is built from the current list size, so the first device after a clear gets I0 and
    // the next I1. A full list drops the device before any event is raised.
    if (!ctx->NextId(ctx->inquired, u'I', record.szID))
        return;
    BtText::Utf8ToText(device->name ? device->name : "", record.szName, 32);
    BtText::AddrToText(device->address.address, 6, record.szAddress, 18);
    // The stack's count is not trusted past the three UUIDs the record holds.
    const uint32_t uuids = device->uuid128Count < 3 ? device->uuid128Count : 3;
    for (uint32_t i = 0; i < uuids; ++i)
        std::memcpy(record.uuid128[i], device->uuid128[i].bytes, 16);
    record.nUuidCount = static_cast<BYTE>(uuids);
    ctx->addInquiredDevice(record);
    // Raised whether or not the add succeeded. For an address already listed, the event carries
    // the list with its count unchanged.
    CBtModule::Raise(ZEL_BT_EVENT_DEVICE_FOUND, 0, &ctx->inquired, static_cast<int>(ctx->inquired.Count()));
}

void CBtCallbacks::DiscoveryState(int32_t state) {
    Log("bt_discovery_state_changed_callback");
    Arg::Int(u"state", state);
    CBtContext* ctx = CBtModule::Context();
    if (!ctx)
        return;
    ctx->discovering = state == 1;
    if (state == 1) {
        // Emptying the list starts the ids again at I0, so an id from an earlier inquiry may now
        // name another device.
        ctx->inquired.Clear();
        CBtModule::Raise(ZEL_BT_EVENT_INQUIRY_START, 0, nullptr, 0);
    } else {
        // Every state other than 1 lands here and delivers the whole result list, even an empty
        // one.
        CBtModule::Raise(ZEL_BT_EVENT_INQUIRY_DEVICE, 0, &ctx->inquired,
                         static_cast<int>(ctx->inquired.Count()));
    }
}

void CBtCallbacks::PinRequest(const BtStackAddr* address, const char* name, int32_t cod) {
    Log("bt_pin_request_callback");
    Arg::Address(address);
    Arg::Text(u"name", name);
    Arg::Int(u"cod", cod);
}

bool CBtCallbacks::FormatPasskey(int32_t passkey, WCHAR* out, size_t capacity) {
    // Seven characters hold the longest accepted value, 999999, and its terminator. On failure the
    // output buffer is left untouched.
    if (passkey < 0 || passkey > 999999 || capacity < 7)
        return false;
    swprintf(out, capacity, u"%d", passkey);
    return true;
}

void CBtCallbacks::SspRequest(const BtStackAddr* address, const char* name, int32_t cod, int32_t variant,
                              int32_t passkey) {
    Log("bt_ssp_request_callback"); // the passkey stays out of every log line
    Arg::Address(address);
    Arg::Text(u"name", name);
    Arg::Int(u"cod", cod);
    Arg::Int(u"variant", variant);
    CBtContext* ctx = CBtModule::Context();
    if (!ctx || !address)
        return;
    BtPairRequest request{};
    // Checked before the inquired list is touched, so a rejected request leaves no record behind.
    if (!FormatPasskey(passkey, request.szPasskey, 10)) {
        OutputDebugStringA("[BT_CALLBACK] passkey out of range, pairing request dropped\r\n");
        return;
    }
    BtDeviceRecord record{};
    BtText::AddrToText(address->address, 6, record.szAddress, 18);
    // The address text serves as the name of a device that no inquiry has listed yet.
    BtText::Copy(record.szAddress, record.szName, 32);
    // An address already in the list is refused by the add, which keeps the earlier record with
    // its real name and id. The lookup below then returns whichever record is present. With a full
    // list, a listed device still gets through and an unlisted one ends the request.
    if (ctx->NextId(ctx->inquired, u'I', record.szID))
        ctx->addInquiredDevice(record);
    BtDeviceRecord listed{};
    if (!ctx->FindByAddress(ctx->inquired, CBtContext::ToAddress(address->address), &listed))
        return;
    BtText::Copy(listed.szID, request.szID, 5);
    BtText::Copy(listed.szName, request.szName, 32);
    BtText::Copy(listed.szAddress, request.szAddress, 18);
    CBtModule::Raise(ZEL_BT_EVENT_PAIR_REQUEST, 0, &request, sizeof request);
}

void CBtCallbacks::BondState(int32_t reason, const BtStackAddr* address, int32_t state) {
    Log("bt_bond_state_changed_callback");
    Arg::Int(u"reason", reason);
    Arg::Address(address);
    Arg::Int(u"state", state);
    CBtContext* ctx = CBtModule::Context();
    if (!ctx)
        return;
    // State 2 reports 1, rebuilds the paired list and starts auto-connect for that address; state
    // 0 reports 0 and rebuilds. State 1 is only logged, and other values rebuild the list without
    // an event.
    if (state == 2) {
        CBtModule::Raise(ZEL_BT_EVENT_BOND_STATE, 1, nullptr, 0);
        ctx->RefreshPairedList();
        if (address) {
            CBtContext::Address a = CBtContext::ToAddress(address->address);
            ctx->startAutoConnect(&a, FALSE);
        }
    } else if (state == 0) {
        CBtModule::Raise(ZEL_BT_EVENT_BOND_STATE, 0, nullptr, 0);
        ctx->RefreshPairedList();
    } else if (state != 1) {
        ctx->RefreshPairedList();
    }
}

void CBtCallbacks::PairedDevice(int32_t index, int32_t cod, const BtStackAddr* address, const char* name) {
    OutputDebugStringA("[BT_CALLBACK]bt_pairied_device_callback()\r\n");
    Arg::Int(u"index", index);
    Arg::Int(u"cod", cod);
    Arg::Address(address);
    Arg::Text(u"name", name);
    CBtContext* ctx = CBtModule::Context();
    if (!ctx || !address)
        return;
    BtDeviceRecord record{};
    BtText::AddrToText(address->address, 6, record.szAddress, 18);
    // Numbered like the inquired list but with P, so a rebuild after a clear starts at P0.
    if (!ctx->NextId(ctx->paired, u'P', record.szID))
        return;
    BtText::Utf8ToText(name ? name : "", record.szName, 32);
    // Covers a null name, an empty one and one that converts to nothing, so the record has
    // something to show.
    if (!record.szName[0])
        BtText::Copy(record.szAddress, record.szName, 32);
    const CBtContext::Address a = CBtContext::ToAddress(address->address);
    // Only the address last stored by SetHandsFreeDevice takes the live flags. The others keep the
    // zeros of the initialised record.
    if (a == ctx->HandsFreeDevice()) {
        record.bHfpConnected = ctx->hfpConnected;
        record.bA2dpConnected = ctx->a2dpConnected;
        record.bSppConnected = ctx->sppConnected;
    }
    BtDeviceRecord found{};
    // This callback brings no UUIDs, so they are taken from the inquiry record with the same
    // address. Without such a record the count stays 0. SppConnection later sends these UUIDs with
    // its event.
    if (ctx->FindByAddress(ctx->inquired, a, &found)) {
        const BYTE n = found.nUuidCount < 3 ? found.nUuidCount : 3;
        std::memcpy(record.uuid128, found.uuid128, sizeof record.uuid128);
        record.nUuidCount = n;
    }
    ctx->addPairedDevice(record);
    ctx->onDeviceListChanged();
}
