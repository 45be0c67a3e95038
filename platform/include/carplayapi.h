// The CarPlay library's functions the shell calls, linked at load time, and the configuration record
// through which the library calls back. The library is the platform's; here sim/carplay stands in for it.
// Results are 0 for success unless a function says otherwise.
#pragma once

#include <cstdint>

#include "windows.h"

extern "C" {

typedef void (*CarPlayStateProc)(void* pContext, int state);
typedef void (*CarPlayStreamsProc)(void* pContext, int s1, int s2, int video);
typedef void (*CarPlayModesProc)(void* pContext, const int32_t* pModes); // six words
typedef void (*CarPlayNoticeProc)(void* pContext);
typedef void (*CarPlayDuckProc)(void* pContext, double unused, double level);
typedef void (*CarPlayAddressProc)(void* pContext, const BYTE* pAddress); // six bytes
typedef void (*CarPlayVehicleStartProc)(void* pContext, const BYTE* pFlags);
typedef void (*CarPlayDriveSideProc)(void* pContext, int* pOut);
typedef void (*CarPlayInitialModesProc)(void* pContext, int32_t* pRecord); // eleven words
typedef void (*CarPlayBluetoothIDsProc)(void* pContext, BYTE (*pBuffers)[6], int capacity, int* pCount);
typedef void* (*CarPlayIdentityProc)(void* pContext);
typedef void (*CarPlayTimeProc)(void* pContext, DWORD secondsLow, DWORD secondsHigh);
typedef void (*CarPlayTextProc)(void* pContext, const char* pszText);
typedef BOOL (*CarPlaySetMacProc)(void* pContext, const BYTE* pBytes, int length);
typedef int (*CarPlayI2COpenProc)();
typedef int (*CarPlayI2CCloseProc)();
typedef int (*CarPlayI2CIoProc)(int reg, BYTE* pBuffer, int length);
typedef void (*CarPlayWideTextProc)(void* pContext, const WCHAR* pszText);

// The configuration record the shell fills (zeroed first) and the library keeps: the two programs it
// starts, its numbers, the callbacks each with its context word, the screen and the unit's identity.
struct CarPlayInitRecord {
    const WCHAR* pszServiceProgram;
    const WCHAR* pszClientProgram;
    int32_t flags[6];
    int32_t reserved1[2];
    int32_t flags2[2];
    CarPlayStateProc pfnControlStatus;
    void* pControlStatusContext;
    CarPlayStreamsProc pfnStreamStates;
    void* pStreamStatesContext;
    CarPlayStateProc pfnConnectState;
    void* pConnectStateContext;
    CarPlayStateProc pfnIAP2ConnectState;
    void* pIAP2ConnectStateContext;
    CarPlayModesProc pfnModesChanged;
    void* pModesChangedContext;
    CarPlayNoticeProc pfnNativeUIRequest;
    void* pNativeUIRequestContext;
    CarPlayDuckProc pfnDuckStatus;
    void* pDuckStatusContext;
    CarPlayNoticeProc pfnUnduck;
    void* pUnduckContext;
    CarPlayAddressProc pfnDisableBluetooth;
    void* pDisableBluetoothContext;
    CarPlayVehicleStartProc pfnStartVehicleData;
    void* pStartVehicleDataContext;
    CarPlayNoticeProc pfnStopVehicleData;
    void* pStopVehicleDataContext;
    void* reserved2[6];
    CarPlayStateProc pfnPhoneAudioFormat;
    void* pPhoneAudioFormatContext;
    CarPlayStateProc pfnSiriAudioFormat;
    void* pSiriAudioFormatContext;
    CarPlayDriveSideProc pfnGetDriveSide;
    void* pGetDriveSideContext;
    void* reserved3[2];
    CarPlayInitialModesProc pfnGetInitialModes;
    void* pGetInitialModesContext;
    CarPlayBluetoothIDsProc pfnGetBluetoothIDs;
    void* pGetBluetoothIDsContext;
    CarPlayIdentityProc pfnIdentity;
    void* pIdentityContext;
    CarPlayTimeProc pfnSetTimeFromPhone;
    void* pSetTimeFromPhoneContext;
    CarPlayTextProc pfnDeviceUUIDUpdate;
    void* pDeviceUUIDUpdateContext;
    CarPlaySetMacProc pfnSetMAC;
    void* pSetMACContext;
    CarPlayStateProc pfnPhoneCallStatus;
    void* pPhoneCallStatusContext;
    CarPlayI2COpenProc pfnI2COpen;
    CarPlayI2CCloseProc pfnI2CClose;
    CarPlayI2CIoProc pfnI2CWrite;
    CarPlayI2CIoProc pfnI2CRead;
    CarPlayWideTextProc pfnIperfOutput;
    void* pIperfOutputContext;
    CarPlayWideTextProc pfnIperfResult;
    void* pIperfResultContext;
    int32_t screenWidthPx;
    int32_t screenHeightPx;
    int32_t screenWidthMm;
    int32_t screenHeightMm;
    int32_t number6;
    BYTE number15;
    BYTE pad1[3];
    const char* pszFirmwareVersion;
    const char* pszHardwareVersion;
    int32_t reserved4;
    const WCHAR* pszName;
    const WCHAR* const* ppszLanguages;
    uint16_t languageCount;
    uint16_t reserved5;
    const char* pszManufacturer;
    const char* pszModel;
    int32_t flags3[2];
    const char* pszIcon;
    const char* pszIcon120;
    const char* pszIcon180;
    const char* pszIcon256;
    int32_t flags4[3];
    const char* pszIconLabel; // UTF-8
    BYTE featureFlags;
    BYTE pad2[3];
};

// The vehicle-data report: a base time, the gear letter and up to 50 timed speed samples.
#pragma pack(push, 1)
struct CarPlayPASCDSample {
    double seconds; // since the base time
    double speed;   // m/s
};
struct CarPlayPASCD {
    double baseTime;
    char gear;
    BYTE reserved[4];
    uint32_t count;
    CarPlayPASCDSample samples[50];
};
#pragma pack(pop)
static_assert(sizeof(CarPlayPASCD) == 817, "the library reads the report as 817 bytes");

int CarplayAPIGetVersion(char* pszBuffer, int size);
// Non-zero on success; the record's callbacks may come from then on.
int CarplayAPIInit(const CarPlayInitRecord* pRecord);
int CarplayAPIWaitServerInit(int timeoutMs, int* pState, int, int);
int CarplayAPILimitedUI(BOOL bLimited);
int CarplayAPISetNightMode(BOOL bNight);
// Resource 1 screen, 2 main audio; transfer 1 take, 3 borrow, 4 unborrow.
int CarplayAPIChangeResourceMode(int resource, int transfer, int n1, int n2, int n3, int n4);
// The shell's own application state for the session (the native map opening or closing, Bluetooth
// handed back): three words and a reason text as the shell passes them.
int CarplayAPIChangeAppState(int nFirst, int nSecond, int nThird, const char* pszReason);
int CarplayAPIRequestUI(const char* pszUrl);
int CarplayAPIShowWindow(int show);
// 1 key down, 3 key up, 2 long press.
int CarplayAPIRequestSiri(int action);
int CarplayAPIButtonKey(BYTE buttons);
int CarplayAPIPhoneKey(DWORD keys);
int CarplayAPISendPASCD(const CarPlayPASCD* pReport);
int CarplayAPISwitchDevice(int port);
int CarplayAPISwitchHost(int port);
int CarplayAPITestMode(int target);
int CarplayAPISetTestMode(int port, int index);
int CarplayAPIConnectTester(char* pData, int length);
int CarplayAPIRestart();
int CarplayAPIStartH264Test(const char* pszAvccPath, const char* pszH264Path);
int CarplayAPIStringToSockAddr(const char* pszText, void* pSockAddr, int size, int* pLength);
int CarplayAPIGetSessionAddress(char* pszBuffer, int size);
int CarplayAPIGetServerAddress(char* pszBuffer, int size);
int CarplayAPIIperfStart(int argc, const WCHAR* const* argv, HANDLE* phIperf);
}
