/*
 * Owns one FreeType face until the destructor hands it to FT_Done_Face, and works out its design
 * sizes once, during construction. The sizes start from the face's general metrics, the OS/2 table
 * then replaces some of them where it is usable, and fallbacks last fill in a width or height that
 * is still not positive.
 */
#include "FontFile.h"

#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <utility>

namespace velmora {

FontFile::FontFile(FT_Face face, std::string path) : face_(face), path_(std::move(path)) {
    ReadDesign();
}

FontFile::~FontFile() {
    FT_Done_Face(face_);
}

std::string FontFile::Family() const {
    return face_->family_name ? face_->family_name : "";
}

void FontFile::ReadDesign() {
    Design& d = design_;
    d.unitsPerEm = face_->units_per_EM ? face_->units_per_EM : 2048;
    d.ascent = face_->ascender;
    d.descent = -face_->descender;
    d.lineGap = std::max(0, face_->height - (face_->ascender - face_->descender));
    d.maxAdvance = face_->max_advance_width;
    d.fixedPitch = FT_IS_FIXED_WIDTH(face_);
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    // FreeType marks an absent OS/2 table with version 0xFFFF, so a non-null pointer alone is not
    // enough.
    if (os2 && os2->version != 0xFFFF) {
        // GDI lays lines out by the Windows ascent and descent, and keeps the rest of the
        // typographic line gap as external leading.
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            d.ascent = os2->usWinAscent;
            d.descent = os2->usWinDescent;
            // With ascender 1500, descender -500 and gap 100 the whole line is 2100; Windows sizes
            // 1600 and 450 take 2050 of it, leaving a gap of 50.
            int hhea = face_->ascender - face_->descender + std::max(0, d.lineGap);
            d.lineGap = std::max(0, hhea - (d.ascent + d.descent));
        }
        d.averageWidth = os2->xAvgCharWidth;
        d.serif = (os2->sFamilyClass >> 8) >= 1 && (os2->sFamilyClass >> 8) <= 7;
    }
    if (d.averageWidth <= 0)
        d.averageWidth = std::max(1, d.maxAdvance / 2);
    if (d.ascent + d.descent <= 0) {
        d.ascent = d.unitsPerEm * 4 / 5;
        d.descent = d.unitsPerEm / 5;
    }
}

} // namespace velmora
