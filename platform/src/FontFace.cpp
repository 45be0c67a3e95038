/*
 * Realises a LOGFONT as a matched font, its text metrics and a cache of rendered glyphs. The
 * constructor picks the primary font and works out the pixel sizes, which SizeFor later applies to
 * each font file that supplies a glyph. Measuring goes through GlyphFor, which chooses a font for
 * the character and renders it on first use. Font files come from the shared catalog, while the
 * FT_Size objects belong to this face and are freed with it.
 */
#include "FontFace.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include FT_SIZES_H

#include "FontCatalog.h"

namespace velmora {

namespace {

// The size a font of height 0 gets, in pixels of character height.
constexpr double kDefaultPixels = 12;
// Past any screen: a glyph of this size already covers several screens' worth of pixels.
constexpr double kLargestPixels = 2048;

LONG Round(double v) {
    return static_cast<LONG>(std::lround(v));
}

// Joins a surrogate pair and moves *i past it: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
// An unpaired surrogate is returned as it stands and moves *i by one, so a caller's loop always
// advances. *i must be below text.size().
char32_t NextCodePoint(std::u16string_view text, size_t* i) {
    char16_t u = text[*i];
    if (u >= 0xD800 && u <= 0xDBFF && *i + 1 < text.size() && text[*i + 1] >= 0xDC00 &&
        text[*i + 1] <= 0xDFFF) {
        char32_t c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[*i + 1] - 0xDC00);
        *i += 2;
        return c;
    }
    *i += 1;
    return u;
}

} // namespace

FontFace::FontFace(const LOGFONT& lf) {
    LOGFONT copy = lf;
    // The name may fill the whole array, so a terminator is forced in the copy before it is read
    // as a string.
    copy.lfFaceName[LF_FACESIZE - 1] = 0;
    std::u16string_view name(copy.lfFaceName);
    int weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
    primary_ = FontCatalog::Get().Match(name, weight, lf.lfItalic != 0);
    antialiased_ = lf.lfQuality != NONANTIALIASED_QUALITY;
    ComputeMetrics(lf);
}

FontFace::~FontFace() {
    for (auto& [file, size] : sizes_)
        FT_Done_Size(size);
}

void FontFace::ComputeMetrics(const LOGFONT& lf) {
    TEXTMETRIC& tm = metrics_;
    tm.tmWeight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
    tm.tmItalic = lf.lfItalic ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    tm.tmCharSet = lf.lfCharSet;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    // Without a font the attributes above are still reported, but no sizes are worked out.
    if (!primary_)
        return;
    const FontFile::Design& d = primary_->Metrics();
    double em = d.unitsPerEm;
    double height = std::abs(static_cast<double>(lf.lfHeight));
    // Negative heights ask for the em, positive ones for the whole cell (ascent plus descent).
    if (lf.lfHeight < 0)
        ppemY_ = height;
    else if (lf.lfHeight > 0)
        ppemY_ = height * em / (d.ascent + d.descent);
    else
        ppemY_ = kDefaultPixels;
    // A width asks for an average character that wide: 8 with an em of 2048 and an average width
    // of 1024 gives 16 pixels per em. Otherwise the glyphs keep their proportions.
    ppemX_ = lf.lfWidth > 0 ? lf.lfWidth * em / d.averageWidth : ppemY_;
    ppemY_ = std::min(ppemY_, kLargestPixels);
    ppemX_ = std::min(ppemX_, kLargestPixels);
    double scaleY = ppemY_ / em;
    double scaleX = ppemX_ / em;
    tm.tmAscent = Round(d.ascent * scaleY);
    // A cell height is kept exactly, whatever the rounding of ascent and descent.
    LONG cell = Round(ppemY_ * (d.ascent + d.descent) / em);
    // With an em of 2048, ascent 1856, descent 448 and height 18, the em is 16 pixels. Ascent 14.5
    // and descent 3.5 would round to 15 and 4, one too many, so the descent becomes 18 - 15 = 3.
    tm.tmDescent = lf.lfHeight > 0 ? cell - tm.tmAscent : Round(d.descent * scaleY);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - Round(ppemY_));
    tm.tmExternalLeading = Round(d.lineGap * scaleY);
    tm.tmAveCharWidth = lf.lfWidth > 0 ? lf.lfWidth : Round(d.averageWidth * scaleX);
    tm.tmMaxCharWidth = Round(d.maxAdvance * scaleX);
    int family = d.fixedPitch ? FF_MODERN : d.serif ? FF_ROMAN : FF_SWISS;
    // TMPF_FIXED_PITCH means the opposite of its name in Windows: the bit is set for a
    // variable-pitch font.
    tm.tmPitchAndFamily =
        static_cast<BYTE>(family | TMPF_TRUETYPE | TMPF_VECTOR | (d.fixedPitch ? 0 : TMPF_FIXED_PITCH));
}

// The catalog's FT_Face is shared by every FontFace using that file, so each keeps its own FT_Size
// and must activate it again before loading a glyph.
FT_Size FontFace::SizeFor(FontFile* file) {
    for (auto& [f, size] : sizes_)
        if (f == file) {
            FT_Activate_Size(size);
            return size;
        }
    FT_Size size = nullptr;
    if (FT_New_Size(file->Face(), &size) != 0)
        return nullptr;
    FT_Activate_Size(size);
    // FreeType takes 1/64 points, and at 72 dpi a point is a pixel: 16 pixels are passed as 1024.
    FT_Set_Char_Size(file->Face(), static_cast<FT_F26Dot6>(std::lround(ppemX_ * 64)),
                     static_cast<FT_F26Dot6>(std::lround(ppemY_ * 64)), 72, 72);
    sizes_.emplace_back(file, size);
    return size;
}

const FontFace::Glyph& FontFace::GlyphFor(char32_t c) {
    auto known = glyphs_.find(c);
    if (known != glyphs_.end())
        return known->second;
    // The entry is stored before anything is drawn, so control characters and failed renderings
    // are cached too.
    Glyph& glyph = glyphs_[c];
    // Control characters (line ends, tabs) take no room and draw nothing.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || !primary_)
        return glyph;
    FontFile* file = primary_->GlyphIndex(c) ? primary_ : nullptr;
    if (!file)
        for (FontFile* fallback : FontCatalog::Get().Fallbacks())
            if (fallback->GlyphIndex(c)) {
                file = fallback;
                break;
            }
    if (!file)
        file = FontCatalog::Get().ForCharacter(c);
    // As GDI does, a character no font has draws as the font's missing-glyph box.
    glyph.file = file ? file : primary_;
    glyph.index = file ? file->GlyphIndex(c) : 0;
    Render(&glyph);
    return glyph;
}

void FontFace::Render(Glyph* glyph) {
    FT_Face face = glyph->file->Face();
    if (!SizeFor(glyph->file))
        return;
    FT_Int32 load = antialiased_ ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
    if (FT_Load_Glyph(face, glyph->index, FT_LOAD_DEFAULT | load) != 0)
        return;
    FT_GlyphSlot slot = face->glyph;
    // The advance is in 1/64 pixels and is rounded to the nearest: 616 (9.625) gives 648 >> 6 =
    // 10. It is set before rendering, so a glyph that fails to render still takes its room.
    glyph->advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, antialiased_ ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
        return;
    const FT_Bitmap& bm = slot->bitmap;
    glyph->left = slot->bitmap_left;
    glyph->top = slot->bitmap_top;
    glyph->width = static_cast<int>(bm.width);
    glyph->height = static_cast<int>(bm.rows);
    // Copied out because the next glyph loaded on this face overwrites the slot. Both pixel modes
    // end up as one byte per pixel.
    glyph->coverage.assign(static_cast<size_t>(glyph->width) * glyph->height, 0);
    for (int y = 0; y < glyph->height; ++y) {
        // Rows are pitch bytes apart, which can be more than the width. In mono rows the highest
        // bit is the leftmost pixel, so x = 10 is bit 0x20 of byte 1.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(bm.pitch) * y;
        uint8_t* out = &glyph->coverage[static_cast<size_t>(y) * glyph->width];
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
            for (int x = 0; x < glyph->width; ++x)
                out[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
        } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            std::memcpy(out, row, glyph->width);
        }
    }
}

// Gives one advance per UTF-16 unit. A surrogate pair carries its advance on the second unit and 0
// on the first, so the sum up to the end of any whole character is its right edge.
void FontFace::Advances(std::u16string_view text, std::vector<int>* out) {
    out->assign(text.size(), 0);
    for (size_t i = 0; i < text.size();) {
        size_t start = i;
        char32_t c = NextCodePoint(text, &i);
        (*out)[i - 1] = GlyphFor(c).advance;
        if (i - start == 2)
            (*out)[start] = 0;
    }
}

// Equals the sum of what Advances gives for the same text; no kerning is applied between
// characters.
int FontFace::Width(std::u16string_view text) {
    int width = 0;
    for (size_t i = 0; i < text.size();)
        width += GlyphFor(NextCodePoint(text, &i)).advance;
    return width;
}

} // namespace velmora
