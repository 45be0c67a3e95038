// Draws a run of text into a bitmap: each glyph's coverage mixes the text colour over what is there.
#pragma once

#include <string_view>

#include "DibSection.h"
#include "FontFace.h"

namespace velmora {

class TextRaster {
public:
    // target may be null (a screen DC): the run is laid out but nothing is drawn.
    TextRaster(DibSection* target, FontFace& font, COLORREF color);

    // Nothing is drawn outside clip (nor outside the bitmap).
    void SetClip(const RECT& clip) { clip_ = clip, clipped_ = true; }
    // Draws the text with the top of its cell at y, the pen starting at x. dx, when given, holds the
    // advance after each UTF-16 unit. Returns the run's width.
    int Draw(int x, int y, std::u16string_view text, const INT* dx = nullptr);

private:
    void DrawGlyph(const FontFace::Glyph& glyph, int penX, int baseline);

    DibSection* target_;
    FontFace& font_;
    COLORREF color_;
    RECT clip_{};
    bool clipped_ = false;
    int cellTop_ = 0;
    int cellBottom_ = 0;
};

} // namespace velmora
