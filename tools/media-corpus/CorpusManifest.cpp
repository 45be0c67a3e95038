/*
 * Converts corpus entries to and from a tab-separated text. One table of columns drives both
 * directions: each column has a name, a getter that gives a cell's text and a setter that reads it
 * back, so a field added to the table is written and parsed alike. Writing escapes each cell after
 * its getter, and parsing splits the line before unescaping, so a tab inside a text never looks
 * like a column break. Parsing follows the names in the file's own header, not the table's order.
 */
#include "CorpusManifest.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace mediacorpus {

namespace {

constexpr char kFirstLine[] = "# media-corpus 1";

// The backslash must be escaped too, or a text holding a real backslash followed by "t" would come
// back as a tab.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept. Elsewhere an unknown
        // escape gives its second character, so "\x" becomes "x" and "\\" becomes one backslash.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char c = text[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
    }
    return out;
}

std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    // An empty text gives no parts rather than one empty part, so an empty list cell reads back as
    // an empty list.
    if (text.empty())
        return parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by))
        parts.push_back(part);
    // getline reports no empty part after a final separator, so it is added here: "a,b," gives
    // "a", "b" and "". Without it a row whose last cell is empty would come out one cell short.
    if (text.back() == by)
        parts.emplace_back();
    return parts;
}

// Callers name T explicitly, because a lambda does not let the compiler deduce it through
// std::function.
template <typename T>
std::string Join(const std::vector<T>& items, const std::function<std::string(const T&)>& f) {
    std::string out;
    for (const T& item : items)
        out += (out.empty() ? "" : ",") + f(item);
    return out;
}

// A decimal number, out-of-range values held at int's ends and anything else 0.
int ToInt(const std::string& text) {
    // strtoll stops at its own limits and the clamp then narrows to int, so 99999999999 becomes
    // 2147483647 instead of wrapping.
    long long n = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

std::string Hex(uint32_t colour) {
    // The mask keeps six digits at most, which with the terminator take 7 of the 8 bytes. Blue,
    // 0x0000FF, keeps its leading zeroes as "0000FF".
    char text[8];
    std::snprintf(text, sizeof text, "%06X", colour & 0xFFFFFF);
    return text;
}

// One cell of a row, both ways. The getter returns plain text and the setter receives plain text;
// escaping belongs to the callers.
struct Column {
    const char* name;
    std::function<std::string(const CorpusEntry&)> get;
    std::function<void(CorpusEntry*, const std::string&)> set;
};

// The pointer to member is captured by value, so one pair of lambdas serves whichever text field
// is named.
Column TextColumn(const char* name, std::string CorpusEntry::*field) {
    return {name, [field](const CorpusEntry& e) { return e.*field; },
            [field](CorpusEntry* e, const std::string& v) { e->*field = v; }};
}

Column NumberColumn(const char* name, int CorpusEntry::*field) {
    return {name, [field](const CorpusEntry& e) { return std::to_string(e.*field); },
            [field](CorpusEntry* e, const std::string& v) { e->*field = ToInt(v); }};
}

const std::vector<Column>& Columns() {
    // The table is built once and lives on, so its elements' addresses stay valid: Text compares
    // them to find the first column and Parse keeps pointers to them. The order here is the order
    // written.
    static const std::vector<Column> columns = {
        TextColumn("path", &CorpusEntry::path),
        TextColumn("kind", &CorpusEntry::kind),
        TextColumn("engine", &CorpusEntry::engine),
        TextColumn("shell", &CorpusEntry::shell),
        {"tones",
         [](const CorpusEntry& e) {
             return Join<int>(e.tones, [](const int& hz) { return std::to_string(hz); });
         },
         [](CorpusEntry* e, const std::string& v) {
             // Values are appended, which is right because Parse sets a freshly made entry whose
             // list is empty.
             for (const std::string& hz : Split(v, ','))
                 e->tones.push_back(ToInt(hz));
         }},
        {"colours", [](const CorpusEntry& e) { return Join<uint32_t>(e.colours, Hex); },
         [](CorpusEntry* e, const std::string& v) {
             for (const std::string& c : Split(v, ','))
                 e->colours.push_back(static_cast<uint32_t>(std::strtoul(c.c_str(), nullptr, 16)));
         }},
        NumberColumn("width", &CorpusEntry::width),
        NumberColumn("height", &CorpusEntry::height),
        NumberColumn("ms", &CorpusEntry::ms),
        TextColumn("title", &CorpusEntry::title),
        TextColumn("artist", &CorpusEntry::artist),
        TextColumn("album", &CorpusEntry::album),
        TextColumn("image", &CorpusEntry::image),
        TextColumn("trailer", &CorpusEntry::trailer),
        TextColumn("trailer-title", &CorpusEntry::trailerTitle),
        TextColumn("trailer-artist", &CorpusEntry::trailerArtist),
        TextColumn("trailer-album", &CorpusEntry::trailerAlbum),
        {"needs",
         [](const CorpusEntry& e) {
             return Join<std::string>(e.needs, [](const std::string& s) { return s; });
         },
         [](CorpusEntry* e, const std::string& v) { e->needs = Split(v, ','); }},
        TextColumn("note", &CorpusEntry::note),
    };
    return columns;
}

} // namespace

std::string CorpusManifest::Text(const std::vector<CorpusEntry>& entries) {
    // The first name follows "#" with a space and the rest follow tabs, giving "# path", tab,
    // "kind" and so on.
    std::string text = std::string(kFirstLine) + "\n#";
    for (const Column& c : Columns())
        text += std::string(&c == &Columns().front() ? " " : "\t") + c.name;
    text += "\n";
    for (const CorpusEntry& e : entries) {
        for (const Column& c : Columns())
            text += (&c == &Columns().front() ? "" : "\t") + Escape(c.get(e));
        text += "\n";
    }
    return text;
}

std::optional<std::vector<CorpusEntry>> CorpusManifest::Parse(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    // Both header lines are required, and the second must begin with "# "; a text that lacks
    // either is no manifest.
    if (!std::getline(in, line) || line != kFirstLine || !std::getline(in, line) || line.rfind("# ", 0) != 0)
        return std::nullopt;
    std::map<std::string, const Column*> byName;
    for (const Column& c : Columns())
        byName[c.name] = &c;
    std::vector<const Column*> order;
    // substr(2) drops the "# ", so the first name is "path" and not "# path".
    for (const std::string& name : Split(line.substr(2), '\t')) {
        auto it = byName.find(name);
        order.push_back(it == byName.end() ? nullptr : it->second); // a newer column: passed over
    }
    std::vector<CorpusEntry> entries;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        std::vector<std::string> cells = Split(line, '\t');
        CorpusEntry e;
        // A short row leaves the remaining fields at their defaults, such as "none" for the
        // trailer, and cells beyond the header's names are ignored.
        for (size_t i = 0; i < cells.size() && i < order.size(); ++i) {
            if (order[i])
                order[i]->set(&e, Unescape(cells[i]));
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

bool CorpusManifest::Write(const std::string& folder, const std::vector<CorpusEntry>& entries) {
    std::ofstream out(folder + "/" + kFileName, std::ios::binary | std::ios::trunc);
    out << Text(entries);
    return static_cast<bool>(out);
}

std::optional<std::vector<CorpusEntry>> CorpusManifest::Read(const std::string& folder) {
    std::ifstream in(folder + "/" + kFileName, std::ios::binary);
    // A file that cannot be opened gives the same empty result as one that is not a manifest.
    if (!in)
        return std::nullopt;
    std::stringstream text;
    // An empty file adds nothing to the stream, and Parse then refuses the empty text at its first
    // getline.
    text << in.rdbuf();
    return Parse(text.str());
}

} // namespace mediacorpus
