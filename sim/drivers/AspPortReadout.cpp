/*
 * Turns the chips' contents and the port's counters into lines of text, and picks single sections
 * back out of that text. State writes the heading lines first, then sections that each open with a
 * bracketed name; Section relies on that form and takes a line beginning with '[' as the end of
 * what came before. Describe gives one line for a transfer and shares the hex helpers with State.
 * Nothing is kept between calls.
 */
#include "sim/drivers/AspPortReadout.h"

#include <cstdio>
#include <numeric>
#include <sstream>

namespace velmora::sim {

namespace {

// The digits are a minimum width: 5 with two digits gives 0x05, while a larger value is printed in
// full.
std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// Each byte brings its own leading space, so the text can follow a colon directly. The four
// characters of the buffer just hold the space, two digits and the terminator.
std::string Bytes(const std::vector<uint8_t>& bytes, size_t shown) {
    std::string text;
    char one[4];
    for (size_t i = 0; i < bytes.size() && i < shown; ++i) {
        std::snprintf(one, sizeof one, " %02X", bytes[i]);
        text += one;
    }
    if (bytes.size() > shown)
        text += " ...";
    return text;
}

void AppendAk7738(std::string* out, const Ak7738Chip& chip) {
    // One copy of the contents serves all the loops below, so the sections describe the same
    // moment.
    const Ak7738Chip::Memory memory = chip.Contents();
    *out += "[reg]\n";
    for (const auto& [reg, value] : memory.registers)
        *out += Hex(reg, 4) + " " + Hex(value, 2) + "\n";
    *out += "[param]\n";
    for (const auto& [address, value] : memory.parameters)
        *out += "param " + Hex(address, 4) + " " + Hex(value, 6) + "\n";
    for (const auto& [address, value] : memory.words)
        *out += "word " + Hex(address, 4) + " " + Hex(value, 6) + "\n";
    for (const auto& [address, block] : memory.blocks)
        *out += "block " + Hex(address, 4) + " " + std::to_string(block.size()) + ":" +
                Bytes(block, AspPortReadout::kShownBytes) + "\n";
    *out += "[images]\n";
    for (const auto& [command, image] : memory.images) {
        // The 0u start keeps the sum unsigned, so it wraps instead of overflowing. Bytes FF and 02
        // give 0x00000101; the order of the bytes does not show in it.
        unsigned sum = std::accumulate(image.begin(), image.end(), 0u);
        *out += Hex(command, 2) + " " + std::to_string(image.size()) + " bytes sum " + Hex(sum, 8) + "\n";
    }
}

void AppendFm1388(std::string* out, const Fm1388Chip& chip) {
    *out += "[fm1388]\n";
    *out += "resets " + std::to_string(chip.Resets()) + "\n";
    size_t total = 0;
    const auto bursts = chip.Bursts();
    for (const auto& burst : bursts)
        total += burst.second;
    *out += "bursts " + std::to_string(bursts.size()) + " " + std::to_string(total) + " bytes\n";
    for (const auto& [reg, value] : chip.Registers())
        *out += "reg " + Hex(reg, 2) + " " + Hex(value, 4) + "\n";
    for (const auto& [address, value] : chip.Cells())
        *out += "cell " + Hex(address, 8) + " " + Hex(value, 4) + "\n";
}

} // namespace

std::string AspPortReadout::State(const Port& port, const Ak7738Chip& ak7738, const Fm1388Chip& fm1388) {
    std::string out = "id " + Hex(ak7738.DeviceId(), 2) + "\n";
    out += "opens " + std::to_string(port.opens) + "\n";
    out += "failing " + std::to_string(port.failing) + "\n";
    out += "transfers " + std::to_string(ak7738.TransferCount()) + "\n";
    AppendAk7738(&out, ak7738);
    out += "[errors]\n";
    // The prefixes tell the two sources apart and keep a line from beginning with '[', which
    // Section would take for a heading.
    for (const std::string& e : port.errors)
        out += "port: " + e + "\n";
    for (const std::string& e : ak7738.Errors())
        out += "ak7738: " + e + "\n";
    AppendFm1388(&out, fm1388);
    return out;
}

std::string AspPortReadout::Describe(const DspTransfer& t) {
    std::string line = std::to_string(t.timeMs) + (t.read ? " read " : " write ");
    // Command 0 marks a transfer without header, so dashes stand in for both command and address.
    line += t.command ? Hex(t.command, 2) + " " + Hex(t.address, 4) : std::string("- -");
    return line + " " + std::to_string(t.bytes.size()) + ":" + Bytes(t.bytes, kShownBytes);
}

std::vector<std::string> AspPortReadout::Section(const std::string& state, const std::string& name) {
    std::vector<std::string> lines;
    std::istringstream in(state);
    const std::string heading = "[" + name + "]";
    // An empty name starts inside, which collects the lines before the first bracketed one. A name
    // that is not found gives an empty list.
    bool inside = name.empty();
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '[') {
            // Once inside, any bracketed line ends the search, even a repeat of the same heading.
            if (!inside && line == heading) {
                inside = true;
                continue;
            }
            if (inside)
                break;
        }
        if (inside)
            lines.push_back(line);
    }
    return lines;
}

} // namespace velmora::sim
