/*
 * Draws named icons from a font onto a Canvas through FreeType. Open must succeed first: it reads
 * the table of names to character codes and loads the face. Draw then looks up the glyph, loads
 * its outline in font units, moves the points into the canvas and blends the rendered coverage in
 * one colour. The glyph is loaded into storage that belongs to the face, so Draw changes shared
 * state although it is const, and calls on one object must not overlap.
 */
#include "IconFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "IconNames.h"

// The face belongs to the library, so it has to be released before it. The tests cover an Open
// that failed or never ran.
IconFont::~IconFont() {
    if (m_face)
        FT_Done_Face(m_face);
    if (m_library)
        FT_Done_FreeType(m_library);
}

bool IconFont::Open(const std::string& fontPath, const std::string& namesPath, std::string* why) {
    std::ifstream scss(namesPath);
    m_names = ReadIconNames(scss);
    if (m_names.empty()) {
        *why = namesPath + ": no icon names";
        return false;
    }
    if (FT_Init_FreeType(&m_library) != 0) {
        *why = "FreeType does not start";
        return false;
    }
    // A face that opens but is not scalable stays in m_face, and the destructor releases it.
    if (FT_New_Face(m_library, fontPath.c_str(), 0, &m_face) != 0 || !FT_IS_SCALABLE(m_face)) {
        *why = fontPath + ": not a scalable font";
        return false;
    }
    return true;
}

// Index 0 is FreeType's missing glyph, so an unknown name, a face that is not loaded and a
// character the font lacks all give the same answer.
unsigned IconFont::GlyphIndex(const std::string& name) const {
    auto found = m_names.find(name);
    return found == m_names.end() || !m_face ? 0 : FT_Get_Char_Index(m_face, found->second);
}

bool IconFont::Has(const std::string& name) const {
    return GlyphIndex(name) != 0;
}

namespace {

struct Box {
    double left, bottom, right, top;
};

// The em square as the font lays its icons out: the advance across, ascender to descender up.
Box EmBox(FT_Face face) {
    // Reads the glyph last loaded into the face, so FT_Load_Glyph must come before it. A glyph
    // with no advance takes the em size as its width.
    const double advance = static_cast<double>(face->glyph->metrics.horiAdvance);
    return {0, static_cast<double>(face->descender), advance > 0 ? advance : face->units_per_EM,
            static_cast<double>(face->ascender)};
}

Box InkBox(const FT_Outline& outline) {
    FT_BBox b;
    // The control box also encloses the curves' off-curve points, so it can be somewhat larger
    // than the visible ink.
    FT_Outline_Get_CBox(&outline, &b);
    return {static_cast<double>(b.xMin), static_cast<double>(b.yMin), static_cast<double>(b.xMax),
            static_cast<double>(b.yMax)};
}

} // namespace

bool IconFont::Draw(Canvas* canvas, const std::string& name, const Colour& colour,
                    const GlyphPlacement& placement, std::string* why) const {
    const unsigned index = GlyphIndex(name);
    if (index == 0) {
        *why = "no glyph \"" + name + "\" in the icon font";
        return false;
    }
    // Without scaling, points and metrics stay in font units, the same units as ascender and
    // descender in EmBox.
    if (FT_Load_Glyph(m_face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0 ||
        m_face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        *why = "glyph \"" + name + "\" cannot be loaded";
        return false;
    }
    FT_Outline& outline = m_face->glyph->outline;
    const Box box = placement.fitInk ? InkBox(outline) : EmBox(m_face);
    const bool across = placement.quarterTurns % 2 != 0;
    // An odd number of quarter turns swaps the sides, so the fit is made for the glyph as it will
    // stand.
    const double boxW = across ? box.top - box.bottom : box.right - box.left;
    const double boxH = across ? box.right - box.left : box.top - box.bottom;
    const double w = canvas->Width(), h = canvas->Height();
    // The tighter direction decides. A box of 1000 by 1000 on a canvas of 64 by 32 with size and
    // widen 1 gives min(0.064, 0.032) = 0.032, so the glyph is 32 pixels high. Widen counts in the
    // width because it stretches the glyph after the turn.
    const double scale = placement.size * std::min(w / (boxW * placement.widen), h / boxH);
    const double cx = (box.left + box.right) / 2, cy = (box.bottom + box.top) / 2;
    // Font units about the box's centre, turned, scaled, then to 26.6 pixels with y up from the bottom.
    for (int i = 0; i < outline.n_points; ++i) {
        double x = outline.points[i].x - cx, y = outline.points[i].y - cy;
        // Brings any count into 0 to 3, negative ones too: -1 becomes 3 and 5 becomes 1.
        for (int t = 0; t < ((placement.quarterTurns % 4) + 4) % 4; ++t) {
            const double turned = -x; // clockwise on the screen: (x, y) becomes (y, -x) with y up
            x = y;
            y = turned;
        }
        // Overwrites the loaded outline itself; the next Draw loads the glyph afresh. A pixel is
        // 64 units, so on a canvas 64 wide the box's centre goes to 32 * 64 = 2048.
        outline.points[i].x = std::lround((x * scale * placement.widen + w / 2) * 64);
        outline.points[i].y = std::lround((y * scale + h / 2) * 64);
    }
    // FreeType renders into this buffer without allocating one, so its size must match the rows
    // and pitch set below.
    std::vector<unsigned char> coverage(static_cast<size_t>(canvas->Width()) * canvas->Height(), 0);
    FT_Bitmap bitmap{};
    bitmap.rows = static_cast<unsigned>(canvas->Height());
    bitmap.width = static_cast<unsigned>(canvas->Width());
    bitmap.pitch = canvas->Width();
    bitmap.buffer = coverage.data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    if (FT_Outline_Get_Bitmap(m_library, &outline, &bitmap) != 0) {
        *why = "glyph \"" + name + "\" cannot be drawn";
        return false;
    }
    // The bitmap's first row is the picture's top row.
    for (int y = 0; y < canvas->Height(); ++y)
        for (int x = 0; x < canvas->Width(); ++x)
            if (unsigned char c = coverage[static_cast<size_t>(y) * canvas->Width() + x])
                canvas->Cover(x, y, colour, c / 255.0f);
    return true;
}
