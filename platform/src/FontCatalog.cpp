/*
 * Maps a requested face name to a host family, lets fontconfig pick a file for it and opens that
 * file with FreeType. Each lookup is cached, failures included, so a missing font is searched for
 * once. The public lookups take lock_ and then call MatchFamily and Open, which expect it to be
 * held. The FontFile pointers handed out belong to files_ and stay valid as long as the catalog.
 */
#include "FontCatalog.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "winstring.h"

namespace velmora {

namespace {

// face is compared with a lower-case key, so it must be written in lower case.
struct Alias {
    const char* face;
    const char* family;
};

// The unit's faces, and a few more its programs are known to name.
constexpr Alias kAliases[] = {
    {"tahoma", "DejaVu Sans"},
    {"arial", "DejaVu Sans"},
    {"myriad pro", "DejaVu Sans"},
    {"segoe ui", "DejaVu Sans"},
    {"helveticaneuelt pro 45 lt", "DejaVu Sans"},
    {"helvetica", "DejaVu Sans"},
    {"verdana", "DejaVu Sans"},
    {"ms sans serif", "DejaVu Sans"},
    {"system", "DejaVu Sans"},
    {"courier new", "DejaVu Sans Mono"},
    {"courier", "DejaVu Sans Mono"},
    {"lucida console", "DejaVu Sans Mono"},
    {"times new roman", "DejaVu Serif"},
    {"times", "DejaVu Serif"},
    {"simsun", "WenQuanYi Micro Hei"},
    {"simhei", "WenQuanYi Micro Hei"},
    {"microsoft yahei", "WenQuanYi Micro Hei"},
};

constexpr const char* kCjkFamily = "WenQuanYi Micro Hei";
constexpr const char* kDefaultFamily = "DejaVu Sans";

std::string Lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The font file fontconfig picks for the pattern, which it completes and then destroys.
bool BestMatch(FcPattern* pattern, std::string* path, int* index) {
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* file = nullptr;
    bool found = match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (found) {
        *path = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, index);
    }
    if (match)
        FcPatternDestroy(match);
    return found;
}

} // namespace

FontCatalog& FontCatalog::Get() {
    static FontCatalog* catalog = new FontCatalog(); // lives to the end: fonts may be used by static teardown
    return *catalog;
}

FontCatalog::FontCatalog() {
    if (FT_Init_FreeType(&library_) != 0)
        library_ = nullptr;
    fontconfig_ = FcInit() == FcTrue;
    // Releases the configuration fontconfig parsed, which it would otherwise leave behind.
    if (fontconfig_)
        std::atexit(FcFini);
}

FontCatalog::~FontCatalog() {
    files_.clear();
    if (library_)
        FT_Done_FreeType(library_);
}

// Case and trailing spaces are ignored: "Courier New " becomes the key "courier new" and gives
// "DejaVu Sans Mono". A name without an alias is returned as it was given, for fontconfig to look
// up itself.
std::string FontCatalog::HostFamily(std::u16string_view faceName) {
    std::string name = Utf16ToUtf8(std::u16string(faceName));
    std::string key = Lowered(name);
    while (!key.empty() && key.back() == ' ')
        key.pop_back();
    if (key.empty())
        return kDefaultFamily;
    for (const Alias& a : kAliases)
        if (key == a.face)
            return a.family;
    return name;
}

FontFile* FontCatalog::Match(std::u16string_view faceName, int weight, bool italic) {
    std::lock_guard<std::mutex> g(lock_);
    std::string family = HostFamily(faceName);
    FontFile* file = MatchFamily(family, weight, italic, family == kCjkFamily ? "zh-cn" : nullptr);
    return file ? file : MatchFamily(kDefaultFamily, weight, italic, nullptr);
}

// The list is built on the first call and not changed afterwards, so the returned reference can be
// read after the lock is released. Both families may resolve to the same file when one is not
// installed, hence the duplicate check.
const std::vector<FontFile*>& FontCatalog::Fallbacks() {
    std::lock_guard<std::mutex> g(lock_);
    if (!haveFallbacks_) {
        haveFallbacks_ = true;
        for (auto [family, lang] : {std::pair{kCjkFamily, "zh-cn"}, std::pair{kDefaultFamily, ""}}) {
            FontFile* file = MatchFamily(family, 400, false, *lang ? lang : nullptr);
            if (file && std::find(fallbacks_.begin(), fallbacks_.end(), file) == fallbacks_.end())
                fallbacks_.push_back(file);
        }
    }
    return fallbacks_;
}

FontFile* FontCatalog::MatchFamily(const std::string& family, int weight, bool italic, const char* lang) {
    // lang is not part of the key because it follows from the family: the CJK family is always
    // asked for with "zh-cn", any other with none.
    auto key = std::make_tuple(family, weight, italic);
    auto known = matches_.find(key);
    if (known != matches_.end())
        return known->second;
    FontFile* file = nullptr;
    if (fontconfig_ && library_) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        // Fontconfig has its own weight scale, on which 400 becomes 80 and 700 becomes 200.
        FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        if (lang)
            FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
        std::string path;
        int index = 0;
        if (BestMatch(pattern, &path, &index))
            file = Open(path, index);
    }
    matches_[key] = file;
    return file;
}

FontFile* FontCatalog::ForCharacter(char32_t c) {
    std::lock_guard<std::mutex> g(lock_);
    auto known = byCharacter_.find(c);
    if (known != byCharacter_.end())
        return known->second;
    FontFile* file = nullptr;
    if (fontconfig_ && library_) {
        FcCharSet* set = FcCharSetCreate();
        FcCharSetAddChar(set, c);
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddCharSet(pattern, FC_CHARSET, set);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        std::string path;
        int index = 0;
        if (BestMatch(pattern, &path, &index)) {
            file = Open(path, index);
            // The nearest match may still lack the character, so the glyph is checked before the
            // font is accepted.
            if (file && file->GlyphIndex(c) == 0)
                file = nullptr;
        }
        // The pattern holds its own reference to the set; this drops the one from FcCharSetCreate.
        FcCharSetDestroy(set);
    }
    byCharacter_[c] = file;
    return file;
}

FontFile* FontCatalog::Open(const std::string& path, int index) {
    // The index is part of the key because one collection file can hold several faces.
    auto key = std::make_pair(path, index);
    auto known = files_.find(key);
    if (known != files_.end())
        return known->second.get();
    FT_Face face = nullptr;
    // A bitmap-only font opens without error but cannot be scaled to a requested size, so its face
    // is released and the file is remembered as unusable.
    if (FT_New_Face(library_, path.c_str(), index, &face) != 0 || !FT_IS_SCALABLE(face)) {
        if (face)
            FT_Done_Face(face);
        files_[key] = nullptr;
        return nullptr;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    auto file = std::make_unique<FontFile>(face, path);
    FontFile* raw = file.get();
    files_[key] = std::move(file);
    return raw;
}

} // namespace velmora
