// The data session as the device holds it: sends the accessory's bytes, reports the iPod's.
#pragma once

#include "projection/iap/IIapDataSessionListener.h"
#include "windows.h"

class IIapDataSession {
public:
    virtual ~IIapDataSession() = default;
    virtual void SendData(const BYTE* bytes, size_t length) = 0;
    // Null keeps the current listener.
    virtual void SetListener(IIapDataSessionListener* listener) = 0;
};
