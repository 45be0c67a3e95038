/*
 * Gives shown topmost windows a surface to draw on and hands copies of those surfaces to the
 * overlay compositor. Provide attaches a surface to a window's device context; Pictures later
 * collects the pixels of the windows that have one. Drawn tells the compositor that something
 * changed, and is also called when shown windows change. Window data is read under the
 * window-system lock and surfaces under the GDI table's lock, one after the other.
 */
#include "NativeWindowLayer.h"

#include <algorithm>
#include <mutex>

#include "DeviceContext.h"
#include "FrameCapture.h"
#include "GdiObjects.h"
#include "WindowSystem.h"

namespace velmora {

namespace {

// What Pictures needs of a window, copied so that the window-system lock can be released before
// the pixels are read.
struct Candidate {
    HDC dc;
    RECT rect;
};

// The window that FrameCapture reports is excluded, as are child, hidden and empty ones. Needs the
// window-system lock.
bool Shows(const WindowSystem& ws, const Window& w, HWND glWindow) {
    return !w.IsChildStyle() && w.IsTopmost() && ws.IsShown(w) && w.hwnd != glWindow && w.Width() > 0 &&
           w.Height() > 0;
}

// A shown window's change reaches a windowed display like an overlay's.
void FollowShownWindows() {
    // Provide comes here for each surface, but the listener must be added only once.
    static std::once_flag once;
    std::call_once(once, [] { WindowSystem::AddShownListener([] { NativeWindowLayer::Drawn(); }); });
}

} // namespace

// Does nothing for a context whose window does not pass Shows. The size is copied out so the
// surface is made without the window-system lock.
void NativeWindowLayer::Provide(HDC hdc, DeviceContext& dc) {
    HWND glWindow = static_cast<HWND>(FrameCapture::Instance().Window());
    int width = 0, height = 0;
    {
        WindowSystem& ws = WindowSystem::Get();
        std::lock_guard<std::mutex> g(ws.Lock());
        auto window = ws.Find(ws.WindowOfDC(hdc));
        if (!window || !Shows(ws, *window, glWindow))
            return;
        width = window->Width(), height = window->Height();
    }
    FollowShownWindows();
    dc.ProvideWindowSurface(width, height);
}

std::vector<OverlayCompositor::Picture> NativeWindowLayer::Pictures() {
    HWND glWindow = static_cast<HWND>(FrameCapture::Instance().Window());
    std::vector<Candidate> shown;
    {
        WindowSystem& ws = WindowSystem::Get();
        std::lock_guard<std::mutex> g(ws.Lock());
        const std::vector<HWND>& order = ws.TopLevel(); // topmost first
        // Walked backwards, so the lowest window comes first and the topmost last.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            auto w = ws.Find(*it);
            if (w && Shows(ws, *w, glWindow))
                shown.push_back({w->dc, w->rect});
        }
    }
    std::vector<OverlayCompositor::Picture> pictures;
    GdiObjects& table = GdiObjects::Get();
    // Held during the whole copy, not just the lookup of each context.
    std::lock_guard<std::recursive_mutex> g(table.Lock());
    for (const Candidate& c : shown) {
        auto dc = table.FindDC(c.dc);
        std::shared_ptr<DibSection> surface = dc ? dc->WindowSurface() : nullptr;
        if (!surface)
            continue;
        // Surface and window sizes may differ, so the smaller counts: a 200-pixel surface in a
        // 150-pixel window gives 150, and in a 300-pixel window 200.
        int w = std::min<int>(surface->Width(), c.rect.right - c.rect.left);
        int h = std::min<int>(surface->Height(), c.rect.bottom - c.rect.top);
        OverlayCompositor::Picture p{
            RECT{c.rect.left, c.rect.top, c.rect.left + w, c.rect.top + h}, {}, surface.get()};
        p.pixels.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(surface->Row(y));
            // The top byte is forced to full alpha, making each pixel opaque: 0x00123456 becomes
            // 0xFF123456.
            for (int x = 0; x < w; ++x)
                p.pixels[static_cast<size_t>(y) * w + x] = row[x] | 0xFF000000u;
        }
        pictures.push_back(std::move(p));
    }
    return pictures;
}

void NativeWindowLayer::Drawn() {
    OverlayCompositor::Instance().NativeChanged();
}

} // namespace velmora
