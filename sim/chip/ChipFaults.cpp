/*
 * Parses the words of a fault command into the fault settings and writes the settings back as
 * text. Faults add up over successive commands until "none" clears them, and a zero position or
 * count means that fault is off. Apply and Describe share the same names, so a new fault needs
 * adding to both.
 */
#include "sim/chip/ChipFaults.h"

#include <cstdlib>
#include <map>

namespace velmora::sim {
namespace {

// Base 0 lets strtol read "0x10" as 16 and "010" as 8. Empty text, trailing characters and values
// outside 0 to 65535 fail and leave *out untouched.
bool Number(const std::string& text, int* out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 0);
    if (*end || v < 0 || v > 65535)
        return false;
    *out = static_cast<int>(v);
    return true;
}

} // namespace

// Words that match no form set the usage text, return false and leave the settings as they were;
// error must not be null.
bool ChipFaults::Apply(const std::vector<std::string>& w, std::string* error) {
    const std::string usage =
        "usage: chip fault none|silent|chatter|noack|header N|crc N|parity N|seq N|ack N|"
        "late N MS|status N CODE|sync N|dupacks COUNT";
    if (w.empty()) {
        *error = usage;
        return false;
    }
    const std::string& kind = w[0];
    if (w.size() == 1) {
        if (kind == "none")
            *this = ChipFaults{};
        else if (kind == "silent")
            silent = true;
        else if (kind == "chatter")
            chatter = true;
        else if (kind == "noack")
            noAck = true;
        else {
            *error = usage;
            return false;
        }
        return true;
    }
    // Maps each name to the field it sets, so "crc 3" puts 3 in crcAt, replacing any earlier
    // value. Zero is refused because it stands for off.
    const std::map<std::string, int*> counted{
        {"header", &headerAt}, {"crc", &crcAt},   {"parity", &parityAt}, {"seq", &seqAt},
        {"ack", &ackDropAt},   {"sync", &syncAt}, {"dupacks", &dupAcks}};
    int n = 0, second = 0;
    if (auto it = counted.find(kind); it != counted.end() && w.size() == 2 && Number(w[1], &n) && n > 0) {
        *it->second = n;
        return true;
    }
    // "late 2 500" sets lateAt to 2 and lateMs to 500. Only the position must be above zero; the
    // delay or code may be 0.
    if ((kind == "late" || kind == "status") && w.size() == 3 && Number(w[1], &n) && n > 0 &&
        Number(w[2], &second)) {
        (kind == "late" ? lateAt : statusAt) = n;
        (kind == "late" ? lateMs : statusCode) = second;
        return true;
    }
    *error = usage;
    return false;
}

// Joins the active faults with spaces in a fixed order, whatever order they were set in, for
// example "silent crc 3 late 2 500".
std::string ChipFaults::Describe() const {
    std::string text;
    auto add = [&](const std::string& s) { text += (text.empty() ? "" : " ") + s; };
    if (silent)
        add("silent");
    if (chatter)
        add("chatter");
    if (noAck)
        add("noack");
    const std::pair<const char*, int> counted[] = {
        {"header", headerAt}, {"crc", crcAt},   {"parity", parityAt}, {"seq", seqAt},
        {"ack", ackDropAt},   {"sync", syncAt}, {"dupacks", dupAcks}};
    for (const auto& [name, n] : counted) {
        if (n)
            add(std::string(name) + " " + std::to_string(n));
    }
    if (lateAt)
        add("late " + std::to_string(lateAt) + " " + std::to_string(lateMs));
    if (statusAt)
        add("status " + std::to_string(statusAt) + " " + std::to_string(statusCode));
    return text.empty() ? "none" : text;
}

} // namespace velmora::sim
