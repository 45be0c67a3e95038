// The home screen's pictures: its tiles' icons, the large tiles' two-state frames, the artwork and
// video placeholders, and the guidance and wait symbols. Same conventions as Shapes.h; every icon
// takes one colour and lies on a transparent ground.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

//   icon-phone|navi|car|disk|gear|tv|ipod|cast|usb|bt|link|aux|camera|auto|hdmi|sd|eq|globe FILL
//   frames FACE RIM PRESSED  a normal face above a pressed one, where the large tiles cut them
//   note FILL                a music note (no artwork yet)
//   film FILL                a film strip (the video picture)
//   play FILL                a play triangle in a ring
//   wait FILL                a ring of dots (busy)
// Returns false when the shape is not one of these (why untouched) or has the wrong colours (why set).
bool DrawHomeShape(Canvas* canvas, const std::string& shape, const std::vector<Colour>& colours, bool* known,
                   std::string* why);
