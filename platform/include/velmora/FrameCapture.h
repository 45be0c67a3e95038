// The frames the screen presented, read back for tests, the screen capture and --final-frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

struct CapturedFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // 8-bit RGBA, top row first
};

// While wanted, each presented frame is read back before it is shown. Requests nest:
// RequestFrameCapture(false) undoes one RequestFrameCapture(true).
void RequestFrameCapture(bool wanted = true);
// The last presented frame; false when none was presented or it was not read back.
bool GetLastPresentedFrame(CapturedFrame* frame);
// Frames presented since the start (read back or not).
uint64_t PresentedFrameCount();
// Writes the last presented frame as a PNG file; false with the reason in *why when there is none
// or the file cannot be written.
bool WriteLastFrameAsPng(const std::string& path, std::string* why);

} // namespace velmora
