// Keeps the last presented frame for the public capture functions.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "velmora/FrameCapture.h"

namespace velmora {

class FrameCapture {
public:
    static FrameCapture& Instance();

    void Request(bool wanted);
    bool Wanted() const;
    // A frame was presented. bottomUpRgba holds its pixels as GL reads them (bottom row first),
    // or is null when it was not read back.
    void Presented(int width, int height, const uint8_t* bottomUpRgba);
    bool Last(CapturedFrame* frame) const;
    uint64_t Count() const;

private:
    mutable std::mutex lock_;
    int requests_ = 0;
    uint64_t presented_ = 0;
    bool haveLast_ = false;
    CapturedFrame last_;
};

} // namespace velmora
