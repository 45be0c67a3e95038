// The Simple Remote lingo: HID descriptors and reports, VoiceOver volume, speaking rate and state; the
// iPod's answers go to the remote-control listener. Handlers drop a body too short for what they read.
#pragma once

#include <atomic>

#include "projection/iap/CIapHandlerRegistry.h"
#include "projection/iap/IIapRemoteControl.h"

class CIapRemoteControl : public IIapRemoteControl, public CIapRefCounted {
public:
    // Registers the handlers in the current link's registry.
    CIapRemoteControl();
    ~CIapRemoteControl() override;

    void PreferenceOn() override;
    void PreferenceOff() override;
    void RegisterHID(const IapHidDescriptor& descriptor) override;
    void SendHIDReport(const std::vector<BYTE>& report) override;
    void UnregisterHID(BYTE index) override;
    void GetVoiceOverParameters(BYTE* volume, BYTE* rate) override;
    void SetVoiceOverParameters(BYTE flags, BYTE volume, BYTE rate) override;
    // Null selects the built-in listener.
    void SetListener(IIapRemoteControlListener* listener) override;
    void SendAccessoryAck(BYTE command);
    bool VoiceOverEnabled() const { return m_voiceOver; }

private:
    IIapRemoteControlListener& Listener() { return *m_listener.load(); }
    void OnAck(IapRef<CIapMessage> m);
    void OnHidReport(IapRef<CIapMessage> m);
    void OnVoiceOverParameter(IapRef<CIapMessage> m);
    void OnVoiceOverChanged(IapRef<CIapMessage> m);

    IIapRemoteControlListener m_noListener;
    std::atomic<IIapRemoteControlListener*> m_listener{&m_noListener};
    std::atomic<bool> m_voiceOver{false};
    std::atomic<BYTE> m_volume{0};
    std::atomic<BYTE> m_rate{0};
};
