// The Bluetooth host stack's interface as the adapter binds it: records, callback tables and the
// types of the functions it calls. Addresses are 6 bytes, byte 0 least significant; texts are UTF-8.
#pragma once

#include <cstdint>

// Describes a Bluetooth stack reached entirely through function pointers, with traffic in both
// directions. Calls go down through the typedefs at the end and return a BT_STATUS, while events
// come back through tables of callbacks, one table per profile plus one for the adapter and two
// for audio. Records passed to callbacks refer to texts and arrays by pointer, usually with a
// count beside them. Both sides must agree on the order of members and the argument types, because
// nothing checks them at run time.
enum BT_STATUS_CODE : int32_t {
    BT_STATUS_SUCCESS = 0,
    BT_STATUS_DONE = 1,
    BT_STATUS_FAIL = 2,
    BT_STATUS_NOT_READY = 3,
    BT_STATUS_NOMEM = 4,
    BT_STATUS_BUSY = 5,
    BT_STATUS_UNSUPPORTED = 6,
    BT_STATUS_PARM_INVALID = 7,
    BT_STATUS_TIMEOUT = 8,
    BT_STATUS_AUTH_FAILURE = 9,
    BT_STATUS_RMT_DEV_DOWN = 10,
};
// A plain integer, so it can also hold a code the enum does not list. BT_STATUS_DONE is nonzero,
// so a bare nonzero test treats it as a failure.
typedef int32_t BT_STATUS;

// In the usual written form address[5] comes first, so printing loops run downwards.
struct BtStackAddr {
    uint8_t address[6];
};

// Adapter property: type 1 name, 2 address, 5 device type, 7 scan mode.
struct BtStackProperty {
    uint32_t type;
    // Bounds the read of value, whose meaning depends on type; nothing in the record promises that
    // a name ends in a NUL.
    uint32_t length;
    const void* value;
};

struct BtStackUuid128 {
    uint8_t bytes[16];
};

struct BtStackFoundDevice {
    BtStackAddr address;
    uint32_t classOfDevice;
    const char* name;
    int32_t rssi;
    // Points outside the record, so copying the structure does not copy the list.
    const uint16_t* uuid16;
    uint32_t uuid16Count;
    // Held inside the record with room for three; uuid128Count must not take an index past 2.
    BtStackUuid128 uuid128[3];
    uint32_t uuid128Count;
};

struct BtStackElementAttr {
    uint32_t attributeId; // 1 title, 2 artist, 4 album
    const char* text;
};

struct BtStackCurrentCall {
    uint32_t callId; // from 1
    uint32_t state;  // 1, 2 dialling/alerting; 3 incoming; 4 waiting; 5, 7 held; 6 active
    uint32_t direction;
    const char* number;
};

struct BtStackPbapProperty {
    // Subtracting 10 from a number's id gives an index from 0 to 13. Ids 5 to 9 belong to neither
    // group.
    uint32_t id; // 0..4 name parts, 10..23 numbers by type
    const char* text;
};

struct BtStackPbapEntry {
    uint32_t propertyCount;
    const BtStackPbapProperty* properties;
    // Seven values with no count beside them, the year at index 6. Check that the entry comes from
    // a call history before reading.
    const int32_t* callTime; // zone, second, minute, hour, day, month, year; call history only
};

// Callbacks whose arguments the adapter only logs.
typedef void (*BtStackLogOnlyCallback)(int32_t a, int32_t b, const void* data);

// The stack finds a callback by its position in the table. Inserting, removing or reordering
// members makes it call the wrong function with the wrong arguments; this holds for the other
// tables too.
struct BtStackAdapterCallbacks {
    void (*adapterStateChanged)(int32_t state, int32_t status);
    void (*adapterProperties)(int32_t status, int32_t count, const BtStackProperty* property);
    void (*remoteDeviceProperties)(int32_t status, const BtStackAddr* address, int32_t count,
                                   const BtStackProperty* property);
    void (*deviceFound)(const BtStackFoundDevice* device, int32_t complete);
    void (*discoveryStateChanged)(int32_t state);
    void (*pinRequest)(const BtStackAddr* address, const char* name, int32_t classOfDevice);
    // Keep address and variant: BtStackFnSspReply takes them back together with the decision and
    // the passkey.
    void (*sspRequest)(const BtStackAddr* address, const char* name, int32_t classOfDevice, int32_t variant,
                       int32_t passkey);
    // The new state is the last argument here and in aclStateChanged, whereas the profiles'
    // connectionState callbacks put it first.
    void (*bondStateChanged)(int32_t reason, const BtStackAddr* address, int32_t state);
    void (*aclStateChanged)(int32_t status, const BtStackAddr* address, int32_t state);
    void (*pairedDevice)(int32_t index, int32_t classOfDevice, const BtStackAddr* address, const char* name);
};

struct BtStackA2dpCallbacks {
    void (*connectionState)(int32_t state, const BtStackAddr* address);
    void (*serviceConnectRequest)(const BtStackAddr* address);
    void (*audioState)(int32_t state, const BtStackAddr* address);
};

struct BtStackAvrcpCallbacks {
    void (*connectionState)(int32_t state, const BtStackAddr* address);
    void (*serviceConnectRequest)(const BtStackAddr* address);
    BtStackLogOnlyCallback getCapability;
    void (*playStatus)(int32_t status);
    void (*getPlayStatus)(int32_t status, int32_t position, int32_t total);
    void (*getElementAttr)(const BtStackElementAttr* attributes, int32_t count);
    // Stands for 13 separate members and takes the same space, which gives the table 19 pointers
    // in all.
    BtStackLogOnlyCallback logOnly[13];
};

struct BtStackHfpCallbacks {
    void (*connectionState)(int32_t state, const BtStackAddr* address);
    void (*serviceConnectRequest)(const BtStackAddr* address);
    void (*audioState)(int32_t state, const BtStackAddr* address);
    BtStackLogOnlyCallback vrCmd;
    void (*indicator)(int32_t indicator, int32_t value);
    void (*currentOperator)(const char* name);
    // Carries no id or number; those come in the records of currentCalls.
    void (*call)(int32_t state);
    void (*currentCalls)(int32_t count, const BtStackCurrentCall* call);
    BtStackLogOnlyCallback volumeChange;
    BtStackLogOnlyCallback subscriberInfo;
    BtStackLogOnlyCallback lastVoiceTagNumber;
    void (*ringtone)(int32_t number);
};

struct BtStackPbapCallbacks {
    void (*connectionState)(int32_t state, const BtStackAddr* address);
    // Location and listType have the same names as in BtStackFnPbapDownload, so a result can be
    // matched to its request.
    void (*download)(int32_t status, int32_t location, int32_t listType, int32_t current, int32_t total,
                     const BtStackPbapEntry* entry);
};

struct BtStackSppCallbacks {
    void (*connectionState)(int32_t state, const BtStackAddr* address);
    // Holds a place in the table; without it data would move up one slot.
    void (*nothing)();
    // Names a channel, while BtStackFnSppWrite wants an address, so answering requires knowing
    // which device is on the channel. The bytes are bounded by length, not by a NUL.
    void (*data)(int32_t channel, const uint8_t* data, int32_t length);
};

struct BtStackA2dpAudioCallbacks {
    int32_t (*open)(int32_t sampleRate, int32_t channels, int32_t bits);
    int32_t (*play)();
    int32_t (*pause)();
    int32_t (*stop)();
    // With 2 channels of 16 bits a PCM frame takes 4 bytes, so 4096 bytes hold 1024 frames.
    int32_t (*data)(const uint8_t* data, int32_t length);
};

// Has no data callback, so call audio does not pass through this table as samples.
struct BtStackHfpAudioCallbacks {
    int32_t (*init)(int32_t sampleRate, int32_t channels, int32_t bits);
    int32_t (*start)();
    int32_t (*stop)();
};

// The functions the adapter calls, by their shapes.
typedef BT_STATUS (*BtStackFn)();
// Types name shapes, not functions: a pointer cast to the wrong one still compiles and then passes
// its arguments wrongly.
typedef BT_STATUS (*BtStackFnInt)(int32_t value);
typedef BT_STATUS (*BtStackFnIntInt)(int32_t a, int32_t b);
typedef BT_STATUS (*BtStackFnInit)(int32_t a, int32_t b);
// Accepts a pointer to any table, so the compiler cannot notice one handed to another profile's
// function.
typedef BT_STATUS (*BtStackFnTable)(const void* table);
typedef BT_STATUS (*BtStackFnAddr)(const BtStackAddr* address);
typedef BT_STATUS (*BtStackFnAddrInt)(const BtStackAddr* address, int32_t value);
typedef BT_STATUS (*BtStackFnSspReply)(const BtStackAddr* address, int32_t variant, int32_t accept,
                                       int32_t passkey);
typedef BT_STATUS (*BtStackFnProperty)(const BtStackProperty* property);
typedef BT_STATUS (*BtStackFnText)(const char* text);
typedef BT_STATUS (*BtStackFnChar)(char key);
// The stack writes into the caller's buffer, and size tells it the room.
typedef BT_STATUS (*BtStackFnBuffer)(char* buffer, int32_t size);
typedef BT_STATUS (*BtStackFnWaveDevices)(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
typedef BT_STATUS (*BtStackFnPlayCallbacks)(const BtStackA2dpAudioCallbacks* a2dp,
                                            const BtStackHfpAudioCallbacks* hfp);
typedef BT_STATUS (*BtStackFnSppWrite)(const BtStackAddr* address, const uint8_t* data, int32_t length);
typedef BT_STATUS (*BtStackFnPbapDownload)(int32_t location, int32_t listType, int32_t maxEntries,
                                           int32_t offset);
