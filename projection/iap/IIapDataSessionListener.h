// What the data session reports; the controller's listener (this class as it stands) does nothing.
#pragma once

#include <cstddef>
#include <cstdint>

class IIapDataSessionListener {
public:
    virtual ~IIapDataSessionListener() = default;
    virtual void onOpenDataSession(uint32_t /*session*/, uint32_t /*protocol*/) {}
    virtual void onCloseDataSession(uint32_t /*session*/) {}
    virtual void onDataTransfer(uint32_t /*session*/, const uint8_t*, size_t) {}
};
