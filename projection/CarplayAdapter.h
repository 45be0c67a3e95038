// The CarPlay adapter: the one object between the shell and the CarPlay library, created before WinMain.
// It starts the library with the unit's record, turns the library's callbacks (on the library's threads)
// into WM_MSG_CARPLAY messages to the UI window, keeps the session's state, answers the library's
// questions, keeps the unit's MAC address and hands Bluetooth back to the phone. Its worker thread waits
// for the service and for a MAC address.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "base/WideString.h"
#include "carplayapi.h"
#include "PASCDSender.h"
#include "windows.h"
#include "WorkerThread.h"

class CTexManagerGL;

// Called with (context, 0) when the unit waits for a MAC address, (context, 1) once it has one.
typedef void (*CarPlayMacStateProc)(void* pContext, int state);

class CCarplayAdapter : public CWorkerThread {
public:
    enum Code {
        CARPLAY_DEVICE_STATUS = 1,
        CARPLAY_CONTROL_STATUS = 2,
        CARPLAY_STREAM1_STATUS = 3,
        CARPLAY_STREAM2_STATUS = 4,
        CARPLAY_VIDEO_STATUS = 5,
        CARPLAY_MODES_CHANGED = 6,
        CARPLAY_NATIVE_UI_REQUEST = 7,
        CARPLAY_DUCK_STATUS = 8,
        CARPLAY_UNDUCK_STATUS = 9,
        CARPLAY_IAP2_STATUS = 10,
        CARPLAY_PHONE_AUDIO_FORMAT = 11,
        CARPLAY_IPERF_OUTPUT = 12,
        CARPLAY_IPERF_RESULT = 13,
        CARPLAY_SIRI_AUDIO_FORMAT = 14,
        CARPLAY_DISABLE_BLUETOOTH = 15,
    };
    enum ModeIndex { MODE_SCREEN, MODE_MAIN_AUDIO, MODE_PHONE, MODE_SPEECH_ENTITY, MODE_SPEECH, MODE_NAVI };
    static constexpr const char* kVersion = "CarPlayAPI 0.2.16";
    static constexpr int kUsbPort = 1;
    static constexpr DWORD kSetMacControl = 0x80062004;
    static constexpr DWORD kGetMacControl = 0x80062008;
    static constexpr DWORD kDeleteMacControl = 0x8006200C;
    static constexpr int kMacFileMissing = -6704;
    static constexpr int kMacNoPath = -6705;
    static constexpr int kMacFileBad = -6700;

    static CCarplayAdapter* GetInstance();
    // The shell has the one from GetInstance; tests make their own.
    CCarplayAdapter();
    ~CCarplayAdapter() override;

    // Starts the library once: version check, "CPD1:", the record, the unit's addresses, the MAC.
    void Init(CTexManagerGL* pTexManager, HWND hWnd, CarPlayMacStateProc pfnMacState, void* pContext);
    BOOL IsServiceStarted() const { return m_bServiceStarted; }
    // The record Init gave the library (valid while the adapter lives).
    const CarPlayInitRecord& GetInitRecord() const { return m_record; }

    // The user chose a screen, or a media source, on the unit itself.
    void SetUserSelectNativeUI(BOOL bFlag);
    void SetUserSelectAudioSRC(BOOL bFlag);
    BOOL GetUserSelectNativeUI() const { return m_bUserSelectNativeUI; }
    BOOL GetUserSelectAudioSRC() const { return m_bUserSelectAudioSRC; }
    // The user's choice of the unit's own navigation over the phone's.
    void SetUserSelectNativeNavi(BOOL bNative);
    BOOL GetUserSelectNativeNavi() const { return m_bUserSelectNativeNavi; }

    // The vehicle data the phone gets once a second while the library asks for it.
    void SetPASCDGear(char gear) { m_sender.SetGear(gear); }
    void AddPASCDSpeed(double speed);
    char GetPASCDGear() const { return m_sender.GetGear(); }
    double GetLastPASCDSpeed() const { return m_dLastSpeed; }
    BOOL IsSendingVehicleData() const { return m_sender.IsRunning(); }

    // What the shell tells the session of the car.
    void SetPowerState(int state) { m_nPowerState = state; }
    int GetPowerState() const { return m_nPowerState; }
    void SetBluetoothPhoneStatus(DWORD busy);
    void SetNightModeFlag(BOOL bNight) { m_bNightModeFlag = bNight; }
    void SetReverseMode(BOOL bReverse) { m_bReverseMode = bReverse; }
    BOOL GetNightModeFlag() const { return m_bNightModeFlag; }
    BOOL GetReverseMode() const { return m_bReverseMode; }
    BOOL IsInitialScreenToPhone() const { return m_bInitialScreenToPhone; }
    void SetInitialScreenToPhone(BOOL bToPhone) { m_bInitialScreenToPhone = bToPhone; }
    BOOL GetControlState() const { return m_bControlState; }
    BOOL IsBluetoothHandBackPending() const { return m_bHandBackPending; }

    // Screen, main audio, phone call, speech entity, speech mode, navigation: 1 when the phone holds it
    // (screen and main audio 2: the unit). Stored before the code that announces it is sent.
    const DWORD* GetCurrentModes() const { return reinterpret_cast<const DWORD*>(m_modes); }
    void SetCurrentModesForTest(const std::array<DWORD, 6>& modes);

    // The unit's own Bluetooth addresses the phone is told; the Bluetooth controller and Init add them.
    int GetBluetoothIDCount() const;
    void AddBluetoothID(const BYTE id[6]);
    // Adds the six bytes of an address text; nothing when it does not parse.
    void AddBluetoothIDFromString(const WCHAR* text);
    // 6 bytes per ID into buffers when capacity holds them all; the number copied, or the count.
    int GetBluetoothIDs(BYTE (*buffers)[6], int capacity) const;

    // The unit's MAC address as "XX-XX-XX-XX-XX-XX" from the stored digits, or all zeros when none is
    // stored. Valid until the next call.
    const WCHAR* GetMAC();
    // Six bytes to "CPD1:" and as 12 upper-case digits to the registry; TRUE when both took them.
    BOOL SetMAC(const BYTE* pBytes, int length);
    // The first six bytes of an address text (a file's lines too), stored as SetMAC stores them.
    BOOL SetMACFromString(const char* pszText, int length = -1);
    // TRUE only when the stored value was deleted.
    BOOL DeleteMAC();
    int SetMACFromFile(const WCHAR* pszPath);
    BOOL SetMACFromMedia();
    BOOL LoadMAC();
    BOOL IsMACPresent() const { return m_bMacPresent; }

    // Test and measurement, for the factory menu and the network-test panels.
    int EnterTestMode(int target);
    int GetTestModeTarget() const { return m_nTestModeTarget; }
    int SetTestMode(int index);
    int SwitchUSBRole(BOOL bHost);
    int ConnectTester(char* pData, int length);
    int Restart();
    void SetLimitedUI(BOOL bLimited);
    BOOL GetLimitedUI() const { return m_bLimitedUI; }
    int StartH264Test(const WCHAR* pszAvccPath, const WCHAR* pszH264Path);
    void StartIperfServers();
    void StartIperfTCPClient();
    void StartIperfUDPClient(const WCHAR* pszBandwidth);
    std::u16string GetIperfOutput() const;
    std::u16string GetIperfResult() const;
    void ClearIperfOutput();
    void UpdateSessionAddress();
    // The unit's own address of the session's link (the iperf server page shows it); 0 when there is one.
    int GetServerAddress(char* pszBuffer, int size);
    // Null when empty.
    const WCHAR* GetTestAddress() const { return m_testAddress.GetBuffer(); }
    void AppendTestAddressChar(WCHAR c);
    void EraseTestAddress(int n);
    BOOL ParseTestAddress();
    WORD GetTestAddressFamily() const { return m_wTestAddressFamily; }

    // The library's callbacks, public so that tests play the library.
    static void OnControlStatus(void* pContext, int state);
    static void OnStreamStates(void* pContext, int s1, int s2, int video);
    static void ConnectState(void* pContext, int inConnect);
    static void IAP2ConnectState(void* pContext, int inConnect);
    static void OnModesChanged(void* pContext, const int32_t* pModes);
    static void OnNativeUIRequest(void* pContext);
    static void OnDuckStatus(void* pContext, double unused, double level);
    static void OnUnduck(void* pContext);
    static void DisableBluetooth(void* pContext, const BYTE* pAddress);
    static void StartVehicleData(void* pContext, const BYTE* pFlags);
    static void StopVehicleData(void* pContext);
    static void OnPhoneAudioFormat(void* pContext, int format);
    static void OnSiriAudioFormat(void* pContext, int format);
    static void GetDriveSide(void* pContext, int* pOut);
    static void GetInitialModes(void* pContext, int32_t* pRecord);
    static void GetBluetoothIDsProc(void* pContext, BYTE (*pBuffers)[6], int capacity, int* pCount);
    static void* Identity(void* pContext);
    static void SetTimeFromPhone(void* pContext, DWORD secondsLow, DWORD secondsHigh);
    static void OnDeviceUUIDUpdate(void* pContext, const char* pszText);
    static BOOL SetMACProc(void* pContext, const BYTE* pBytes, int length);
    static void UpdatePhoneCallStatus(void* pContext, int status);
    static void OnIperfOutput(void* pContext, const WCHAR* pszText);
    static void OnIperfResult(void* pContext, const WCHAR* pszText);

protected:
    int Run() override;

private:
    // "CPD1:", opened once a process and kept.
    static BOOL OpenProjectionDriver();
    static HANDLE ProjectionDriver();
    void FillInitRecord();
    void AddUnitBluetoothAddress();
    void Send(int code, LPARAM value);
    void Post(int code, LPARAM value);
    void ApplyModes(const int32_t* pModes);
    void HandBackResources(BOOL bRequestUI);
    void ScreenInitialModes(int32_t* pRecord);
    void AudioInitialModes(int32_t* pRecord);
    BOOL SetMACOnDevice(const BYTE* pBytes);
    BOOL DeviceSetMac(const char* pszText);
    BOOL WaitForMAC();
    void SwitchRole(BOOL bHost);
    void StartIperf(const std::vector<std::u16string>& args, HANDLE* phIperf);
    std::u16string ModuleName() const;

    std::atomic<BOOL> m_bServiceStarted{FALSE};
    int m_nServerState = 0;
    std::atomic<int> m_nTestModeTarget{0};
    CTexManagerGL* m_pTexManager = nullptr;
    HWND m_hWnd = nullptr;
    std::atomic<BOOL> m_bNightModeFlag{FALSE};
    std::atomic<BOOL> m_bControlState{FALSE};
    std::atomic<BOOL> m_bStreams[3] = {FALSE, FALSE, FALSE};
    mutable std::mutex m_idMutex;
    std::vector<std::array<BYTE, 6>> m_bluetoothIDs;
    std::atomic<int32_t> m_modes[6] = {};
    CarPlayMacStateProc m_pfnMacState = nullptr;
    void* m_pMacContext = nullptr;
    CPASCDSender m_sender;
    std::atomic<double> m_dLastSpeed{0.0};
    std::atomic<BOOL> m_bUserSelectAudioSRC{FALSE};
    std::atomic<BOOL> m_bUserSelectNativeNavi{FALSE};
    std::atomic<BOOL> m_bUserSelectNativeUI{FALSE};
    std::atomic<BOOL> m_bInitialScreenToPhone{FALSE};
    HANDLE m_hIperfTCPServer = nullptr;
    HANDLE m_hIperfUDPServer = nullptr;
    mutable std::mutex m_iperfMutex;
    std::u16string m_iperfOutput;
    std::u16string m_iperfResult;
    CWideString m_testAddress;
    BOOL m_bTestAddressValid = FALSE;
    BOOL m_bTestAddressChanged = FALSE;
    WORD m_wTestAddressFamily = 0;
    std::atomic<BOOL> m_bLimitedUI{FALSE};
    std::atomic<BOOL> m_bReverseMode{FALSE};
    std::atomic<BOOL> m_bBluetoothPhoneBusy{FALSE};
    std::atomic<int> m_nPowerState{1};
    int32_t m_initialModes[11] = {};
    std::atomic<BOOL> m_bHandBackPending{FALSE};
    std::atomic<BOOL> m_bMacPresent{FALSE};
    HANDLE m_hMacEvent = nullptr;
    // Set by the destructor: a worker still waiting for a MAC address ends.
    std::atomic<bool> m_bQuit{false};
    BOOL m_bSwitchedToDevice = FALSE;
    CWideString m_strMAC;
    CarPlayInitRecord m_record = {};
    const WCHAR* m_languages[1] = {u"en"};
    std::string m_iconLabel;
};
