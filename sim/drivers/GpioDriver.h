// The GPIO driver "GPD1:": records every pin control it was given (code and pin), in order. They are
// published in the shared memory "VELMORA_GPD1_STATE" of the data root for `velmora-sim ROOT gpio`.
#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "velmora/SharedPublication.h"
#include "velmora/StreamDriver.h"

namespace velmora::sim {

class GpioDriver : public StreamDriver {
public:
    using PinControl = std::pair<DWORD, DWORD>; // code, pin
    static constexpr size_t kLogMax = 4096;

    GpioDriver();

    DWORD Open(DWORD access, DWORD shareMode) override;
    BOOL Close(DWORD openContext) override;
    // Any code of the pin controls' family (0x800320xx) with a 4-byte pin.
    BOOL IoControl(DWORD openContext, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override;

    std::vector<PinControl> Controls() const;
    // Called after each pin control is recorded.
    void SetListener(std::function<void(DWORD code, DWORD pin)> listener);
    void Clear();
    // velmora-sim's side: the last control of each pin, then each control with its time.
    static bool ReadShared(SharedPublication::Contents* contents, std::string* error);
    // velmora-sim's side: forgets the controls so far.
    static bool ClearSharedLog(std::string* error);

private:
    mutable std::mutex m_lock;
    std::vector<PinControl> m_controls;
    SharedPublication m_publication;
    std::function<void(DWORD, DWORD)> m_listener;
    int m_opens = 0;
};

} // namespace velmora::sim
