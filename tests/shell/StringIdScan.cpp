/*
 * Finds the calls that take a string id in a tree of C++ sources and works out, from the text
 * alone, which numbers each id can be. The constructor loads the files with comments and literals
 * blanked, sorts them by path and runs Scan, which repeats ScanCalls until the set of id-taking
 * functions stops growing. ScanCalls hands each argument to Resolve, which picks a case by the
 * argument's form and calls itself again through Constant, Table, Returns and StyleField. An empty
 * optional means "cannot be told" and travels up to the use, which is kept as unresolved.
 */
#include "StringIdScan.h"

#include <algorithm>
#include <cctype>
#include <fstream>
// g++ 12 warns of uninitialised members inside its own std::regex (a false alarm, fixed in g++ 13).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#include <sstream>

namespace {

// Stops definitions that refer to each other from recursing for ever. A named constant costs two
// levels, one for Constant and one for its value, so a chain of four constants ending in a number
// still resolves (the number is reached at depth 8) and a chain of five does not.
constexpr int kMaxDepth = 8;

bool IsWordChar(char c) {
    // The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Comments, string and character literals become spaces, so that no comma, bracket or name in them
// counts; line breaks stay, so offsets still give lines.
std::string Blank(const std::string& text) {
    std::string out = text;
    // Characters are overwritten and none is removed, so an offset in the result is the same
    // offset in the file.
    for (size_t i = 0; i < out.size();) {
        if (out.compare(i, 2, "//") == 0) {
            while (i < out.size() && out[i] != '\n')
                out[i++] = ' ';
        } else if (out.compare(i, 2, "/*") == 0) {
            // A block comment that is never closed runs to the end of the text.
            size_t end = out.find("*/", i + 2);
            end = end == std::string::npos ? out.size() : end + 2;
            for (; i < end; ++i)
                if (out[i] != '\n')
                    out[i] = ' ';
        } else if (out[i] == '"' || (out[i] == '\'' && (i == 0 || !IsWordChar(out[i - 1])))) {
            // A ' straight after a word character does not get here, so the separator in 1'000
            // opens no literal. The quotes themselves stay in the text; only what is between them
            // is blanked.
            const char quote = out[i++];
            while (i < out.size() && out[i] != quote && out[i] != '\n') {
                // A backslash takes the next character with it, so \" does not end the literal.
                if (out[i] == '\\' && i + 1 < out.size())
                    out[i++] = ' ';
                out[i++] = ' ';
            }
            // Steps over the closing quote, which would otherwise open a new literal, or over the
            // line break that ended an unclosed one.
            ++i;
        } else {
            ++i;
        }
    }
    return out;
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    // Text of nothing but white space gives an empty string, which callers test for.
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The offset of the bracket matching the one at `at`: forward from an opening one, back from a closing
// one; npos when there is none.
size_t Matching(const std::string& text, size_t at) {
    // The three kinds count alike, so the text must be balanced. Angle brackets do not count.
    auto opens = [](char c) { return c == '(' || c == '[' || c == '{'; };
    auto closes = [](char c) { return c == ')' || c == ']' || c == '}'; };
    const bool forward = opens(text[at]);
    int depth = 0;
    for (size_t i = at; i < text.size(); forward ? ++i : --i) { // back past 0 wraps and ends the walk
        // A bracket of the starting kind goes one deeper, the other kind one back. For "(a(b))"
        // from 0 the depth goes 1, 2, 1, 0 and the result is 5.
        if (opens(text[i]) || closes(text[i]))
            depth += opens(text[i]) == forward ? 1 : -1;
        if (depth == 0)
            return i;
    }
    return std::string::npos;
}

// The first top-level offset of c, npos when none; a ':' of "::" does not count.
size_t TopLevel(const std::string& text, char c, size_t from = 0) {
    // Depth is counted from the starting offset, so that offset must itself lie outside the
    // brackets of the expression.
    int depth = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const char t = text[i];
        if (t == '(' || t == '[' || t == '{')
            ++depth;
        else if (t == ')' || t == ']' || t == '}')
            --depth;
        else if (t == c && depth == 0) {
            // Looks at both neighbours, so neither colon of "a::b" is taken for the one of a
            // choice.
            if (c == ':' && ((i + 1 < text.size() && text[i + 1] == ':') || (i > 0 && text[i - 1] == ':')))
                continue;
            return i;
        }
    }
    return std::string::npos;
}

// Splits at sep outside every bracket.
std::vector<std::string> SplitTopLevel(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Each separator found is at depth 0, so the search can start afresh behind it. "f(a, b), c"
    // gives "f(a, b)" and " c"; the parts are not trimmed.
    for (size_t at = TopLevel(text, sep); at != std::string::npos; at = TopLevel(text, sep, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    // The rest is added even when empty, so the result has at least one part and a trailing comma
    // leaves an empty one.
    parts.push_back(text.substr(start));
    return parts;
}

bool IsName(const std::string& s) {
    // Accepts plain and qualified names such as "ns::kText", but no member access, call or number.
    static const std::regex name(R"(^[A-Za-z_][\w]*(::[A-Za-z_]\w*)*$)");
    return std::regex_match(s, name);
}

std::string LastComponent(const std::string& name) {
    // Definitions are looked up by this last part alone, as a constant inside a namespace is
    // defined without the prefix.
    size_t at = name.rfind("::");
    return at == std::string::npos ? name : name.substr(at + 2);
}

// "int id", "const WCHAR* text": a parameter declared, not an argument passed.
bool IsDeclaration(const std::string& argument) {
    // Needs a type, then a space, * or &, then a name, with an optional default value. "kFirst +
    // i" does not match because + cannot stand between the two. ScanCalls uses this to pass over
    // the declarations of the functions it looks for.
    static const std::regex declared(
        R"(^(const\s+)?[A-Za-z_][\w:]*(\s*[\*&]+\s*|\s+)[A-Za-z_]\w*(\s*=.*)?$)");
    return std::regex_match(argument, declared);
}

size_t LineOf(const std::string& text, size_t offset) {
    // Counts from 1, and is right for the original file because Blank keeps the line breaks.
    return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
}

// The offsets where word stands whole.
std::vector<size_t> FindWord(const std::string& text, const std::string& word) {
    std::vector<size_t> found;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const size_t end = at + word.size();
        // Both neighbours must be non-word characters, so kText is not found inside kTextOf.
        if ((at == 0 || !IsWordChar(text[at - 1])) && (end >= text.size() || !IsWordChar(text[end])))
            found.push_back(at);
    }
    return found;
}

size_t SkipSpace(const std::string& text, size_t at) {
    // Can return text.size(), so callers must check the offset before reading there.
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    return at;
}

// The offset of bracket when it is the next thing from at (spaces skipped), else npos.
size_t BracketAt(const std::string& text, size_t at, char bracket) {
    // Any character will do, not just a bracket: Table and StyleField also ask for '='.
    at = SkipSpace(text, at);
    return at < text.size() && text[at] == bracket ? at : std::string::npos;
}

size_t SkipSpaceBack(const std::string& text, size_t end) {
    // The result is one past the last character that is not a space, ready to be the end of a
    // substr.
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return end;
}

// The identifier that ends just before offset (spaces skipped), and where it starts.
std::string WordBefore(const std::string& text, size_t offset, size_t* start = nullptr) {
    const size_t end = SkipSpaceBack(text, offset);
    size_t begin = end;
    while (begin > 0 && IsWordChar(text[begin - 1]))
        --begin;
    // When no word stands there the result is empty and the start equals its end.
    // EnclosingParameter needs the start to see whether a type comes before the name.
    if (start)
        *start = begin;
    return text.substr(begin, end - begin);
}

// The identifier that starts at offset (spaces skipped); its end in *end.
std::string WordAt(const std::string& text, size_t offset, size_t* end) {
    const size_t begin = SkipSpace(text, offset);
    size_t stop = begin;
    while (stop < text.size() && IsWordChar(text[stop]))
        ++stop;
    *end = stop;
    return text.substr(begin, stop - begin);
}

void Merge(std::set<int>* into, const std::set<int>& from) {
    into->insert(from.begin(), from.end());
}

} // namespace

// Does all the work at once: after construction the uses and takers are complete, and the files
// are no longer needed on disk.
StringIdScan::StringIdScan(const std::filesystem::path& top, const std::vector<std::string>& folders,
                           const std::map<std::string, int>& runs)
    : m_runs(runs) {
    for (const std::string& folder : folders) {
        // A folder that does not exist is passed over without an error.
        if (!std::filesystem::is_directory(top / folder))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            // Only the blanked text is kept, so every later search works on it and can take a
            // bracket or name at face value.
            m_sources.push_back({std::filesystem::relative(entry.path(), top).string(), Blank(text.str())});
        }
    }
    // Directory order is unspecified. Sorting makes the order of uses, and which file wins when a
    // name is defined in several, the same on each run.
    std::sort(m_sources.begin(), m_sources.end(),
              [](const Source& a, const Source& b) { return a.path < b.path; });
    Scan();
}

// Until no new wrapper turns up: a wrapper's callers are uses too.
void StringIdScan::Scan() {
    m_takers = {{"GetResString", 0}};
    size_t known = 0;
    // If Hint calls Res and Res calls GetResString, the first pass finds Res, the second finds
    // Hint and the third finds nothing new and ends the loop.
    while (known != m_takers.size()) {
        known = m_takers.size();
        // Each pass scans everything again, so without this the uses of earlier passes would be
        // listed twice.
        m_uses.clear();
        // A copy, because ScanCalls adds to m_takers while this loop runs.
        const auto takers = m_takers;
        for (const Source& file : m_sources)
            for (const auto& [name, argument] : takers)
                ScanCalls(file, name, argument);
    }
}

// Records a use for each call of name in the file, or, when the argument is the enclosing
// function's own parameter, makes that function a taker instead.
void StringIdScan::ScanCalls(const Source& file, const std::string& name, size_t argument) {
    const std::string& text = file.text;
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        if ((at > 0 && IsWordChar(text[at - 1])) ||
            (at + name.size() < text.size() && IsWordChar(text[at + name.size()])))
            continue;
        // A name with no bracket after it is not a call.
        size_t open = text.find_first_not_of(" \t\r\n", at + name.size());
        if (open == std::string::npos || text[open] != '(')
            continue;
        size_t close = Matching(text, open);
        if (close == std::string::npos)
            continue;
        const std::vector<std::string> args = SplitTopLevel(text.substr(open + 1, close - open - 1), ',');
        // A call with too few arguments cannot be passing an id at this place.
        if (args.size() <= argument)
            continue;
        const std::string expression = Trim(args[argument]);
        if (expression.empty() || IsDeclaration(expression))
            continue;
        if (IsName(expression)) {
            // Only a plain name can be a parameter passed on. An expression built from a parameter
            // goes to Resolve and becomes a use here.
            if (auto parameter = EnclosingParameter(file, at, expression)) {
                // emplace leaves an existing entry as it is, so a function name keeps the first
                // argument index found for it.
                m_takers.emplace(parameter->first, parameter->second); // a wrapper: its callers say the id
                continue;
            }
        }
        Use use{file.path + ":" + std::to_string(LineOf(text, at)), expression, {}, false};
        // A use that cannot be resolved is still recorded, with no ids, so that the caller can
        // report where it stands.
        if (auto ids = Resolve(expression, file, 0)) {
            use.ids = *ids;
            use.resolved = true;
        }
        m_uses.push_back(use);
    }
}

// The order of the cases matters: a choice binds more loosely than +, so it is split first, and
// the patterns for subscripts, fields and calls see only what is left. A result holds every value
// the expression may have.
std::optional<std::set<int>> StringIdScan::Resolve(std::string e, const Source& file, int depth) const {
    if (depth > kMaxDepth)
        return std::nullopt;
    e = Trim(e);
    // Strips the outer brackets only when they belong together: "(a) + (b)" starts and ends with
    // one but stays whole.
    while (e.size() > 1 && e.front() == '(' && Matching(e, 0) == e.size() - 1)
        e = Trim(e.substr(1, e.size() - 2));
    static const std::regex cast(R"(^static_cast<[^<>]*>\s*\((.*)\)$)");
    std::smatch m;
    if (std::regex_match(e, m, cast))
        return Resolve(m[1].str(), file, depth + 1);
    // The condition is dropped and both branches count, so "on ? kA : 57" with kA = 10 gives 10
    // and 57.
    if (size_t ask = TopLevel(e, '?'); ask != std::string::npos) {
        size_t colon = TopLevel(e, ':', ask + 1);
        if (colon == std::string::npos)
            return std::nullopt;
        return ResolveAll({e.substr(ask + 1, colon - ask - 1), e.substr(colon + 1)}, file, depth + 1);
    }
    // Plain decimal digits only. A hexadecimal number or one with a suffix, such as 12u, matches
    // no case and stays unresolved.
    if (!e.empty() &&
        std::all_of(e.begin(), e.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return std::set<int>{std::stoi(e)};
    if (size_t plus = TopLevel(e, '+'); plus != std::string::npos) {
        const std::string base = Trim(e.substr(0, plus));
        // A sum is understood only when its left side names a run. What is added is not read;
        // every offset in the run counts, so kFirst = 30 with a run of 3 gives 30, 31 and 32.
        auto run = m_runs.find(LastComponent(base));
        if (run == m_runs.end())
            return std::nullopt;
        auto first = Resolve(base, file, depth + 1);
        if (!first)
            return std::nullopt;
        std::set<int> ids;
        for (int id : *first)
            for (int i = 0; i < run->second; ++i)
                ids.insert(id + i);
        return ids;
    }
    static const std::regex subscript(R"(^([A-Za-z_][\w:]*)\s*\[.*\]$)");
    // The index is not read: the element could be any, so all of the table's values count.
    if (std::regex_match(e, m, subscript))
        return Table(LastComponent(m[1].str()), file, depth + 1);
    // Only the field's name is used, not the object before it, so the answer covers every style
    // that sets the field.
    static const std::regex field(R"(^.*(\.|->)\s*([A-Za-z_]\w*)$)");
    if (std::regex_match(e, m, field))
        return StyleField(m[2].str(), depth + 1);
    static const std::regex call(R"(^([A-Za-z_][\w:]*)\s*\(.*\)$)");
    if (std::regex_match(e, m, call))
        return Returns(LastComponent(m[1].str()), depth + 1);
    if (IsName(e))
        return Constant(LastComponent(e), file, depth + 1);
    return std::nullopt;
}

// The same file first, then the header of its name, then any file.
namespace {

// Source is a template parameter because StringIdScan::Source is private and cannot be named
// outside the class.
template <typename Source, typename Find>
auto Nearest(const std::vector<Source>& sources, const Source& file, Find find) -> decltype(find(file)) {
    if (auto found = find(file))
        return found;
    // "shell/A.cpp" leads to "shell/A.h". An empty result from find moves the search on, whether
    // the name was absent or its value could not be told.
    const std::string header = file.path.substr(0, file.path.rfind('.')) + ".h";
    for (const Source& s : sources)
        if (s.path == header)
            if (auto found = find(s))
                return found;
    for (const Source& s : sources)
        if (auto found = find(s))
            return found;
    return std::nullopt;
}

} // namespace

// Finds a definition of the form "const ... name = value" and resolves the value.
std::optional<std::set<int>> StringIdScan::Constant(const std::string& name, const Source& file,
                                                    int depth) const {
    return Nearest(m_sources, file, [&](const Source& s) -> std::optional<std::set<int>> {
        for (size_t at : FindWord(s.text, name)) {
            const size_t equals = SkipSpace(s.text, at + name.size());
            // Passes over plain mentions of the name and comparisons with ==.
            if (equals + 1 >= s.text.size() || s.text[equals] != '=' || s.text[equals + 1] == '=')
                continue;
            // A constant's definition says const or constexpr earlier in its statement.
            const size_t mark = s.text.find_last_of(";{}()", at);
            // The statement starts after the last ; brace or round bracket. In "constexpr int
            // kText = 12, kA = 10;" the text before kA still holds constexpr, so the second name
            // counts as a constant as well.
            const size_t from = mark == std::string::npos ? 0 : mark + 1;
            const std::string before = s.text.substr(from, at - from);
            if (FindWord(before, "const").empty() && FindWord(before, "constexpr").empty())
                continue;
            // A comma ends the value too, so kText there gives 12 and not the rest of the line.
            const size_t end = s.text.find_first_of(",;{}", equals + 1);
            if (end == std::string::npos)
                return std::nullopt;
            // Resolved against the file of the definition, so that names in the value are looked
            // up near it first.
            return Resolve(s.text.substr(equals + 1, end - equals - 1), s, depth + 1);
        }
        return std::nullopt;
    });
}

std::optional<std::set<int>> StringIdScan::Table(const std::string& name, const Source& file,
                                                 int depth) const {
    return Nearest(m_sources, file, [&](const Source& s) -> std::optional<std::set<int>> {
        for (size_t at : FindWord(s.text, name)) {
            // Each step passes npos on when the one before failed, so a single check tells whether
            // "name[...] =" was there. A read such as kTableOfTwo[i] fails it and is passed over.
            const size_t open = BracketAt(s.text, at + name.size(), '[');
            const size_t close = open == std::string::npos ? open : Matching(s.text, open);
            const size_t equals = close == std::string::npos ? close : BracketAt(s.text, close + 1, '=');
            if (equals == std::string::npos)
                continue;
            const size_t brace = BracketAt(s.text, equals + 1, '{');
            const size_t end = brace == std::string::npos ? brace : Matching(s.text, brace);
            if (end == std::string::npos)
                return std::nullopt;
            std::vector<std::string> elements;
            // A comma after the last element leaves an empty part, which would otherwise make the
            // table unresolved.
            for (const std::string& element : SplitTopLevel(s.text.substr(brace + 1, end - brace - 1), ','))
                if (!Trim(element).empty())
                    elements.push_back(element);
            return ResolveAll(elements, s, depth + 1);
        }
        return std::nullopt;
    });
}

// The union of what each expression can be; none when one cannot be told.
std::optional<std::set<int>> StringIdScan::ResolveAll(const std::vector<std::string>& expressions,
                                                      const Source& file, int depth) const {
    std::set<int> ids;
    for (const std::string& e : expressions) {
        // One expression that cannot be told spoils the whole result, since a partial set would
        // look like a complete answer.
        auto id = Resolve(e, file, depth);
        if (!id)
            return std::nullopt;
        Merge(&ids, *id);
    }
    return ids;
}

// Every value the function's definition returns.
std::optional<std::set<int>> StringIdScan::Returns(const std::string& function, int depth) const {
    for (const Source& s : m_sources) {
        for (size_t at : FindWord(s.text, function)) {
            const size_t open = BracketAt(s.text, at + function.size(), '(');
            const size_t close = open == std::string::npos ? open : Matching(s.text, open);
            if (close == std::string::npos)
                continue;
            size_t after = SkipSpace(s.text, close + 1);
            if (s.text.compare(after, 5, "const") == 0)
                after += 5;
            // Calls and declarations have no { after the brackets, so only a definition gets past
            // here.
            const size_t body = BracketAt(s.text, after, '{');
            const size_t end = body == std::string::npos ? body : Matching(s.text, body);
            if (end == std::string::npos)
                continue;
            const std::string text = s.text.substr(body, end - body);
            std::vector<std::string> returned;
            for (size_t r : FindWord(text, "return")) {
                const size_t semicolon = text.find(';', r);
                if (semicolon == std::string::npos)
                    return std::nullopt;
                // 6 is the length of "return"; what follows up to the semicolon is the expression.
                returned.push_back(text.substr(r + 6, semicolon - r - 6));
            }
            if (returned.empty())
                return std::nullopt;
            // The first definition with a return statement settles it; later ones of the same name
            // are not read.
            return ResolveAll(returned, s, depth + 1);
        }
    }
    return std::nullopt;
}

// The record types that declare the field, with its place among their members.
std::map<std::string, size_t> StringIdScan::RecordsWith(const std::string& field) const {
    std::map<std::string, size_t> indexOf;
    for (const Source& s : m_sources) {
        for (size_t at : FindWord(s.text, "struct")) {
            size_t nameEnd = 0;
            const std::string type = WordAt(s.text, at + 6, &nameEnd);
            // Requires the { straight after the name, which passes over forward declarations and
            // uses of the type.
            const size_t open = type.empty() ? std::string::npos : BracketAt(s.text, nameEnd, '{');
            if (open == std::string::npos)
                continue;
            const size_t close = Matching(s.text, open);
            if (close == std::string::npos)
                continue;
            size_t index = 0;
            for (std::string member : SplitTopLevel(s.text.substr(open + 1, close - open - 1), ';')) {
                member = Trim(member);
                for (const std::string label : {"public:", "private:", "protected:"})
                    if (member.rfind(label, 0) == 0)
                        member = Trim(member.substr(label.size()));
                // Functions, static members and nested types take no place in a brace initializer,
                // so they must not advance the index.
                if (member.empty() || member.find('(') != std::string::npos ||
                    member.find('{') != std::string::npos || member.rfind("static", 0) == 0 ||
                    member.rfind("using", 0) == 0 || member.rfind("enum", 0) == 0)
                    continue;
                // The member's name: the last word before an array size or an initializer.
                const size_t cut = member.find_first_of("[=");
                // Cutting at [ or = turns "float where[2]" into "where".
                if (WordBefore(member, cut == std::string::npos ? member.size() : cut) == field)
                    indexOf[type] = index;
                // Counts every data member: in a struct with an enum, "float where[2]" and "int
                // idText", the enum is passed over, where is 0 and idText is 1.
                ++index;
            }
        }
    }
    return indexOf;
}

// The field as each brace initializer of a record type that declares it sets it; 0 there means no
// string.
std::optional<std::set<int>> StringIdScan::StyleField(const std::string& field, int depth) const {
    const std::map<std::string, size_t> indexOf = RecordsWith(field);
    if (indexOf.empty())
        return std::nullopt;
    std::set<int> ids;
    for (const auto& [type, index] : indexOf) {
        for (const Source& s : m_sources) {
            for (size_t at : FindWord(s.text, type)) {
                // "Type name = {"
                size_t nameEnd = 0;
                // A parameter such as "const Style& style" has no word straight after the type, so
                // it is not taken for a definition.
                const bool named = !WordAt(s.text, at + type.size(), &nameEnd).empty();
                const size_t equals = named ? BracketAt(s.text, nameEnd, '=') : std::string::npos;
                const size_t open = equals == std::string::npos ? equals : BracketAt(s.text, equals + 1, '{');
                if (open == std::string::npos)
                    continue;
                const size_t close = Matching(s.text, open);
                if (close == std::string::npos)
                    return std::nullopt;
                const auto elements = SplitTopLevel(s.text.substr(open + 1, close - open - 1), ',');
                // An initializer that stops before the field leaves the whole answer unresolved.
                if (elements.size() <= index)
                    return std::nullopt;
                // For {{0.5f, 1.0f}, 80} and index 1 this is 80, because the inner braces are one
                // element.
                auto id = Resolve(elements[index], s, depth + 1);
                if (!id)
                    return std::nullopt;
                id->erase(0);
                Merge(&ids, *id);
            }
        }
    }
    return ids;
}

// Walks out from offset through the blocks around it to the first that is a function's body.
std::optional<std::pair<std::string, size_t>>
StringIdScan::EnclosingParameter(const Source& file, size_t offset, const std::string& name) const {
    static const std::set<std::string> kStatements = {"if", "for", "while", "switch", "catch"};
    const std::string& text = file.text;
    // Works as a stack: a } removes the innermost {, so what is left at the end encloses the
    // offset, outermost first.
    std::vector<size_t> open; // the braces open at offset
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '{')
            open.push_back(i);
        else if (text[i] == '}' && !open.empty())
            open.pop_back();
    }
    for (size_t k = open.size(); k-- > 0;) {
        size_t before = SkipSpaceBack(text, open[k]);
        // Removes the words between the parameter list and the body, last one first, so "const
        // override" goes completely.
        for (const std::string word : {"override", "const", "noexcept"})
            if (before >= word.size() && text.compare(before - word.size(), word.size(), word) == 0)
                before = SkipSpaceBack(text, before - word.size());
        // No ) before the brace means a namespace, a class or an else, so the walk goes on
        // outwards.
        if (before == 0 || text[before - 1] != ')')
            continue;
        const size_t paren = Matching(text, before - 1);
        if (paren == std::string::npos)
            continue;
        const std::string function = WordBefore(text, paren);
        // An if or a loop also has ) before its brace, and a lambda has no name before its
        // brackets; both are passed over.
        if (function.empty() || kStatements.count(function))
            continue;
        const auto params = SplitTopLevel(text.substr(paren + 1, before - 1 - paren - 1), ',');
        for (size_t i = 0; i < params.size(); ++i) {
            const std::string p = Trim(params[i].substr(0, params[i].find('=')));
            size_t start = 0;
            // Something must stand before the name, namely its type. In Hint(int idText, float y),
            // idText matches at index 0.
            if (WordBefore(p, p.size(), &start) == name && start > 0)
                return std::make_pair(function, i);
        }
        // The nearest named function decides; its callers are not looked at here.
        return std::nullopt;
    }
    return std::nullopt;
}
