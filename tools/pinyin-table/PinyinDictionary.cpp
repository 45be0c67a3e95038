/*
 * Turns dictionary text into a list of entries. Parse skips the header, splits each body line at
 * tabs and its syllables at blanks, and has DecodeUtf8 convert the text; a line that fails a step
 * is dropped and reading goes on with the next.
 */
#include "PinyinDictionary.h"

#include <cstdlib>
#include <sstream>

namespace {

// Runs of blanks count as one separator, but empty tab fields are kept so that later fields hold
// their places: "a", TAB, TAB, "5" gives "a", "", "5".
std::vector<std::string> SplitFields(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator)) {
        if (separator != ' ' || !field.empty())
            fields.push_back(field);
    }
    return fields;
}

// Widen in PinyinTableText.cpp makes capitals by arithmetic that holds only for a to z.
bool IsSyllable(const std::string& s) {
    if (s.empty())
        return false;
    for (char c : s) {
        if (c < 'a' || c > 'z')
            return false;
    }
    return true;
}

} // namespace

bool PinyinDictionary::DecodeUtf8(const std::string& bytes, std::u16string* out) {
    out->clear();
    for (size_t i = 0; i < bytes.size();) {
        auto b0 = static_cast<unsigned char>(bytes[i]);
        // The bytes E7 88 B8 give extra 2, then the bits 7, 8 and 38 hex, hence U+7238. A
        // four-byte lead gives -1 and fails.
        int extra = b0 < 0x80 ? 0 : (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : -1;
        if (extra < 0 || i + extra >= bytes.size())
            return false;
        unsigned cp = extra == 0 ? b0 : extra == 1 ? (b0 & 0x1F) : (b0 & 0x0F);
        for (int k = 1; k <= extra; ++k) {
            auto b = static_cast<unsigned char>(bytes[i + k]);
            if ((b & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        // With surrogates refused, one unit is one character, which the tables count on.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            return false;
        out->push_back(static_cast<char16_t>(cp));
        i += extra + 1;
    }
    return true;
}

std::vector<DictEntry> PinyinDictionary::Parse(std::istream& in) {
    std::vector<DictEntry> entries;
    std::string line;
    bool inBody = false;
    while (std::getline(in, line)) {
        // Must come first: with the CR left on, the "..." line would not match.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!inBody) {
            inBody = line == "...";
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields = SplitFields(line, '\t');
        if (fields.size() < 2)
            continue;
        DictEntry entry;
        if (!DecodeUtf8(fields[0], &entry.text) || entry.text.empty())
            continue;
        entry.syllables = SplitFields(fields[1], ' ');
        bool valid = !entry.syllables.empty();
        for (const std::string& s : entry.syllables)
            valid = valid && IsSyllable(s);
        if (!valid)
            continue;
        // A missing or non-numeric weight counts as 0.
        entry.weight = fields.size() > 2 ? std::strtol(fields[2].c_str(), nullptr, 10) : 0;
        entries.push_back(std::move(entry));
    }
    return entries;
}
