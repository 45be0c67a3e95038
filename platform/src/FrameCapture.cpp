/*
 * Keeps a copy of the last presented frame, top row first, with a count of the frames, under one
 * mutex. Presented stores the pixels it is given or drops the old copy; in the second case a
 * reader set by Hold lets Last or Keep fetch the frame on demand, and the result stays until the
 * next Presented. Hold has to follow the Presented of its frame, since Presented discards the
 * reader. The free functions at the end work on the single shared instance.
 */
#include "FrameCapture.h"

#include <cstring>

#include "PngWriter.h"
#include "SurfaceReadBack.h"

namespace velmora {

FrameCapture& FrameCapture::Instance() {
    static FrameCapture capture;
    return capture;
}

void FrameCapture::SetWindow(void* window) {
    std::lock_guard<std::mutex> g(lock_);
    window_ = window;
}

void* FrameCapture::Window() const {
    std::lock_guard<std::mutex> g(lock_);
    return window_;
}

void FrameCapture::Request(bool wanted) {
    std::lock_guard<std::mutex> g(lock_);
    // A count, not a flag, so that one requester stopping does not end the capture for another; a
    // surplus stop at zero is ignored.
    if (wanted)
        ++requests_;
    else if (requests_ > 0)
        --requests_;
}

bool FrameCapture::Wanted() const {
    std::lock_guard<std::mutex> g(lock_);
    return requests_ > 0;
}

void FrameCapture::Presented(int width, int height, const uint8_t* bottomUpRgba) {
    std::lock_guard<std::mutex> g(lock_);
    ++presented_;
    holder_ = nullptr;
    // A frame shown without read-back makes the kept one stale: it is no longer what the screen shows.
    haveLast_ = bottomUpRgba && width > 0 && height > 0;
    if (!haveLast_) {
        last_ = CapturedFrame();
        return;
    }
    KeepPixels(width, height, bottomUpRgba);
}

void FrameCapture::Hold(Reader reader) {
    std::lock_guard<std::mutex> g(lock_);
    holder_ = std::move(reader);
}

void FrameCapture::Release() {
    std::lock_guard<std::mutex> g(lock_);
    holder_ = nullptr;
}

bool FrameCapture::Last(CapturedFrame* frame) {
    std::lock_guard<std::mutex> g(lock_);
    // KeepHeld fills last_ itself, so the copy below is right whether the frame was kept earlier
    // or is read now.
    if (!haveLast_ && !KeepHeld())
        return false;
    *frame = last_;
    return true;
}

bool FrameCapture::Keep() {
    std::lock_guard<std::mutex> g(lock_);
    return haveLast_ || KeepHeld();
}

uint64_t FrameCapture::Count() const {
    std::lock_guard<std::mutex> g(lock_);
    return presented_;
}

// The caller must hold lock_. The reader therefore runs under it and must not call back into this
// object, because the mutex is not recursive.
bool FrameCapture::KeepHeld() {
    if (!holder_)
        return false;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    // A failed or empty read leaves the reader in place and haveLast_ false, so a later call can
    // try again.
    if (!holder_(&width, &height, &pixels) || width <= 0 || height <= 0)
        return false;
    KeepPixels(width, height, pixels.data());
    haveLast_ = true;
    return true;
}

void FrameCapture::KeepPixels(int width, int height, const uint8_t* bottomUpRgba) {
    size_t row = static_cast<size_t>(width) * 4;
    last_.width = width;
    last_.height = height;
    last_.rgba.resize(row * height);
    // Turns the picture over: with height 3, rows 0, 1 and 2 are taken from source rows 2, 1 and
    // 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(&last_.rgba[row * y], bottomUpRgba + row * (height - 1 - y), row);
}

void RequestFrameCapture(bool wanted) {
    FrameCapture::Instance().Request(wanted);
}

void SetSurfaceHoldsLastFrame(bool holds) {
    FrameCapture& capture = FrameCapture::Instance();
    if (holds)
        capture.Hold(SurfaceReadBack::OfCurrentSurface());
    else
        capture.Release();
}

bool KeepLastFrame() {
    return FrameCapture::Instance().Keep();
}

bool GetLastPresentedFrame(CapturedFrame* frame) {
    return FrameCapture::Instance().Last(frame);
}

uint64_t PresentedFrameCount() {
    return FrameCapture::Instance().Count();
}

bool WriteLastFrameAsPng(const std::string& path, std::string* why) {
    // A private copy, so making it opaque below leaves the kept frame's alpha as it was.
    CapturedFrame frame;
    if (!FrameCapture::Instance().Last(&frame)) {
        *why = FrameCapture::Instance().Count() == 0 ? "no frame was presented"
                                                     : "the last presented frame was not read back";
        return false;
    }
    // The screen shows no alpha: whatever GL left in that channel, the picture is opaque.
    for (size_t i = 3; i < frame.rgba.size(); i += 4)
        frame.rgba[i] = 255;
    return PngWriter::Write(path, frame.width, frame.height, frame.rgba.data(), why);
}

} // namespace velmora
