// The remote control's and the data session's reports as velmora-iap prints them: "voiceover VOLUME
// RATE", "voiceover status ON", "hid register OK INDEX", "hid unregister OK", "session open SESSION
// PROTOCOL", "session close SESSION", "session data SESSION HEX" ("wait voiceover", "wait hid", "wait
// session" wait for them).
#pragma once

#include <string>

#include "projection/iap/IIapDataSessionListener.h"
#include "projection/iap/IIapRemoteControlListener.h"
#include "windows.h"

class IapToolRemoteEvents : public IIapRemoteControlListener, public IIapDataSessionListener {
public:
    static constexpr int kVoiceOver = 1001, kHid = 1002, kSession = 1003;

    explicit IapToolRemoteEvents(HWND window) : m_window(window) {}

    void onNotifyAccessoryRegisterHID(uint32_t succeed, uint32_t index) override;
    void onNotifyAccessoryUnregisterHID(uint32_t succeed) override;
    void onNotifyVoiceOverparameter(uint32_t volume, uint32_t speakingRate) override;
    void onNotifyVoiceOverStatus(uint32_t enable) override;
    void onOpenDataSession(uint32_t session, uint32_t protocol) override;
    void onCloseDataSession(uint32_t session) override;
    void onDataTransfer(uint32_t session, const uint8_t* data, size_t size) override;

private:
    void Post(int key, const std::string& line);

    HWND m_window;
};
