// The chip driver's settings under HKLM "Software\Microsoft\Bluetooth\hci", read anew at each
// bring-up. A value absent or malformed keeps what an earlier bring-up read; the port and the baud
// rate fall back to "COM1:" and 38400 whenever the key opens.
#pragma once

#include <string>

#include "windows.h"

struct LanyardSettings {
    static constexpr const WCHAR* kKey = u"Software\\Microsoft\\Bluetooth\\hci";
    // Until the key is read: no port, 115200 baud.
    std::u16string port;
    DWORD baud = 115200;
    DWORD packetSize = 192;
    DWORD reopenDelay = 50;
    DWORD sniffMethod = 0;
    std::u16string powerManagement;

    // False (nothing changed) when the key cannot be opened.
    bool Read();
};
