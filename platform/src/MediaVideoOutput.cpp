/*
 * Receives decoded frames from an appsink and paints them into an overlay surface placed over the
 * player's window. Sink callbacks bring each sample to TakeFrame, which copies the pixels and
 * draws. Changes of window, visibility or content end in the same Draw, which creates, resizes or
 * removes the overlay as needed. m_lock guards the frame, window and overlay, since the streaming
 * thread and callers both reach them. The copied frame lets the picture be redrawn when no new
 * sample arrives.
 */
#include "MediaVideoOutput.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cstring>

#include "GdiObjects.h"
#include "OffscreenSurface.h"
#include "OverlayCompositor.h"
#include "PixelBlit.h"
#include "winreg.h"
#include "winuser.h"

namespace velmora {

namespace {

// The three colour bytes are equal, so this value reads the same in COLORREF and pixel order.
constexpr DWORD kDefaultKey = 0x080808;
constexpr uint32_t kOpaque = 0xFF000000u;

} // namespace

MediaVideoOutput::~MediaVideoOutput() {
    // The sink's callbacks hold a bare pointer to this object, so the pipeline must have stopped
    // delivering before it is destroyed.
    std::lock_guard<std::mutex> g(m_lock);
    HideOverlay();
}

GstElement* MediaVideoOutput::MakeSink() {
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (!sink)
        return nullptr;
    GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGRx");
    // BGRx gives four bytes a pixel, matching the elements of m_frame. At most two samples queue
    // and older ones are dropped, so slow drawing doesn't block the stream. An appsink emits its
    // signals only when told to.
    g_object_set(sink, "caps", caps, "sync", TRUE, "max-buffers", 2, "drop", TRUE, "emit-signals", TRUE,
                 nullptr);
    gst_caps_unref(caps);
    g_signal_connect(sink, "new-sample", G_CALLBACK(OnSample), this);
    // A paused pipeline delivers its first frame as a preroll and not as a sample, so without this
    // handler a file opened but not yet playing would show no picture.
    g_signal_connect(sink, "new-preroll", G_CALLBACK(+[](GstElement* s, gpointer self) -> GstFlowReturn {
                         GstSample* sample = gst_app_sink_pull_preroll(GST_APP_SINK(s));
                         if (sample) {
                             static_cast<MediaVideoOutput*>(self)->TakeFrame(sample);
                             gst_sample_unref(sample);
                         }
                         return GST_FLOW_OK;
                     }),
                     this);
    return sink;
}

GstFlowReturn MediaVideoOutput::OnSample(GstElement* sink, gpointer self) {
    GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink));
    // The pull gives null at the end of the stream or when the sink stops, which isn't an error
    // here.
    if (!sample)
        return GST_FLOW_OK;
    static_cast<MediaVideoOutput*>(self)->TakeFrame(sample);
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

void MediaVideoOutput::TakeFrame(GstSample* sample) {
    GstVideoInfo info;
    // Caps and buffer are borrowed from the sample, so they aren't released here; the caller
    // unrefs the sample itself.
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps))
        return;
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ))
        return;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_frameWidth = GST_VIDEO_INFO_WIDTH(&info);
        m_frameHeight = GST_VIDEO_INFO_HEIGHT(&info);
        m_frame.resize(static_cast<size_t>(m_frameWidth) * m_frameHeight);
        const auto* bytes = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
        int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
        // Rows are copied one by one because the source may pad them: with a stride of 1280, a row
        // of 318 pixels supplies 1272 bytes and the other 8 are skipped.
        for (int y = 0; y < m_frameHeight; ++y)
            std::memcpy(&m_frame[static_cast<size_t>(y) * m_frameWidth],
                        bytes + static_cast<ptrdiff_t>(stride) * y, static_cast<size_t>(m_frameWidth) * 4);
        Draw();
    }
    gst_video_frame_unmap(&frame);
}

void MediaVideoOutput::SetWindow(HWND hWnd) {
    // The registry is read before the lock is taken, so a frame needn't wait for it. A changed key
    // takes effect at the next SetWindow.
    uint32_t key = ColourKey();
    std::lock_guard<std::mutex> g(m_lock);
    m_window = hWnd;
    m_key = key;
    Draw();
}

HWND MediaVideoOutput::Window() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_window;
}

void MediaVideoOutput::Show(bool show) {
    std::lock_guard<std::mutex> g(m_lock);
    m_shown = show;
    Draw();
}

bool MediaVideoOutput::Shown() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_shown;
}

void MediaVideoOutput::Repaint() {
    std::lock_guard<std::mutex> g(m_lock);
    Draw();
}

void MediaVideoOutput::Clear() {
    std::lock_guard<std::mutex> g(m_lock);
    // With no frame, Draw still fills a visible window with the colour key.
    m_frame.clear();
    m_frameWidth = m_frameHeight = 0;
    Draw();
}

RECT MediaVideoOutput::Fit(int width, int height, int boxWidth, int boxHeight) {
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return RECT{0, 0, 0, 0};
    // The full width is tried first, then the full height if that is too tall. 1920 × 1080 in 240
    // × 320 gives h = 135 and y = 92. 480 × 640 in 320 × 240 gives h = 426, too tall, so h = 240,
    // w = 180 and x = 70. The 64-bit products can't overflow.
    int w = boxWidth, h = static_cast<int>(static_cast<int64_t>(height) * boxWidth / width);
    if (h > boxHeight) {
        h = boxHeight;
        w = static_cast<int>(static_cast<int64_t>(width) * boxHeight / height);
    }
    int x = (boxWidth - w) / 2, y = (boxHeight - h) / 2;
    return RECT{x, y, x + w, y + h};
}

uint32_t MediaVideoOutput::ColourKey() {
    DWORD key = kDefaultKey, size = sizeof key, type = 0;
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, u"SOFTWARE\\Gstreamer", 0, KEY_READ, &hKey) == ERROR_SUCCESS) {
        // A failed or wrongly typed read may have left something in key, so the default is put
        // back. A stored 0x000000FF, red, comes out as 0xFFFF0000.
        if (RegQueryValueEx(hKey, u"VideoColorKey", nullptr, &type, reinterpret_cast<BYTE*>(&key), &size) !=
                ERROR_SUCCESS ||
            type != REG_DWORD)
            key = kDefaultKey;
        RegCloseKey(hKey);
    }
    // A COLORREF (0x00BBGGRR) as B, G, R, A.
    return kOpaque | (key & 0xFF) << 16 | (key & 0xFF00) | (key >> 16 & 0xFF);
}

void MediaVideoOutput::HideOverlay() {
    if (!m_overlay)
        return;
    // The compositor lets go of the surface before this object's reference is dropped. Callers
    // hold m_lock.
    OverlayCompositor::Instance().Hide(m_overlay);
    m_overlay->Release();
    m_overlay = nullptr;
}

// Under m_lock.
void MediaVideoOutput::Draw() {
    RECT window{};
    if (!m_window || !m_shown || !IsWindowVisible(m_window) || !GetWindowRect(m_window, &window) ||
        window.right <= window.left || window.bottom <= window.top) {
        HideOverlay();
        return;
    }
    int w = window.right - window.left, h = window.bottom - window.top;
    // A surface has a fixed size, so a resized window needs a new one. A window that only moved
    // keeps its surface and is placed anew by Show below.
    if (m_overlay && (m_overlay->Width() != w || m_overlay->Height() != h))
        HideOverlay();
    if (!m_overlay)
        m_overlay = OffscreenSurface::Create(w, h, true);
    if (!m_overlay)
        return;
    RECT whole{0, 0, w, h};
    {
        // The GDI lock covers just the pixel writes and is released before the compositor is
        // called.
        std::lock_guard<std::recursive_mutex> g(GdiObjects::Get().Lock());
        PixelPlane plane = m_overlay->Plane();
        // The whole surface is filled each time, which paints the bars beside the fitted frame and
        // wipes the previous picture.
        PixelBlit::Fill(plane, whole, m_key);
        if (!m_frame.empty()) {
            PixelPlane frame{reinterpret_cast<uint8_t*>(m_frame.data()), m_frameWidth, m_frameHeight,
                             m_frameWidth * 4};
            PixelBlit::Blit(plane, Fit(m_frameWidth, m_frameHeight, w, h), frame,
                            RECT{0, 0, m_frameWidth, m_frameHeight}, false);
        }
    }
    OverlayCompositor& compositor = OverlayCompositor::Instance();
    compositor.Show(m_overlay, whole, window, OverlayCompositor::Layer::Video, false);
    compositor.Changed(m_overlay);
}

} // namespace velmora
