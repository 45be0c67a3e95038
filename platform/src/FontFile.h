// One installed font file opened with FreeType, shared by every size of every GDI font that uses it.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace velmora {

class FontFile {
public:
    // Sizes in font units, as the font designs them (the OS/2 table's Windows metrics where present).
    struct Design {
        int unitsPerEm = 2048;
        int ascent = 0;  // above the baseline
        int descent = 0; // below it, positive
        int lineGap = 0; // extra space the font asks for between lines
        int averageWidth = 0;
        int maxAdvance = 0;
        bool fixedPitch = false;
        bool serif = false;
    };

    // Takes ownership of face.
    FontFile(FT_Face face, std::string path);
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    FT_Face Face() const { return face_; }
    const std::string& Path() const { return path_; }
    std::string Family() const;
    const Design& Metrics() const { return design_; }
    // 0 when the font has no glyph for the character.
    unsigned GlyphIndex(char32_t c) const { return FT_Get_Char_Index(face_, c); }

private:
    void ReadDesign();

    FT_Face face_;
    std::string path_;
    Design design_;
};

} // namespace velmora
