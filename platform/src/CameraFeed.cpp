/*
 * Runs one thread that draws successive field numbers into a surface and tells the overlay
 * compositor after each. Start and Stop bracket the thread, and the surface must stay alive until
 * Stop has returned.
 */
#include "CameraFeed.h"

#include "FieldPacer.h"
#include "GdiObjects.h"
#include "OffscreenSurface.h"
#include "OverlayCompositor.h"
#include "VideoPattern.h"

namespace velmora {

CameraFeed::~CameraFeed() {
    Stop();
}

void CameraFeed::Start(OffscreenSurface* surface) {
    // Ends an earlier run first: assigning to a thread that is still joinable would terminate the
    // program.
    Stop();
    {
        std::lock_guard<std::mutex> g(lock_);
        stop_ = false;
        fields_ = 0;
    }
    // Drawn on the caller's thread, so the new thread carries on with field 1.
    Deliver(surface, 0); // the first field is there when the picture shows
    thread_ = std::thread([this, surface] { Run(surface); });
}

void CameraFeed::Stop() {
    {
        std::lock_guard<std::mutex> g(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

unsigned CameraFeed::Fields() const {
    std::lock_guard<std::mutex> g(lock_);
    return fields_;
}

void CameraFeed::Run(OffscreenSurface* surface) {
    std::unique_lock<std::mutex> l(lock_);
    FieldPacer::Run(l, wake_, stop_, kFieldInterval, [&] {
        const unsigned field = fields_;
        // Deliver takes lock_ itself, and the mutex is not recursive.
        l.unlock();
        Deliver(surface, field);
        l.lock();
    });
}

void CameraFeed::Deliver(OffscreenSurface* surface, unsigned field) {
    {
        std::lock_guard<std::recursive_mutex> g(GdiObjects::Get().Lock());
        VideoPattern::DrawFieldNumber(surface->Plane(), field);
    }
    {
        std::lock_guard<std::mutex> g(lock_);
        fields_ = field + 1;
    }
    OverlayCompositor::Instance().Changed(surface);
}

} // namespace velmora
