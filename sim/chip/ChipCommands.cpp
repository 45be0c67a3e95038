/*
 * Adds the "chip" commands to the table, each a small function that reads the server's chip or pin
 * when it is called and formats the result as reply lines. They hold the server by reference, so
 * it must outlive their use. Only "chip fault" changes anything.
 */
#include "sim/chip/ChipCommands.h"

#include <cstdio>

#include "sim/frame/HexBytes.h"

namespace velmora::sim {
namespace {

constexpr size_t kPinControlsShown = 8;

// Pads to eight digits: 31 becomes "0x0000001F".
std::string Hex(DWORD v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

std::string PinControls(const ChipPowerPin& pin) {
    std::vector<DWORD> codes;
    for (const auto& [code, number] : pin.Controls()) {
        if (number == ChipPowerPin::kPin)
            codes.push_back(code);
    }
    std::string text =
        "pin " + std::to_string(ChipPowerPin::kPin) + " controls " + std::to_string(codes.size());
    if (!codes.empty())
        text += ", last";
    // The count in the text covers all codes for this pin, but only the last eight are listed.
    // With 12 codes the loop starts at 4; with 3 the minimum keeps the start at 0 instead of
    // letting the unsigned subtraction wrap.
    for (size_t i = codes.size() - std::min(codes.size(), kPinControlsShown); i < codes.size(); ++i)
        text += " " + Hex(codes[i]);
    return text;
}

} // namespace

void ChipCommands::Register(CommandTable& table, ChipServer& server) {
    table.Add("chip status", [&server](const std::vector<std::string>&) {
        std::vector<std::string> lines{"port " + std::string(ChipServer::kPort) + " " +
                                       server.Port().SlavePath()};
        for (const std::string& line : server.Chip().Status())
            lines.push_back(line);
        lines.push_back(PinControls(server.Pin()));
        return CommandReply::Ok(lines);
    });
    table.Add("chip keys",
              [&server](const std::vector<std::string>&) { return CommandReply::Ok(server.Chip().Keys()); });
    table.Add("chip frames", [&server](const std::vector<std::string>&) {
        std::vector<std::string> lines;
        for (const SimChip::Frame& f : server.Chip().Frames()) {
            lines.push_back(std::to_string(f.ms) + " " + f.direction + " " +
                            HexBytes::Format(f.bytes.data(), f.bytes.size()) + " | " + f.note);
        }
        return CommandReply::Ok(lines);
    });
    table.Add("chip fault", [&server](const std::vector<std::string>& args) {
        std::string error;
        // A refused fault returns ApplyFault's own text as the error reply.
        if (!server.Chip().ApplyFault(args, &error))
            return CommandReply::Error(error);
        return CommandReply::Ok();
    });
}

} // namespace velmora::sim
