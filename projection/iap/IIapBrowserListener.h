// What the browser reports; the built-in listener (this class as it stands) does nothing.
#pragma once

#include <cstdint>

class IIapBrowserListener {
public:
    virtual ~IIapBrowserListener() = default;
    virtual void onNotifyExtendedMode(uint32_t) {}
    virtual void onNotifyItemCount(uint32_t) {}
    virtual void onNotifyRootItem(uint32_t, uint32_t) {}
    virtual void onNotifyMenuRow(uint32_t, uint32_t) {}
    // The name is UTF-8, terminated, valid only during the call.
    virtual void onNotifyRecord(uint32_t, const char*) {}
    virtual void onApplicationLaunched(uint32_t) {}
};
