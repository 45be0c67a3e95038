/*
 * Handles the JSON messages as plain text, without a parser. Report and Bad build the bytes to
 * write, while Text compares a received message with a table of exact texts and falls back to an
 * escaped "other" line.
 */
#include "WebLinkClientCodec.h"

#include <cstdio>
#include <cstring>

namespace velmora::sim {
namespace {

// The value goes in without quotes, so the caller picks its JSON type: true is a boolean, 1 a
// number. The NUL is added as a one-character string because a "\0" literal would append nothing.
std::string Message(const std::string& cmd, const std::string& member, const std::string& value) {
    return "{\"cmd\":\"" + cmd + "\",\"param\":{\"" + member + "\":" + value + "}}" + std::string(1, '\0');
}

struct Known {
    const char* text;
    const char* line;
};

// The shell writes its members in this order and without white space.
const Known kShellMessages[] = {
    {"{\"cmd\":\"WindowControl\",\"param\":{\"show\":true}}", "WindowControl show true"},
    {"{\"cmd\":\"WindowControl\",\"param\":{\"show\":false}}", "WindowControl show false"},
    {"{\"cmd\":\"ButtonKey\",\"param\":{\"button\":\"home\"}}", "ButtonKey button home"},
};

// The limit counts input bytes, so 64 unprintable ones give 256 characters. A backslash is escaped
// too, which keeps "\x" in the result unambiguous.
std::string Printable(const uint8_t* data, size_t size) {
    std::string text;
    for (size_t i = 0; i < size && i < 64; ++i) {
        if (data[i] >= 0x20 && data[i] < 0x7F && data[i] != '\\') {
            text += static_cast<char>(data[i]);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", data[i]);
            text += hex;
        }
    }
    return text;
}

} // namespace

bool WebLinkClientCodec::Report(const std::string& report, bool value, std::string* bytes) {
    const std::string v = value ? "true" : "false";
    if (report == "init")
        *bytes = Message("Init", "init", v);
    else if (report == "connect")
        *bytes = Message("Connect", "connect", v);
    else if (report == "window")
        *bytes = Message("WindowStatus", "show", v);
    else
        return false;
    return true;
}

// "text" takes 8 bytes of a seven-letter literal to include its NUL. An unknown name leaves *bytes
// untouched.
bool WebLinkClientCodec::Bad(const std::string& name, std::string* bytes) {
    if (name == "full") {
        // A Connect whose padding string never closes: parsed past its end, it could read on into
        // whatever follows the buffer.
        std::string text = "{\"cmd\":\"Connect\",\"param\":{\"connect\":true},\"pad\":\"";
        // Exactly kMaxMessage bytes is the most the queue accepts, so the write still fits with no
        // room for a NUL.
        text.resize(kMaxMessage, 'x');
        *bytes = text;
    } else if (name == "text") {
        *bytes = std::string("connect", 8);
    } else if (name == "number") {
        *bytes = Message("Connect", "connect", "1");
    } else if (name == "param") {
        *bytes = "{\"cmd\":\"Connect\",\"param\":\"connect\"}" + std::string(1, '\0');
    } else if (name == "cmd") {
        *bytes = Message("Unplug", "connect", "true");
    } else {
        return false;
    }
    return true;
}

std::string WebLinkClientCodec::Text(const uint8_t* data, size_t size) {
    if (!data)
        size = 0;
    // Empty or null input skips the search and ends as "other " followed by " without NUL".
    const void* nul = size ? std::memchr(data, 0, size) : nullptr;
    const size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : size;
    // The NUL must also be the last byte: the 45-character ButtonKey text matches at size 46, but
    // at 47 it becomes "other".
    for (const Known& known : kShellMessages)
        if (nul && length == std::strlen(known.text) && std::memcmp(data, known.text, length) == 0 &&
            length + 1 == size)
            return known.line;
    return "other " + Printable(data, length) + (nul ? "" : " without NUL");
}

} // namespace velmora::sim
