// The Bluetooth adapter's event contract: the client callback, the event ids and the payload records
// the events carry, and the optional set-up record of BT_Init.
#pragma once

#include <cstdint>

#include "windows.h"

// What value, data and length mean depends on the id. BT_GetModuleInfo, for example, raises its
// event with value 0, the version text as data and its character count, without the terminator, as
// length.
typedef void (*BtEventCallback)(DWORD id, int value, void* data, int length);

// The numbers are part of the contract with the client and have gaps, such as 7 to 11, so each id
// is written out; a new one must not shift the others.
enum BtEventId : DWORD {
    ZEL_BT_EVENT_INIT_STATUS = 1,
    ZEL_BT_EVENT_DEINIT_STATUS = 2,
    ZEL_BT_EVENT_PHONE_SIGNAL = 3,
    ZEL_BT_EVENT_PHONE_BATTERY = 4,
    ZEL_BT_EVENT_HFP_CONNECT_STATE = 5,
    ZEL_BT_EVENT_A2DPCONNECT_STATE = 6,
    ZEL_BT_EVENT_AVRCP_CONNECT_STATE = 12,
    ZEL_BT_EVENT_OPERATOR_NAME = 13,
    ZEL_BT_EVENT_PHONE_SERVICE = 14,
    ZEL_BT_EVENT_RINGTONE = 15,
    ZEL_BT_EVENT_INQUIRY_DEVICE = 16,
    ZEL_BT_EVENT_PAIR_REQUEST = 17,
    ZEL_BT_EVENT_BOND_STATE = 18,
    ZEL_BT_EVENT_PAIRED_LIST = 19,
    ZEL_BT_EVENT_LOCAL_ADDRESS = 21,
    ZEL_BT_EVENT_INQUIRY_START = 23,
    ZEL_BT_EVENT_DEVICE_FOUND = 24,
    ZEL_BT_EVENT_CALL_COUNT = 32,
    ZEL_BT_EVENT_CALL_STATUS = 33,
    ZEL_BT_EVENT_AUDIO_TRANSFER_MODE = 34,
    ZEL_BT_EVENT_MIC_STATE = 35,
    ZEL_BT_EVENT_PB_SYNC_STATE = 48,
    ZEL_BT_EVENT_PHONEBOOK_DOWNLOADED = 49,
    ZEL_BT_EVENT_CALLLOG_DOWNLOADED = 51,
    ZEL_BT_EVENT_AUDIO_SOURCE_STATE = 64,
    ZEL_BT_EVENT_PLAY_STATUS = 65,
    ZEL_BT_EVENT_MEDIA_INFO = 66,
    ZEL_BT_EVENT_PLAY_POSITION = 67,
    ZEL_BT_EVENT_MODULE_INFO = 80,
    ZEL_BT_EVENT_LOCAL_NAME = 81,
    ZEL_BT_EVENT_SETTINGS = 82,
    ZEL_BT_EVENT_SPP_CONNECT_STATE = 112,
    ZEL_BT_EVENT_SPP_DATA = 113,
};

// szAddress holds the 17 characters of a six-byte address and the terminator. The three texts take
// 110 bytes, so two bytes of padding come before bHfpConnected.
struct BtDeviceRecord {
    WCHAR szID[5];
    WCHAR szName[32];
    WCHAR szAddress[18];
    DWORD bHfpConnected;
    DWORD bA2dpConnected;
    DWORD bSppConnected;
    DWORD dwReserved;
    // Room for three UUIDs of 16 bytes each; a writer must stop at three.
    BYTE uuid128[3][16];
    BYTE nUuidCount;
};

struct BtPairRequest {
    WCHAR szID[5];
    WCHAR szName[32];
    WCHAR szAddress[18];
    WCHAR szPasskey[10];
};
// 5 + 32 + 18 + 10 characters of two bytes make 130. With WCHAR members only there is no padding,
// and the check stops a changed field from silently altering the layout.
static_assert(sizeof(BtPairRequest) == 130);

struct BtCallRecord {
    DWORD index;
    DWORD state;
    WCHAR szName[32];
    WCHAR szNumber[20];
};
// Two DWORDs are 8 bytes, the name 64 and the number 40, together 112.
static_assert(sizeof(BtCallRecord) == 112);

struct BtMediaInfo {
    WCHAR szTitle[30];
    WCHAR szArtist[30];
    WCHAR szAlbum[30];
    DWORD dwReserved;
};
// Three texts of 60 bytes end at 180, already a multiple of four, so dwReserved follows without
// padding.
static_assert(sizeof(BtMediaInfo) == 184);

struct BtPlayPosition {
    DWORD total;
    DWORD position;
    DWORD state;
};

struct BtSettingsBlock {
    DWORD bAutoConnect;
    DWORD bAutoAnswer;
    DWORD bAutoSyncPB;
    DWORD reserved[5];
    DWORD bVcardFamilyNameFirst;
};
// Nine DWORDs of four bytes; the reserved five keep bVcardFamilyNameFirst at offset 32.
static_assert(sizeof(BtSettingsBlock) == 36);

struct PhonebookNumber {
    DWORD type; // 1 other, 2 home, 3 work, 4 mobile
    WCHAR szNumber[20];
};

struct BtCallLogEntry {
    DWORD dwReserved;
    DWORD callType; // 1, 2 or 3 by the list it came from
    WCHAR szNumber[20];
    WCHAR szDate[14];
    WCHAR szTime[14];
    WCHAR szName[32];
    DWORD sortKey;
};

// BT_Init passes this on to CBtModule::Create without reading it, and null is allowed:
// CBtControllerApi::Init gives none.
struct BtSetupRecord {
    DWORD pcmInID;
    DWORD pcmOutID;
    DWORD micID;
    DWORD speakerID;
    DWORD a2dpOutID;
};
