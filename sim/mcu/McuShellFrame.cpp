#include "sim/mcu/McuShellFrame.h"

#include "sim/frame/HexBytes.h"

namespace velmora::sim {
namespace {

const char* KindName(McuShellFrame::Kind kind) {
    switch (kind) {
    case McuShellFrame::Kind::Command:
        return "command";
    case McuShellFrame::Kind::Handshake:
        return "handshake";
    case McuShellFrame::Kind::CanBus:
        return "can";
    case McuShellFrame::Kind::Firmware:
        return "firmware";
    case McuShellFrame::Kind::Junk:
        break;
    }
    return "junk";
}

std::string Hex(uint8_t b) {
    return HexBytes::Format(&b, 1);
}

} // namespace

std::string McuShellFrame::Describe() const {
    std::string text = KindName(kind);
    if (kind != Kind::Junk)
        text += " id " + Hex(id) + " value " + Hex(value) + (sumOk ? " sum ok" : " sum bad");
    return text + ": " + HexBytes::Format(bytes.data(), bytes.size());
}

} // namespace velmora::sim
