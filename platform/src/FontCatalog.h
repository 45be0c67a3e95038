// The installed fonts behind the face names the unit's programs ask for, found with fontconfig.
// "Tahoma", "Arial", "Segoe UI" ... are DejaVu Sans here, "Courier New" DejaVu Sans Mono and "Times New
// Roman" DejaVu Serif; characters a font lacks come from the CJK font, then DejaVu Sans, then any
// installed font that has them.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "FontFile.h"

namespace velmora {

class FontCatalog {
public:
    static FontCatalog& Get();

    // The family fontconfig is asked for in place of a face name.
    static std::string HostFamily(std::u16string_view faceName);

    // The font for a face name in a weight (100 to 900) and slant; null when no font is installed.
    FontFile* Match(std::u16string_view faceName, int weight, bool italic);
    // The fonts tried, in order, for a character the matched font lacks.
    const std::vector<FontFile*>& Fallbacks();
    // Any installed font with a glyph for c, or null.
    FontFile* ForCharacter(char32_t c);

    FT_Library Library() const { return library_; }

private:
    FontCatalog();
    ~FontCatalog();
    FontFile* MatchFamily(const std::string& family, int weight, bool italic, const char* lang);
    FontFile* Open(const std::string& path, int index);

    std::mutex lock_;
    FT_Library library_ = nullptr;
    bool fontconfig_ = false;
    std::map<std::pair<std::string, int>, std::unique_ptr<FontFile>> files_;
    std::map<std::tuple<std::string, int, bool>, FontFile*> matches_;
    std::map<char32_t, FontFile*> byCharacter_;
    std::vector<FontFile*> fallbacks_;
    bool haveFallbacks_ = false;
};

} // namespace velmora
