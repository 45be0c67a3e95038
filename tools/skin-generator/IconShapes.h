// The skin's icons, drawn from the icon font by glyph name, and the one entry that draws any picture
// of a list. Shapes (besides those of Shapes.h):
//   glyph:NAME MARK                   the glyph alone on a transparent ground
//   button+glyph:NAME FILL RIM MARK   the glyph on a button face (as Shapes.h's button)
// Options after the colours: size=S (the glyph's em square as a share of the shorter side; 1 by
// default, 0.55 on a face), widen=W (stretched across by W, for a picture the screen draws W times
// narrower), turn=N (N quarter turns clockwise), fit=ink (the glyph's outline, not its em square,
// fills the box: for slider fills, which the slider cuts across the whole picture).
#pragma once

#include <string>

#include "IconFont.h"
#include "Manifest.h"

// The glyph's name when the shape is an icon, else empty.
std::string GlyphOf(const std::string& shape);
// Draws the line's picture; false with the reason (an unknown shape, glyph or option, the wrong
// colours, an icon without a font).
bool DrawPicture(Canvas* canvas, const PictureLine& line, const IconFont* font, std::string* why);
