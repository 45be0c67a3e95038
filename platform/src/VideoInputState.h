// The state of the video input: signal, colour system, selected source, the running port, and the
// camera picture the rear-view driver lays over the screen.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "CameraFeed.h"
#include "velmora/VideoInput.h"

namespace velmora {

class OffscreenSurface;
class VideoPort;

class VideoInputState {
public:
    static VideoInputState& Get();
    VideoInputState();

    bool Signal() const;
    unsigned ColorSystem() const;
    VideoSource Source() const;
    void SetSignal(bool on);
    void SetColorSystem(unsigned system);
    void SetSource(VideoSource source);

    void Started(VideoPort* port);
    void Stopped(VideoPort* port);
    unsigned Fields() const;
    std::vector<std::string> StatusLines() const;

    void ShowCamera(bool show);
    bool CameraShown() const;
    unsigned CameraFields() const;

private:
    mutable std::mutex lock_;
    std::mutex cameraLock_; // held over a whole show or hide, before lock_
    bool signal_ = true;
    unsigned system_ = 0;
    VideoSource source_ = VideoSource::Camera;
    VideoPort* running_ = nullptr;
    OffscreenSurface* camera_ = nullptr; // made at the first show, under cameraLock_
    bool cameraShown_ = false;
    CameraFeed cameraFeed_; // runs while the camera picture is shown; stopped first at the end
};

} // namespace velmora
