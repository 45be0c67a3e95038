// The overlays shown on the screen, in the order they were shown, and the screen composed from the
// last presented GL frame and them. The driver capabilities GetCaps reports live here too.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "PixelBlit.h"
#include "velmora/FrameCapture.h"
#include "wintypes.h"

namespace velmora {

class OffscreenSurface;

class OverlayCompositor {
public:
    // A shown overlay as the screen shows it: its place and its pixels at that size, premultiplied
    // B, G, R, A.
    struct Picture {
        RECT dst;
        std::vector<uint32_t> pixels;
        const void* id; // the same for one overlay while it stays shown
    };

    static OverlayCompositor& Instance();

    // Called (outside the compositor's lock) whenever what the overlays show changes; a windowed
    // display draws them again.
    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);
    std::vector<Picture> Snapshot() const;

    // Top overlays lie above every normal one (the rear-view camera's picture); video overlays below
    // every normal one (the smart bars), over the GL picture (the media engine's video).
    enum class Layer { Video, Normal, Top };

    // Shows the surface's src at dst of the screen; a shown one moves and keeps its place in the order.
    // Without alpha the overlay's pixels are shown opaque, whatever their alpha byte says.
    void Show(OffscreenSurface* surface, const RECT& src, const RECT& dst, Layer layer = Layer::Normal,
              bool alpha = true);
    void Hide(OffscreenSurface* surface);
    // A surface's pixels changed: a windowed display shows them again.
    void Changed(OffscreenSurface* surface);
    // A native window above the GL picture was drawn on, shown or hidden.
    void NativeChanged() { Notify(); }
    size_t Count() const;
    // Where a shown surface lies on the screen; false when it is not shown.
    bool ShownAt(const OffscreenSurface* surface, RECT* dst) const;

    // Where the GL surface's top-left corner lies on the screen.
    void SetFrameOrigin(int x, int y);
    void Compose(CapturedFrame* screen);

    void SetCaps(bool supported, unsigned alignSize);
    bool OverlaysSupported() const;
    unsigned AlignSize() const;

private:
    struct Shown {
        OffscreenSurface* surface;
        RECT src;
        RECT dst;
        Layer layer;
        bool alpha;
    };

    // The shown overlays in the order they lie, bottom first; under lock_.
    std::vector<const Shown*> Stacked() const;
    static void ComposeOne(const PixelPlane& plane, const Shown& s);
    void Notify();
    bool IsShown(const OffscreenSurface* surface) const;

    mutable std::mutex lock_;
    std::vector<Shown> shown_;
    std::mutex listenersLock_;
    std::map<int, std::function<void()>> listeners_;
    int nextListener_ = 1;
    int originX_ = 0;
    int originY_ = 0;
    bool supported_ = true;
    unsigned alignSize_ = 0;
};

} // namespace velmora
