// How DrawText breaks a text into lines for a box: line ends, word wrapping, the end ellipsis and
// the '&' prefix characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "FontFace.h"

namespace velmora {

struct TextLine {
    std::u16string text;
    int width = 0;
};

class TextLayout {
public:
    // format: the DT_ flags; only those that change the lines matter here.
    TextLayout(FontFace& font, UINT format) : font_(font), format_(format) {}

    std::vector<TextLine> Lines(std::u16string_view text, int boxWidth);

private:
    static std::u16string WithoutPrefixes(std::u16string_view text);
    void Wrap(std::u16string_view paragraph, int boxWidth, std::vector<TextLine>* out);
    TextLine Line(std::u16string_view text);
    TextLine Ellipsised(const TextLine& line, int boxWidth);

    FontFace& font_;
    UINT format_;
};

} // namespace velmora
