// The frames the screen presented, for tests, the screen capture and --final-frame. A frame is read
// back only when someone asks for it: from the surface, which holds it until the next frame is drawn.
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

// While wanted, each presented frame is read back before it is shown, for those who watch every
// frame from any thread. Requests nest: RequestFrameCapture(false) undoes one RequestFrameCapture(true).
void RequestFrameCapture(bool wanted = true);
// Said by the owner of the screen's surface on the thread where it is current: true right after a swap
// that keeps the buffer (EGL_BUFFER_PRESERVED), so the surface holds the frame just presented; false
// before it draws over it. Meanwhile a capture on that thread reads the frame from the surface.
void SetSurfaceHoldsLastFrame(bool holds);
// Reads the frame the surface holds back now and keeps it, for captures after the surface is gone or
// drawn over; false when no presented frame is kept or held.
bool KeepLastFrame();
// The last presented frame; false when none was presented, or it was neither read back nor is held.
bool GetLastPresentedFrame(CapturedFrame* frame);
// Frames presented since the start (read back or not).
uint64_t PresentedFrameCount();
// Writes the last presented frame as an opaque PNG file, as the screen shows it; false with the reason
// in *why when there is none or the file cannot be written.
bool WriteLastFrameAsPng(const std::string& path, std::string* why);

} // namespace velmora
