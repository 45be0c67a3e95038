/*
 * Draws one line of the picture list, either as a plain shape or as a glyph of the icon font, told
 * apart by the shape's prefix. For a glyph the colour count, the font and the options are checked
 * before anything is painted; then comes the button face, if asked for, and the glyph over it.
 */
#include "IconShapes.h"

#include <cstdlib>

#include "Shapes.h"

namespace {

constexpr const char* kGlyph = "glyph:";
constexpr const char* kFaceGlyph = "button+glyph:";

// The whole text must be a number above zero: "0.5" passes, while "0.5x", "0" and an empty text do
// not.
bool Number(const std::string& text, float* value) {
    char* end = nullptr;
    *value = std::strtof(text.c_str(), &end);
    return !text.empty() && *end == '\0' && *value > 0;
}

bool ReadPlacement(const PictureLine& line, bool onFace, GlyphPlacement* placement, std::string* why) {
    placement->size = onFace ? 0.55f : 1.0f;
    for (const auto& [key, value] : line.options) {
        float number = 0;
        if (key == "size" && Number(value, &number)) {
            placement->size = number;
        } else if (key == "widen" && Number(value, &number)) {
            placement->widen = number;
        } else if (key == "turn" && (value == "0" || Number(value, &number))) {
            // No turn at all is let in by its own test above, since Number refuses zero.
            placement->quarterTurns = std::atoi(value.c_str());
        } else if (key == "fit" && value == "ink") {
            placement->fitInk = true;
        } else {
            *why = "not an option of an icon: " + key + "=" + value;
            return false;
        }
    }
    return true;
}

} // namespace

std::string GlyphOf(const std::string& shape) {
    // rfind at position 0 matches only at the start, so "button+glyph:home" misses the first
    // prefix and gives "home" through the second. A bare "glyph:" gives an empty name and is then
    // treated as a plain shape.
    for (const std::string prefix : {kGlyph, kFaceGlyph})
        if (shape.rfind(prefix, 0) == 0)
            return shape.substr(prefix.size());
    return {};
}

bool DrawPicture(Canvas* canvas, const PictureLine& line, const IconFont* font, std::string* why) {
    const std::string glyph = GlyphOf(line.shape);
    if (glyph.empty()) {
        if (!line.options.empty()) {
            *why = line.shape + " takes no options";
            return false;
        }
        return DrawShape(canvas, line.shape, line.colours, why);
    }
    const bool onFace = line.shape.rfind(kFaceGlyph, 0) == 0;
    if (line.colours.size() != (onFace ? 3u : 1u)) {
        *why = std::string(onFace ? "button+glyph takes 3 colours" : "glyph takes 1 colour");
        return false;
    }
    if (!font) {
        *why = "an icon needs the icon font (--font)";
        return false;
    }
    GlyphPlacement placement;
    if (!ReadPlacement(line, onFace, &placement, why))
        return false;
    // The face takes the first two colours; the mark is the last one in both forms, hence back()
    // below.
    if (onFace && !DrawShape(canvas, "button", {line.colours[0], line.colours[1]}, why))
        return false;
    return font->Draw(canvas, glyph, line.colours.back(), placement, why);
}
