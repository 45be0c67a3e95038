// Keeps the last presented frame for the public capture functions: read back at the swap while every
// frame is wanted, else read from the surface that still holds it when a capture asks for it.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "velmora/FrameCapture.h"

namespace velmora {

class FrameCapture {
public:
    // Reads the surface's pixels as GL gives them (bottom row first); false when it cannot.
    using Reader = std::function<bool(int* width, int* height, std::vector<uint8_t>* bottomUpRgba)>;

    static FrameCapture& Instance();

    void Request(bool wanted);
    bool Wanted() const;
    // A frame was presented. bottomUpRgba holds its pixels as GL reads them (bottom row first),
    // or is null when it was not read back. The surface that held the one before no longer does.
    void Presented(int width, int height, const uint8_t* bottomUpRgba);
    // The surface holds the frame presented last, and reader reads it, until Release or the next
    // Presented.
    void Hold(Reader reader);
    void Release();
    // The last presented frame: the one kept, else read from the surface that holds it.
    bool Last(CapturedFrame* frame);
    // Reads the held frame and keeps it, unless it was kept already; false when there is none.
    bool Keep();
    uint64_t Count() const;

private:
    bool KeepHeld();
    void KeepPixels(int width, int height, const uint8_t* bottomUpRgba);

    mutable std::mutex lock_;
    int requests_ = 0;
    uint64_t presented_ = 0;
    bool haveLast_ = false;
    CapturedFrame last_;
    Reader holder_;
};

} // namespace velmora
