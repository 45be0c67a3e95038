// The one object through which the iPod controller uses the stack: creates and connects the device,
// starts it, and forwards to the lingo objects, or to do-nothing ones while no iPod session exists.
#pragma once

#include "projection/iap/CIapDevice.h"
#include "projection/iap/IIapGeneral.h"

class CIapClient {
public:
    CIapClient() = default;
    ~CIapClient();
    CIapClient(const CIapClient&) = delete;
    CIapClient& operator=(const CIapClient&) = delete;

    // Serial: "COM1:" at 19200 baud, 8N1; otherwise "LNG1:". The coprocessor on "I2C1:" 0x23/0x22.
    void Connect(bool serial, IIapConnectionListener* connection);
    // The device's Init with the stored listeners; keeps the lingo objects. 0 without a device or
    // when the open fails.
    BOOL Start();
    void Detach();
    bool IsDisconnected() const;
    void StartIDPS();
    // Closes the link (the receive thread ends on its failed read).
    void Close();
    CIapDevice* Device() const { return m_device.Get(); }

private:
    IIapGeneral& General();

    IapRef<CIapDevice> m_device;
    CIapGeneral* m_general = nullptr;
    IIapGeneral m_noGeneral;
    IIapConnectionListener* m_connection = nullptr;
};
