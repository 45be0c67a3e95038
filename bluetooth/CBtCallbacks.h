// The host-stack callbacks: they update the context, build the event records and raise the events.
// Each logs "==>[BT_CALLBACK]name()" and, with the debug log on, its arguments (never a passkey).
#pragma once

#include <cstddef>

#include "windows.h"
#include "wrenbtsdk.h"

class CBtCallbacks {
public:
    static const BtStackAdapterCallbacks kAdapter;
    static const BtStackA2dpCallbacks kA2dp;
    static const BtStackAvrcpCallbacks kAvrcp;
    static const BtStackHfpCallbacks kHfp;
    static const BtStackPbapCallbacks kPbap;
    static const BtStackSppCallbacks kSpp;

    // Adapter.
    static void AdapterState(int32_t state, int32_t status);
    static void AdapterProperties(int32_t status, int32_t count, const BtStackProperty* property);
    static void DeviceFound(const BtStackFoundDevice* device, int32_t complete);
    static void DiscoveryState(int32_t state);
    static void PinRequest(const BtStackAddr* address, const char* name, int32_t cod);
    static void SspRequest(const BtStackAddr* address, const char* name, int32_t cod, int32_t variant,
                           int32_t passkey);
    static void BondState(int32_t reason, const BtStackAddr* address, int32_t state);
    static void PairedDevice(int32_t index, int32_t cod, const BtStackAddr* address, const char* name);
    // Profiles.
    static void A2dpConnection(int32_t state, const BtStackAddr* address);
    static void A2dpAudio(int32_t state, const BtStackAddr* address);
    static void AvrcpConnection(int32_t state, const BtStackAddr* address);
    static void PlayStatus(int32_t status);
    static void GetPlayStatus(int32_t status, int32_t position, int32_t total);
    static void ElementAttributes(const BtStackElementAttr* attributes, int32_t count);
    static void HfConnection(int32_t state, const BtStackAddr* address);
    static void HfAudio(int32_t state, const BtStackAddr* address);
    static void HfIndicator(int32_t indicator, int32_t value);
    static void HfOperator(const char* name);
    static void HfCall(int32_t state);
    static void HfCurrentCalls(int32_t count, const BtStackCurrentCall* call);
    static void HfRingtone(int32_t number);
    static void SppConnection(int32_t state, const BtStackAddr* address);
    static void SppData(int32_t channel, const uint8_t* data, int32_t length);

    // The play state of event 65 for a stack status, or -1.
    static int MapPlayStatus(int32_t status);
    static DWORD MapCallState(uint32_t state);
    // "%d" of a passkey when it is one (0..999999); false otherwise.
    static bool FormatPasskey(int32_t passkey, WCHAR* out, size_t capacity);

private:
    static void Log(const char* name);
    static void LogOnly(int32_t, int32_t, const void*);
    static void LogAddressOnly(const BtStackAddr*);
    static void Nothing() {}
};
