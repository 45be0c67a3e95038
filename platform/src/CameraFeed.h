// The rear-view camera's picture while it is shown: a thread writes the field number of each field into
// it at the camera's field rate, as a running video port writes its fields, so the picture is live.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace velmora {

class OffscreenSurface;

class CameraFeed {
public:
    // An NTSC camera: 59.94 fields a second.
    static constexpr std::chrono::microseconds kFieldInterval{16683};

    CameraFeed() = default;
    CameraFeed(const CameraFeed&) = delete;
    CameraFeed& operator=(const CameraFeed&) = delete;
    ~CameraFeed();

    // Counts fields from 0 into surface until Stop; the surface holds the whole pattern already.
    void Start(OffscreenSurface* surface);
    void Stop();
    // Fields written since the last start.
    unsigned Fields() const;

private:
    void Run(OffscreenSurface* surface);
    void Deliver(OffscreenSurface* surface, unsigned field);

    mutable std::mutex lock_;
    std::condition_variable wake_;
    bool stop_ = false;
    unsigned fields_ = 0;
    std::thread thread_;
};

} // namespace velmora
