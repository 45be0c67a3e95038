// The remote-control object's reports, logged only: the controller has no use for them.
#pragma once

#include "projection/iap/IIapRemoteControlListener.h"
#include "windows.h"

// Overrides all six reports of the interface, so that each leaves a log line instead of reaching
// the base's empty body.
class IapRemoteControlListener : public IIapRemoteControlListener {
public:
    explicit IapRemoteControlListener(HWND window) : m_window(window) {}

    void onNotifyAccessoryRegisterHID(uint32_t succeed, uint32_t index) override;
    void onNotifyAccessoryUnregisterHID(uint32_t succeed) override;
    void onNotifyiPodHIDReport(uint32_t report) override;
    void onNotifyVoiceOverparameter(uint32_t volume, uint32_t speakingRate) override;
    void onNotifyVoiceOverItemProperty(uint32_t cmd) override;
    void onNotifyVoiceOverStatus(uint32_t enable) override;
    // Hands back the window given at construction; the reports themselves do not use it.
    HWND Window() const { return m_window; }

private:
    HWND m_window;
};
