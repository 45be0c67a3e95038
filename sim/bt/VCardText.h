// The value codings of a vCard line: quoted-printable, a character set to UTF-8, backslash escapes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::sim {

class VCardText {
public:
    // "=41=C3=A9" to bytes; a '=' not followed by two hex digits stands as it is.
    static std::string DecodeQuotedPrintable(std::string_view text);
    // UTF-8 (the default) passes through made valid; GBK, GB2312 and GB18030 and any other set the
    // host converts become UTF-8. Bytes that do not convert become U+FFFD.
    static std::string ToUtf8(std::string_view bytes, std::string_view charset);
    // Invalid sequences become U+FFFD; never a split or overlong sequence, never a surrogate.
    static std::string ValidUtf8(std::string_view bytes);
    // Splits at ';' not escaped by a backslash; the parts keep their escapes.
    static std::vector<std::string> SplitUnescaped(std::string_view text, char separator);
    // "\;" "\," "\:" "\\" to the character, "\n" and "\N" to a line feed.
    static std::string Unescape(std::string_view text);
    // Cut to at most maxBytes without splitting a UTF-8 sequence.
    static std::string CutUtf8(std::string text, size_t maxBytes);
};

} // namespace velmora::sim
