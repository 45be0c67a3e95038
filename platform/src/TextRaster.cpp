#include "TextRaster.h"

#include <algorithm>
#include <vector>

namespace velmora {

namespace {

// Coverage this faint would not move a 5-bit channel; dropping it keeps the paper exactly white
// around the glyphs, where the text renderer takes every other pixel as ink.
constexpr int kFaintest = 8;

} // namespace

TextRaster::TextRaster(DibSection* target, FontFace& font, COLORREF color)
    : target_(target), font_(font), color_(color & 0xFFFFFF) {}

int TextRaster::Draw(int x, int y, std::u16string_view text, const INT* dx) {
    std::vector<int> advances;
    font_.Advances(text, &advances);
    int baseline = y + font_.Metrics().tmAscent;
    // Like GDI, nothing is drawn above the font's ascent or below its descent.
    cellTop_ = y;
    cellBottom_ = y + font_.Metrics().tmHeight;
    int pen = x;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t u = text[i];
        bool high = u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                    text[i + 1] <= 0xDFFF;
        if (high) {
            char32_t c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            if (target_)
                DrawGlyph(font_.GlyphFor(c), pen, baseline);
            pen += dx ? dx[i] + dx[i + 1] : advances[i + 1];
            ++i;
            continue;
        }
        if (target_)
            DrawGlyph(font_.GlyphFor(u), pen, baseline);
        pen += dx ? dx[i] : advances[i];
    }
    return pen - x;
}

void TextRaster::DrawGlyph(const FontFace::Glyph& glyph, int penX, int baseline) {
    if (glyph.coverage.empty())
        return;
    RECT area{penX + glyph.left, baseline - glyph.top, penX + glyph.left + glyph.width,
              baseline - glyph.top + glyph.height};
    RECT box = target_->Clip(area);
    box.top = std::max<LONG>(box.top, cellTop_);
    box.bottom = std::min<LONG>(box.bottom, cellBottom_);
    if (clipped_) {
        box.left = std::max(box.left, clip_.left);
        box.top = std::max(box.top, clip_.top);
        box.right = std::min(box.right, clip_.right);
        box.bottom = std::min(box.bottom, clip_.bottom);
    }
    for (LONG y = box.top; y < box.bottom; ++y) {
        const uint8_t* row = &glyph.coverage[static_cast<size_t>(y - area.top) * glyph.width];
        for (LONG x = box.left; x < box.right; ++x) {
            int coverage = row[x - area.left];
            if (coverage >= kFaintest)
                target_->Blend(x, y, color_, coverage);
        }
    }
}

} // namespace velmora
