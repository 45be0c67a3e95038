// A GDI font realised at its size: the matched font file and the fallbacks for characters it lacks,
// its text metrics, and the glyphs rendered so far.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "FontFile.h"
#include "wingdi.h"

namespace velmora {

class FontFace {
public:
    struct Glyph {
        FontFile* file = nullptr; // null for a control character, which draws nothing
        unsigned index = 0;       // 0: no installed font has the character
        int advance = 0;          // whole pixels, as GDI advances
        int left = 0;             // coverage bitmap offset from the pen position
        int top = 0;              // rows of the bitmap above the baseline
        int width = 0;
        int height = 0;
        std::vector<uint8_t> coverage; // width * height, 0 to 255
    };

    explicit FontFace(const LOGFONT& lf);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const TEXTMETRIC& Metrics() const { return metrics_; }
    FontFile* Primary() const { return primary_; }
    const Glyph& GlyphFor(char32_t c);
    // The advance of each UTF-16 unit; a surrogate pair's advance is carried by its low half.
    void Advances(std::u16string_view text, std::vector<int>* out);
    int Width(std::u16string_view text);

private:
    FT_Size SizeFor(FontFile* file);
    void ComputeMetrics(const LOGFONT& lf);
    void Render(Glyph* glyph);

    FontFile* primary_ = nullptr;
    bool antialiased_ = true;
    double ppemX_ = 0;
    double ppemY_ = 0;
    TEXTMETRIC metrics_{};
    std::vector<std::pair<FontFile*, FT_Size>> sizes_;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

} // namespace velmora
