// The Simple Remote lingo's accessory side as the device holds it: HID descriptors and reports,
// VoiceOver parameters.
#pragma once

#include <vector>

#include "projection/iap/IIapRemoteControlListener.h"
#include "windows.h"

struct IapHidDescriptor {
    WORD firstId = 0;
    WORD secondId = 0;
    std::vector<BYTE> bytes;
};

class IIapRemoteControl {
public:
    virtual ~IIapRemoteControl() = default;
    virtual void PreferenceOn() = 0;
    virtual void PreferenceOff() = 0;
    virtual void RegisterHID(const IapHidDescriptor& descriptor) = 0;
    virtual void SendHIDReport(const std::vector<BYTE>& report) = 0;
    virtual void UnregisterHID(BYTE index) = 0;
    virtual void GetVoiceOverParameters(BYTE* volume, BYTE* rate) = 0;
    // Flag bit 0 sends the volume, bit 4 the speaking rate.
    virtual void SetVoiceOverParameters(BYTE flags, BYTE volume, BYTE rate) = 0;
    virtual void SetListener(IIapRemoteControlListener* listener) = 0;
};
