// The GPIO driver "GPD1:": records every pin control it was given (code and pin), in order.
#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "velmora/StreamDriver.h"

namespace velmora::sim {

class GpioDriver : public StreamDriver {
public:
    using PinControl = std::pair<DWORD, DWORD>; // code, pin

    DWORD Open(DWORD access, DWORD shareMode) override;
    BOOL Close(DWORD openContext) override;
    // Any code of the pin controls' family (0x800320xx) with a 4-byte pin.
    BOOL IoControl(DWORD openContext, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override;

    std::vector<PinControl> Controls() const;
    // Called after each pin control is recorded.
    void SetListener(std::function<void(DWORD code, DWORD pin)> listener);
    void Clear();

private:
    mutable std::mutex m_lock;
    std::vector<PinControl> m_controls;
    std::function<void(DWORD, DWORD)> m_listener;
    int m_opens = 0;
};

} // namespace velmora::sim
