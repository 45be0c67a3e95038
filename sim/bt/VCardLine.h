// One unfolded vCard line: "item1.TEL;TYPE=CELL,VOICE;CHARSET=UTF-8:+49 30 1234".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::sim {

class VCardLine {
public:
    // False when the line has no ':' (a stray line, such as base64 photo data left unindented).
    bool Parse(std::string_view line);
    // Whether a physical line begins a property of its own: a known vCard name or an X- name (after
    // an optional group), then ';' or ':'. Tells a new line from the rest of a quoted-printable value
    // whose encoder ended it with a soft line break.
    static bool StartsProperty(std::string_view line);

    const std::string& Name() const { return m_name; } // upper case, group removed
    const std::string& RawValue() const { return m_value; }
    bool IsQuotedPrintable() const;
    std::string Charset() const;
    // TYPE values and bare parameters, upper case: "TEL;HOME;TYPE=fax,pref" gives HOME FAX PREF.
    std::vector<std::string> Types() const;
    // The value with quoted-printable undone and converted to UTF-8; escapes are kept.
    std::string DecodedValue() const;

private:
    std::string m_name;
    std::vector<std::string> m_params; // upper case
    std::string m_value;
};

} // namespace velmora::sim
