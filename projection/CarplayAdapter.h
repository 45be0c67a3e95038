// The CarPlay adapter: the one session with the phone, created before WinMain. For now it keeps the
// user's choices the shell reports; the session comes with the phone projection.
#pragma once

#include <algorithm>
#include <array>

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
    // Screen, main audio, phone call, speech entity, speech mode, navigation: 1 when the phone holds it.
    // All 0 until a CarPlay session reports its modes.
    const DWORD* GetCurrentModes() const { return m_dwModes; }
    void SetCurrentModesForTest(const std::array<DWORD, 6>& modes) {
        std::copy(modes.begin(), modes.end(), m_dwModes);
    }
    // The user's choice of the unit's own navigation over the phone's.
    void SetUserSelectNativeNavi(BOOL bNative);
    BOOL GetUserSelectNativeNavi() const { return m_bUserSelectNativeNavi; }

private:
    CCarplayAdapter() = default;

    BOOL m_bUserSelectNativeUI = FALSE;
    BOOL m_bUserSelectAudioSRC = FALSE;
    BOOL m_bUserSelectNativeNavi = FALSE;
    char m_cGear = 'U';
    double m_dLastSpeed = 0.0;
    DWORD m_dwModes[6] = {};
};
