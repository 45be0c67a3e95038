// Turns the iPod's verdict on the authentication into WM_MSG_IPOD_EVENT sub-code 1, posted to the UI
// window (1 accepted, 0 refused).
#pragma once

#include "projection/iap/IIapConnectionListener.h"
#include "windows.h"

class IapConnectionListener : public IIapConnectionListener {
public:
    static constexpr WPARAM kSubCode = 1;

    explicit IapConnectionListener(HWND window) : m_window(window) {}
    void onNotifyConnectionState(int state) override;

private:
    HWND m_window;
};
