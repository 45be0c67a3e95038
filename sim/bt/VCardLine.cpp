/*
 * Takes an unfolded line apart into an upper-case name, upper-case parameters and a raw value,
 * which the getters then read. Parse has to succeed first: when it finds no colon it returns
 * before touching the members, so they still hold the previous line. StartsProperty stands apart,
 * works on raw text and needs no parsed line.
 */
#include "sim/bt/VCardLine.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "sim/bt/VCardText.h"

namespace velmora::sim {

namespace {

std::string Upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

// Quotes go as well as blanks. TYPE="HOME,CELL" loses its closing quote as a whole parameter and
// its opening one when Types trims the pieces.
std::string Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '"'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '"'))
        text.remove_suffix(1);
    return std::string(text);
}

const char* const kPropertyNames[] = {
    "BEGIN", "END",   "VERSION", "N",      "FN",         "TEL",         "EMAIL",  "ADR",   "LABEL",
    "ORG",   "TITLE", "ROLE",    "NOTE",   "PHOTO",      "LOGO",        "SOUND",  "URL",   "UID",
    "REV",   "BDAY",  "GEO",     "TZ",     "KEY",        "NICKNAME",    "MAILER", "AGENT", "CLASS",
    "NAME",  "IMPP",  "SOURCE",  "PRODID", "CATEGORIES", "SORT-STRING",
};

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
}

} // namespace

bool VCardLine::StartsProperty(std::string_view line) {
    size_t end = 0;
    while (end < line.size() && IsNameChar(line[end]))
        ++end;
    if (end < line.size() && line[end] == '.') { // a group: "item1.TEL"
        line.remove_prefix(end + 1);
        end = 0;
        while (end < line.size() && IsNameChar(line[end]))
            ++end;
    }
    if (end == 0 || end == line.size() || (line[end] != ';' && line[end] != ':'))
        return false;
    // Only listed names count, so the rest of a quoted-printable text such as "Street: 5" is not
    // taken for a new property. "X-" needs at least one more character.
    const std::string name = Upper(line.substr(0, end));
    if (name.size() > 2 && name.rfind("X-", 0) == 0)
        return true;
    return std::any_of(std::begin(kPropertyNames), std::end(kPropertyNames),
                       [&name](const char* known) { return name == known; });
}

bool VCardLine::Parse(std::string_view line) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return false;
    // SplitUnescaped returns at least one part even for empty text, so head[0] exists.
    std::vector<std::string> head = VCardText::SplitUnescaped(line.substr(0, colon), ';');
    std::string_view name = head[0];
    if (size_t dot = name.rfind('.'); dot != std::string_view::npos)
        name.remove_prefix(dot + 1);
    m_name = Upper(Trimmed(name));
    m_params.clear();
    for (size_t i = 1; i < head.size(); ++i)
        m_params.push_back(Upper(Trimmed(head[i])));
    m_value = std::string(line.substr(colon + 1));
    return !m_name.empty();
}

bool VCardLine::IsQuotedPrintable() const {
    return std::any_of(m_params.begin(), m_params.end(), [](const std::string& p) {
        return p == "QUOTED-PRINTABLE" || p == "ENCODING=QUOTED-PRINTABLE";
    });
}

std::string VCardLine::Charset() const {
    for (const auto& p : m_params)
        if (p.rfind("CHARSET=", 0) == 0)
            return Trimmed(std::string_view(p).substr(8));
    return "";
}

std::vector<std::string> VCardLine::Types() const {
    std::vector<std::string> types;
    for (const auto& p : m_params) {
        std::string_view list = p;
        // A bare parameter has no '=' and counts as a type; other assignments, such as CHARSET=,
        // are passed over.
        if (list.rfind("TYPE=", 0) == 0)
            list.remove_prefix(5);
        else if (list.find('=') != std::string_view::npos)
            continue;
        for (const auto& t : VCardText::SplitUnescaped(list, ','))
            types.push_back(Trimmed(t));
    }
    return types;
}

std::string VCardLine::DecodedValue() const {
    // Quoted-printable comes first because it yields bytes in the line's own character set, which
    // ToUtf8 then converts.
    std::string bytes = IsQuotedPrintable() ? VCardText::DecodeQuotedPrintable(m_value) : m_value;
    return VCardText::ToUtf8(bytes, Charset());
}

} // namespace velmora::sim
