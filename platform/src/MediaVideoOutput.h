// Where a player's video frames go: an overlay of the screen over its video window's rectangle, below
// the smart bars, with the frame fitted (its aspect kept) and the rest in the window's colour key. The
// overlay is there only while the picture is shown and the window visible.
#pragma once

#include <gst/gst.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "wintypes.h"

namespace velmora {

class OffscreenSurface;

class MediaVideoOutput {
public:
    MediaVideoOutput() = default;
    ~MediaVideoOutput();
    MediaVideoOutput(const MediaVideoOutput&) = delete;
    MediaVideoOutput& operator=(const MediaVideoOutput&) = delete;

    // A floating sink for playbin's "video-sink": frames come here, never to a window of their own.
    GstElement* MakeSink();
    void SetWindow(HWND hWnd);
    HWND Window() const;
    void Show(bool show);
    bool Shown() const;
    // The window moved, changed its size or was shown or hidden.
    void Repaint();
    // No file: the last frame is dropped.
    void Clear();

    // Where a frame of width × height lies fitted in a box of boxWidth × boxHeight, centred.
    static RECT Fit(int width, int height, int boxWidth, int boxHeight);
    // HKEY_CURRENT_USER "SOFTWARE\Gstreamer" VideoColorKey as an opaque B, G, R, A pixel.
    static uint32_t ColourKey();

private:
    static GstFlowReturn OnSample(GstElement* sink, gpointer self);
    void TakeFrame(GstSample* sample);
    void Draw();
    void HideOverlay();

    mutable std::mutex m_lock;
    HWND m_window = nullptr;
    bool m_shown = false;
    uint32_t m_key = 0;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    std::vector<uint32_t> m_frame; // B, G, R, x
    OffscreenSurface* m_overlay = nullptr;
};

} // namespace velmora
