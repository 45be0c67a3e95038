// The WebLink client's side of its queues: the JSON reports it writes (each with its NUL), the bad
// messages it writes on demand, and the shell's messages written as record lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora::sim {

class WebLinkClientCodec {
public:
    static constexpr size_t kMaxMessage = 0x4000;

    // {"cmd":"Init","param":{"init":true}} and the like, NUL included; false for another report than
    // init, connect or window.
    static bool Report(const std::string& report, bool value, std::string* bytes);
    // The bad message of a name, as written: "full" (0x4000 bytes without a NUL that parse as nothing
    // within them), "text" (not JSON), "number" (a Connect whose connect is a number), "param" (param a
    // string), "cmd" (an unknown cmd). False for another name.
    static bool Bad(const std::string& name, std::string* bytes);
    // A shell's message: "WindowControl show true|false", "ButtonKey button home", else "other" and
    // its text up to 64 characters (non-printing ones as \xNN); " without NUL" when it has none.
    static std::string Text(const uint8_t* data, size_t size);
};

} // namespace velmora::sim
