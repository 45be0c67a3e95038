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

    // Sent to the window of the screen's surface: its thread, where the surface is current, keeps the
    // frame the surface holds (another thread cannot read it). A system message of ours: peers' are refused.
    static constexpr unsigned kKeepMessage = 0x03F0;
    // The window of the screen's surface, or null.
    void SetWindow(void* window);
    void* Window() const;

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
    void* window_ = nullptr;
};

} // namespace velmora
