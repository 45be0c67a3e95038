/*
 * Keeps the list of shown surfaces and makes pictures of it in two ways: Compose paints one whole
 * screen, from the black ground through the GL frame and the layers up to the native windows,
 * while Snapshot copies each overlay apart. Changes to the list end in Notify, which calls the
 * listeners once lock_ is free. lock_ guards the list, the frame origin and the capabilities; the
 * listeners have a lock of their own. Where lock_ and the GDI lock are both needed, lock_ comes
 * first, and the native windows' pictures are fetched before either.
 */
#include "OverlayCompositor.h"

#include <algorithm>

#include "GdiObjects.h"
#include "NativeWindowLayer.h"
#include "OffscreenSurface.h"
#include "PngWriter.h"
#include "velmora/Overlays.h"
#include "winuser.h"

namespace velmora {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// The GL frame's RGBA bytes as opaque B, G, R, A pixels at its place on the screen.
void PlaceFrame(const CapturedFrame& frame, int x0, int y0, const PixelPlane& screen) {
    // The frame may lie partly off the screen, so rows and pixels outside it are skipped one by
    // one.
    for (int y = 0; y < frame.height; ++y) {
        int sy = y0 + y;
        if (sy < 0 || sy >= screen.height)
            continue;
        auto* row = reinterpret_cast<uint32_t*>(screen.bits + static_cast<ptrdiff_t>(screen.pitch) * sy);
        const uint8_t* in = &frame.rgba[static_cast<size_t>(y) * frame.width * 4];
        for (int x = 0; x < frame.width; ++x) {
            int sx = x0 + x;
            // Red 0x11, green 0x22 and blue 0x33 become 0xFF112233, which little-endian memory
            // holds as B, G, R, A.
            if (sx >= 0 && sx < screen.width)
                row[sx] = kOpaque | uint32_t{in[x * 4]} << 16 | uint32_t{in[x * 4 + 1]} << 8 | in[x * 4 + 2];
        }
    }
}

} // namespace

// An overlay without alpha covers what lies under it: its pixels are taken as opaque.
void OverlayCompositor::ComposeOne(const PixelPlane& plane, const Shown& s) {
    if (s.alpha) {
        PixelBlit::Blit(plane, s.dst, s.surface->Plane(), s.src, true);
        return;
    }
    // The picture is scaled into a buffer of its own, so that forcing the alpha below leaves the
    // surface's pixels as they were.
    int w = s.dst.right - s.dst.left, h = s.dst.bottom - s.dst.top;
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    PixelPlane scaled{reinterpret_cast<uint8_t*>(pixels.data()), w, h, w * 4};
    PixelBlit::Blit(scaled, RECT{0, 0, w, h}, s.surface->Plane(), s.src, false);
    // Only the alpha byte changes: 0x00112233 becomes 0xFF112233.
    for (uint32_t& px : pixels)
        px |= kOpaque;
    PixelBlit::Blit(plane, s.dst, scaled, RECT{0, 0, w, h}, false);
}

OverlayCompositor& OverlayCompositor::Instance() {
    static OverlayCompositor compositor;
    return compositor;
}

void OverlayCompositor::Show(OffscreenSurface* surface, const RECT& src, const RECT& dst, Layer layer,
                             bool alpha) {
    {
        std::lock_guard<std::mutex> g(lock_);
        // A surface has at most one entry, and that entry owns one reference.
        auto it = std::find_if(shown_.begin(), shown_.end(),
                               [surface](const Shown& s) { return s.surface == surface; });
        if (it != shown_.end()) {
            // No second AddRef here: a single Hide gives back a single reference, however often
            // Show was called.
            it->src = src, it->dst = dst, it->layer = layer, it->alpha = alpha;
        } else {
            surface->AddRef(); // a shown overlay stays until it is hidden
            shown_.push_back(Shown{surface, src, dst, layer, alpha});
        }
    }
    // A listener may ask for a Snapshot, which takes lock_; the mutex is not recursive, so it must
    // be free by now.
    Notify();
}

void OverlayCompositor::Hide(OffscreenSurface* surface) {
    {
        std::lock_guard<std::mutex> g(lock_);
        auto it = std::find_if(shown_.begin(), shown_.end(),
                               [surface](const Shown& s) { return s.surface == surface; });
        // A surface that is not shown has no reference to give back; releasing here would take
        // someone else's.
        if (it == shown_.end())
            return;
        shown_.erase(it);
    }
    // May destroy the surface, whose destructor can come back through Changed and take lock_, so
    // this waits until the lock is free. The pointer must not be used afterwards.
    surface->Release();
    Notify();
}

bool OverlayCompositor::IsShown(const OffscreenSurface* surface) const {
    std::lock_guard<std::mutex> g(lock_);
    return std::any_of(shown_.begin(), shown_.end(),
                       [surface](const Shown& s) { return s.surface == surface; });
}

void OverlayCompositor::Changed(OffscreenSurface* surface) {
    // Drawing on a hidden surface causes no redraw. IsShown has given lock_ back before the
    // listeners run.
    if (IsShown(surface))
        Notify();
}

int OverlayCompositor::AddListener(std::function<void()> listener) {
    std::lock_guard<std::mutex> g(listenersLock_);
    // Ids count up from 1, and a removed one is not handed out again.
    listeners_[nextListener_] = std::move(listener);
    return nextListener_++;
}

void OverlayCompositor::RemoveListener(int id) {
    std::lock_guard<std::mutex> g(listenersLock_);
    listeners_.erase(id);
}

void OverlayCompositor::Notify() {
    // Held during the calls, so once RemoveListener returns, that listener is neither running nor
    // called again. In turn, a listener must not add or remove listeners or cause another Notify
    // on this thread.
    std::lock_guard<std::mutex> g(listenersLock_);
    for (auto& [id, listener] : listeners_)
        listener();
}

// The pointers lead into shown_, so they hold only while the caller keeps lock_.
std::vector<const OverlayCompositor::Shown*> OverlayCompositor::Stacked() const {
    std::vector<const Shown*> stacked;
    // One pass for each layer keeps the order of showing within it: A normal, B video, C normal
    // come out as B, A, C.
    for (Layer layer : {Layer::Video, Layer::Normal, Layer::Top}) {
        for (const Shown& s : shown_) {
            if (s.layer == layer)
                stacked.push_back(&s);
        }
    }
    return stacked;
}

std::vector<OverlayCompositor::Picture> OverlayCompositor::Snapshot() const {
    // Must come before the two locks below, because it takes the window system's and the GDI lock
    // itself.
    std::vector<Picture> natives = NativeWindowLayer::Pictures(); // above every overlay
    std::vector<Picture> pictures;
    std::lock_guard<std::mutex> g(lock_);
    std::lock_guard<std::recursive_mutex> pixelsLock(GdiObjects::Get().Lock());
    for (const Shown* s : Stacked()) {
        Picture p{s->dst, {}, s->surface};
        // Show's callers must pass a destination that is not reversed: a negative side would turn
        // into a huge size here.
        int w = s->dst.right - s->dst.left, h = s->dst.bottom - s->dst.top;
        p.pixels.resize(static_cast<size_t>(w) * h);
        PixelPlane plane{reinterpret_cast<uint8_t*>(p.pixels.data()), w, h, w * 4};
        PixelBlit::Blit(plane, RECT{0, 0, w, h}, s->surface->Plane(), s->src, false);
        if (!s->alpha) {
            for (uint32_t& px : p.pixels)
                px |= kOpaque;
        }
        pictures.push_back(std::move(p));
    }
    for (Picture& p : natives)
        pictures.push_back(std::move(p));
    return pictures;
}

bool OverlayCompositor::ShownAt(const OffscreenSurface* surface, RECT* dst) const {
    std::lock_guard<std::mutex> g(lock_);
    for (const Shown& s : shown_) {
        if (s.surface == surface) {
            *dst = s.dst;
            return true;
        }
    }
    return false;
}

size_t OverlayCompositor::Count() const {
    std::lock_guard<std::mutex> g(lock_);
    return shown_.size();
}

void OverlayCompositor::SetFrameOrigin(int x, int y) {
    std::lock_guard<std::mutex> g(lock_);
    originX_ = x, originY_ = y;
}

void OverlayCompositor::Compose(CapturedFrame* screen) {
    std::vector<Picture> natives = NativeWindowLayer::Pictures();
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    CapturedFrame frame;
    bool haveFrame = GetLastPresentedFrame(&frame);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
    PixelPlane plane{pixels.data(), width, height, width * 4};
    // Opaque black shows wherever neither the frame nor a picture covers the screen, and
    // everywhere before the first frame.
    PixelBlit::Fill(plane, RECT{0, 0, width, height}, kOpaque);
    {
        std::lock_guard<std::mutex> g(lock_);
        // The frame goes in before the overlays, which blend with or cover what is already there.
        if (haveFrame)
            PlaceFrame(frame, originX_, originY_, plane);
        std::lock_guard<std::recursive_mutex> pixelsLock(GdiObjects::Get().Lock());
        for (const Shown* s : Stacked())
            ComposeOne(plane, *s);
    }
    // These pictures are copies of their own, so neither lock is needed any more.
    for (Picture& p : natives) {
        int w = p.dst.right - p.dst.left, h = p.dst.bottom - p.dst.top;
        PixelPlane picture{reinterpret_cast<uint8_t*>(p.pixels.data()), w, h, w * 4};
        PixelBlit::Blit(plane, p.dst, picture, RECT{0, 0, w, h}, false);
    }
    screen->width = width;
    screen->height = height;
    screen->rgba.resize(pixels.size());
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) { // B, G, R, A to R, G, B, A
        screen->rgba[i] = pixels[i + 2];
        screen->rgba[i + 1] = pixels[i + 1];
        screen->rgba[i + 2] = pixels[i];
        screen->rgba[i + 3] = 255;
    }
}

void OverlayCompositor::SetCaps(bool supported, unsigned alignSize) {
    std::lock_guard<std::mutex> g(lock_);
    supported_ = supported, alignSize_ = alignSize;
}

bool OverlayCompositor::OverlaysSupported() const {
    std::lock_guard<std::mutex> g(lock_);
    return supported_;
}

unsigned OverlayCompositor::AlignSize() const {
    std::lock_guard<std::mutex> g(lock_);
    return alignSize_;
}

void SetOverlayCaps(bool supported, unsigned alignSize) {
    OverlayCompositor::Instance().SetCaps(supported, alignSize);
}

void ComposeScreen(CapturedFrame* screen) {
    OverlayCompositor::Instance().Compose(screen);
}

bool WriteScreenAsPng(const std::string& path, std::string* why) {
    CapturedFrame frame;
    // This fetch only proves that a frame exists; ComposeScreen fetches it again and replaces the
    // size and pixels held here.
    if (!GetLastPresentedFrame(&frame))
        return WriteLastFrameAsPng(path, why); // says why there is none
    ComposeScreen(&frame);
    return PngWriter::Write(path, frame.width, frame.height, frame.rgba.data(), why);
}

// Native windows lie in no overlay list and are not counted.
size_t ShownOverlayCount() {
    return OverlayCompositor::Instance().Count();
}

} // namespace velmora
