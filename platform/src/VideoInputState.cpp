/*
 * Keeps the process-wide state of the video input and shows or hides the camera's picture. The
 * free functions at the end forward to the single instance. lock_ guards the plain values and the
 * running port, while cameraLock_ puts whole ShowCamera calls in sequence; where both are needed,
 * cameraLock_ is taken first. The port is borrowed: it is registered through Started and has to be
 * withdrawn through Stopped before it goes away.
 */
#include "VideoInputState.h"

#include "GdiObjects.h"
#include "OffscreenSurface.h"
#include "OverlayCompositor.h"
#include "VideoPattern.h"
#include "VideoPort.h"
#include "winuser.h"

namespace velmora {

VideoInputState& VideoInputState::Get() {
    static VideoInputState state;
    return state;
}

// The compositor the camera's feed draws into is made first, so that it outlives the feed at exit.
VideoInputState::VideoInputState() {
    OverlayCompositor::Instance();
}

bool VideoInputState::Signal() const {
    std::lock_guard<std::mutex> g(lock_);
    return signal_;
}

unsigned VideoInputState::ColorSystem() const {
    std::lock_guard<std::mutex> g(lock_);
    return system_;
}

VideoSource VideoInputState::Source() const {
    std::lock_guard<std::mutex> g(lock_);
    return source_;
}

void VideoInputState::SetSignal(bool on) {
    std::lock_guard<std::mutex> g(lock_);
    signal_ = on;
}

void VideoInputState::SetColorSystem(unsigned system) {
    std::lock_guard<std::mutex> g(lock_);
    // Only the low byte is kept: 0x1FF is stored as 0xFF.
    system_ = system & 0xFF;
}

void VideoInputState::SetSource(VideoSource source) {
    std::lock_guard<std::mutex> g(lock_);
    source_ = source;
}

void VideoInputState::Started(VideoPort* port) {
    std::lock_guard<std::mutex> g(lock_);
    running_ = port;
}

void VideoInputState::Stopped(VideoPort* port) {
    std::lock_guard<std::mutex> g(lock_);
    // Only the registered port can clear the entry: if A starts, B starts and then A stops, B
    // stays registered.
    if (running_ == port)
        running_ = nullptr;
}

unsigned VideoInputState::Fields() const {
    std::lock_guard<std::mutex> g(lock_);
    // The port is called with lock_ held, so Stopped waits for the call to finish. For the same
    // reason the port's Fields must not call back into a method that takes lock_, which is not
    // recursive.
    return running_ ? running_->Fields() : 0;
}

std::vector<std::string> VideoInputState::StatusLines() const {
    std::lock_guard<std::mutex> g(lock_);
    // The order is fixed: these four lines, then the port's own while one runs, then the two
    // camera lines.
    std::vector<std::string> lines = {
        std::string("running ") + (running_ ? "1" : "0"),
        std::string("input ") + (source_ == VideoSource::Camera ? "camera" : "mhl"),
        std::string("signal ") + (signal_ ? "on" : "off"),
        "system " + std::to_string(system_),
    };
    if (running_) {
        for (std::string& l : running_->StatusLines())
            lines.push_back(std::move(l));
    }
    lines.push_back(std::string("camera picture ") + (cameraShown_ ? "shown" : "hidden"));
    lines.push_back("camera fields " + std::to_string(cameraFeed_.Fields()));
    return lines;
}

// The camera's picture fills the screen above the overlays, whatever shows them. Its surface is made
// once and kept, so that reverse gear shows it without drawing it again; its fields run while it shows.
void VideoInputState::ShowCamera(bool show) {
    // Held for the whole call, so a show and a hide from two threads cannot interleave. lock_ must
    // be free here, because CameraShown takes it.
    std::lock_guard<std::mutex> g(cameraLock_);
    OverlayCompositor& compositor = OverlayCompositor::Instance();
    // Repeating the current state does nothing, so the feed is not started twice; a changed screen
    // size is picked up at the next show after a hide.
    if (show == CameraShown())
        return;
    if (!show) {
        {
            // Held for the flag alone, so status queries do not wait for the feed or the
            // compositor.
            std::lock_guard<std::mutex> state(lock_);
            cameraShown_ = false;
        }
        // The feed stops before the surface is hidden, the reverse of showing. The surface itself
        // stays for the next show.
        cameraFeed_.Stop();
        compositor.Hide(camera_);
        return;
    }
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    // Reached only while the picture is hidden and the feed stopped, so the surface can be
    // replaced, for instance after 800x480 turned into 480x800. The pointer is cleared so that a
    // failed Create leaves nothing stale behind.
    if (camera_ && (camera_->Width() != width || camera_->Height() != height)) {
        camera_->Release();
        camera_ = nullptr;
    }
    if (!camera_) {
        // On failure the flag is still false, so a later call tries again.
        camera_ = OffscreenSurface::Create(width, height, true);
        if (!camera_)
            return;
        // The drawing lock covers the pattern only and is released at the end of this block,
        // before the feed starts.
        std::lock_guard<std::recursive_mutex> pixels(GdiObjects::Get().Lock());
        VideoPattern::Draw(camera_->Plane(), VideoSource::Camera, 0);
    }
    {
        std::lock_guard<std::mutex> state(lock_);
        cameraShown_ = true;
    }
    // Started only once the surface exists and holds its picture, and before the compositor shows
    // it.
    cameraFeed_.Start(camera_);
    RECT whole{0, 0, width, height};
    compositor.Show(camera_, whole, whole, OverlayCompositor::Layer::Top, false);
}

bool VideoInputState::CameraShown() const {
    std::lock_guard<std::mutex> g(lock_);
    return cameraShown_;
}

unsigned VideoInputState::CameraFields() const {
    return cameraFeed_.Fields();
}

void SetVideoSignal(bool on) {
    VideoInputState::Get().SetSignal(on);
}

void SetVideoColorSystem(unsigned system) {
    VideoInputState::Get().SetColorSystem(system);
}

void SelectVideoSource(VideoSource source) {
    VideoInputState::Get().SetSource(source);
}

VideoSource SelectedVideoSource() {
    return VideoInputState::Get().Source();
}

// Counts the running port's fields and is 0 while none runs; the camera feed's count is separate.
unsigned VideoFieldsDelivered() {
    return VideoInputState::Get().Fields();
}

std::vector<std::string> VideoStatusLines() {
    return VideoInputState::Get().StatusLines();
}

void ShowCameraPicture(bool show) {
    VideoInputState::Get().ShowCamera(show);
}

bool CameraPictureShown() {
    return VideoInputState::Get().CameraShown();
}

unsigned CameraFieldsDelivered() {
    return VideoInputState::Get().CameraFields();
}

} // namespace velmora
