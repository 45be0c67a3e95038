// The simulated tuner's RDS commands on the control channel: "radio set KHZ WORDS..." (the station's
// RDS, AirRds's words), "radio ta KHZ on|off" (an announcement begins or ends), "radio fade KHZ LEVEL
// [MS]" (the level ramps), "radio groups KHZ HEX..." (raw ten-byte answers served next on that
// frequency) and "radio delay MS" (the answers held back).
#pragma once

#include "sim/frame/CommandTable.h"
#include "sim/mcu/McuProtocol.h"

namespace velmora::sim {

class TunerRdsCommands {
public:
    static void Register(CommandTable& table, McuProtocol& mcu);

    static CommandReply Set(McuProtocol& mcu, const std::vector<std::string>& args);
    static CommandReply Ta(McuProtocol& mcu, const std::vector<std::string>& args);
    static CommandReply Fade(McuProtocol& mcu, const std::vector<std::string>& args);
    static CommandReply Groups(McuProtocol& mcu, const std::vector<std::string>& args);
    static CommandReply Delay(McuProtocol& mcu, const std::vector<std::string>& args);
};

} // namespace velmora::sim
