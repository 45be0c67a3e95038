// What the remote-control object reports; the built-in listener (this class as it stands) does nothing.
#pragma once

#include <cstdint>

class IIapRemoteControlListener {
public:
    virtual ~IIapRemoteControlListener() = default;
    virtual void onNotifyAccessoryRegisterHID(uint32_t /*succeed*/, uint32_t /*index*/) {}
    virtual void onNotifyAccessoryUnregisterHID(uint32_t /*succeed*/) {}
    virtual void onNotifyiPodHIDReport(uint32_t /*report*/) {}
    virtual void onNotifyVoiceOverparameter(uint32_t /*volume*/, uint32_t /*speakingRate*/) {}
    virtual void onNotifyVoiceOverItemProperty(uint32_t /*cmd*/) {}
    virtual void onNotifyVoiceOverStatus(uint32_t /*enable*/) {}
};
