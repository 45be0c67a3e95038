// The icon font the skin's icons are drawn from: its glyphs by name (from the font's scss list), each
// drawn through FreeType into a canvas at the picture's size.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Canvas.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

// Where a glyph goes in its picture.
struct GlyphPlacement {
    float size = 1.0f;    // the box's share of the picture's shorter side
    float widen = 1.0f;   // horizontal stretch, for pictures the screen draws narrower than stored
    int quarterTurns = 0; // clockwise
    bool fitInk = false;  // the box is the glyph's outline, not the font's em square
};

class IconFont {
public:
    IconFont() = default;
    ~IconFont();
    IconFont(const IconFont&) = delete;
    IconFont& operator=(const IconFont&) = delete;

    // False with the reason when the font or its list cannot be read.
    bool Open(const std::string& fontPath, const std::string& namesPath, std::string* why);
    // The name is listed and the font holds a glyph for it.
    bool Has(const std::string& name) const;
    // The glyph, centred, in one colour over what the canvas holds; false with why for an unknown name.
    bool Draw(Canvas* canvas, const std::string& name, const Colour& colour, const GlyphPlacement& placement,
              std::string* why) const;

private:
    unsigned GlyphIndex(const std::string& name) const;

    std::map<std::string, uint32_t> m_names;
    FT_LibraryRec_* m_library = nullptr;
    FT_FaceRec_* m_face = nullptr;
};
