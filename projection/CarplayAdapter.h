// The CarPlay adapter: the one session with the phone, created before WinMain. For now it keeps the
// user's choices the shell reports; the session comes with the phone projection.
#pragma once

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

#include "base/WideString.h"
#include "windows.h"

class CCarplayAdapter {
public:
    static CCarplayAdapter* GetInstance();

    // The user chose a screen, or a media source, on the unit itself.
    void SetUserSelectNativeUI(BOOL bFlag);
    void SetUserSelectAudioSRC(BOOL bFlag);
    BOOL GetUserSelectNativeUI() const { return m_bUserSelectNativeUI; }
    BOOL GetUserSelectAudioSRC() const { return m_bUserSelectAudioSRC; }
    // The vehicle data the session reports to the phone: the gear ('D', 'N', 'P', 'R', 'U') and time-
    // stamped speed samples in m/s, at most 50 a report.
    void SetPASCDGear(char gear) { m_cGear = gear; }
    void AddPASCDSpeed(double speed);
    char GetPASCDGear() const { return m_cGear; }
    double GetLastPASCDSpeed() const { return m_dLastSpeed; }
    // The shell's power state for the session; it comes with the phone projection.
    void SetPowerState(int) {}
    void SetBluetoothPhoneStatus(DWORD) {}
    // What the shell tells the session of the car; kept until the session comes.
    void SetNightModeFlag(BOOL bNight) { m_bNightModeFlag = bNight; }
    void SetReverseMode(BOOL bReverse) { m_bReverseMode = bReverse; }
    BOOL GetNightModeFlag() const { return m_bNightModeFlag; }
    BOOL GetReverseMode() const { return m_bReverseMode; }
    // The service starts with the phone projection; until then Init only marks it started.
    BOOL IsServiceStarted() const { return m_bServiceStarted; }
    void Init(void*, HWND, void*) { m_bServiceStarted = TRUE; }
    BOOL IsInitialScreenToPhone() const { return m_bInitialScreenToPhone; }
    void SetInitialScreenToPhone(BOOL bToPhone) { m_bInitialScreenToPhone = bToPhone; }
    // Screen, main audio, phone call, speech entity, speech mode, navigation: 1 when the phone holds it.
    // All 0 until a CarPlay session reports its modes.
    const DWORD* GetCurrentModes() const { return m_dwModes; }
    // The unit's own Bluetooth addresses the phone is told; the Bluetooth controller and the session
    // start add to them from their threads.
    int GetBluetoothIDCount() const;
    void AddBluetoothID(const BYTE id[6]);
    // Adds the six bytes of an address text; nothing when it does not parse.
    void AddBluetoothIDFromString(const WCHAR* text);
    // 6 bytes per ID into buffers when capacity holds them all; the number copied, or the count.
    int GetBluetoothIDs(BYTE (*buffers)[6], int capacity) const;
    void SetCurrentModesForTest(const std::array<DWORD, 6>& modes) {
        std::copy(modes.begin(), modes.end(), m_dwModes);
    }
    // The user's choice of the unit's own navigation over the phone's.
    void SetUserSelectNativeNavi(BOOL bNative);
    BOOL GetUserSelectNativeNavi() const { return m_bUserSelectNativeNavi; }

    // The unit's MAC address as "XX-XX-XX-XX-XX-XX" from the stored digits, or all zeros when none is
    // stored. Valid until the next call.
    const WCHAR* GetMAC();

private:
    CCarplayAdapter() = default;

    BOOL m_bUserSelectNativeUI = FALSE;
    BOOL m_bUserSelectAudioSRC = FALSE;
    BOOL m_bUserSelectNativeNavi = FALSE;
    char m_cGear = 'U';
    double m_dLastSpeed = 0.0;
    DWORD m_dwModes[6] = {};
    mutable std::mutex m_idMutex;
    std::vector<std::array<BYTE, 6>> m_bluetoothIDs;
    BOOL m_bNightModeFlag = FALSE;
    BOOL m_bReverseMode = FALSE;
    BOOL m_bServiceStarted = FALSE;
    BOOL m_bInitialScreenToPhone = FALSE;
    CWideString m_strMAC;
};
