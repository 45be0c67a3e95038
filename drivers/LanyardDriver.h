// The Bluetooth chip driver "BLC1:": at load it power-cycles the chip, brings up BCSP on the chip's
// port, writes the keys of "PSConfig.psr", warm-resets the chip and frees the port for the Bluetooth
// stack. Later the controls repeat the bring-up or drive the power line.
#pragma once

#include <string>

#include "BccmdCommands.h"
#include "BcspLink.h"
#include "HciDump.h"
#include "LanyardSettings.h"
#include "PowerManagementHook.h"
#include "windows.h"

class CLanyardDriver {
public:
    enum IoControlCode : DWORD {
        IOCTL_BLC_BT_CONFIGURE = 0x224004,
        IOCTL_BLC_BT_POWER_DOWN = 0x224008,
        IOCTL_BLC_BT_POWER_UP = 0x22400C,
        IOCTL_BLC_BT_POWER_ON = 0x22401C,
    };
    static constexpr int kInitAttempts = 4;
    static constexpr int kConfigureAttempts = 3;
    static constexpr DWORD kRetryPauseMs = 300;
    static constexpr size_t kPathChars = 100;

    // 1 when a bring-up succeeded within four attempts; 0 fails the load.
    DWORD Init();
    // TRUE, except for a configure whose three attempts failed: FALSE with the last attempt's code.
    BOOL IoControl(DWORD code);
    // Resume from suspend: the power line goes low and high again; the chip is not configured.
    void PowerUp();
    // The library is unloaded: the link goes down if it is up.
    void Detach();

    // One attempt: 0, or the code of the failing step.
    DWORD BringUpChip();

private:
    std::u16string FindKeyFile();
    DWORD OpenConnection(const std::u16string& keyFile);
    void CloseConnection();
    CBccmdCommands Commands();
    static void ReportBcspError(const WCHAR* text, DWORD code);

    CBcspLink m_link;
    CHciDump m_dump;
    LanyardSettings m_settings;
    CPowerManagementHook m_power;
};
