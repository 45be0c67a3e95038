// The EasyConnected client's notifications to the shell's hidden window, from command words: message
// 0x7001 with a type and a value, or 0xFF01.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::sim {

struct EasyConnectedNotice {
    uint32_t message = 0;
    uint32_t type = 0;  // wParam
    uint32_t value = 0; // lParam
};

class EasyConnectedClientCodec {
public:
    static constexpr uint32_t kNotify = 0x7001;
    static constexpr uint32_t kQuit = 0xFF01;

    // words: plugin | plugout | start | exit | interactive | interactive-exit | min | focus N | quit |
    // type N [VALUE] (any type, for the shell's refusals). False with *error otherwise.
    static bool Notice(const std::vector<std::string>& words, EasyConnectedNotice* notice,
                       std::string* error);
    // The start arguments' language ("-lan 1033" gives 1033), 0 without one.
    static uint32_t Language(const std::vector<std::string>& arguments);
    static bool Hidden(const std::vector<std::string>& arguments);
};

} // namespace velmora::sim
