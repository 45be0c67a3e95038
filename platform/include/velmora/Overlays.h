// The DirectDraw overlays the display blends over the GL screen, and the screen as it shows with them.
#pragma once

#include <cstddef>
#include <string>

#include "velmora/FrameCapture.h"

namespace velmora {

// What GetCaps reports of the display driver: overlay support, and the size an overlay's width must
// be a multiple of (0: any). The unit's driver has overlays without alignment.
void SetOverlayCaps(bool supported, unsigned alignSize);
// The screen as it shows now: the last presented GL frame at its window's place on a black screen,
// and the shown overlays blended over both by their per-pixel alpha, in the order they were shown.
// Opaque. Without a kept GL frame the overlays lie over black.
void ComposeScreen(CapturedFrame* screen);
// The composed screen as a PNG file (--final-frame); false with the reason in *why when no GL frame
// was kept or the file cannot be written.
bool WriteScreenAsPng(const std::string& path, std::string* why);
// Overlays shown now.
size_t ShownOverlayCount();

} // namespace velmora
