/*
 * Turns a decoded frame into one line of text: the kind's word, then the fields that mean
 * something for that kind, then the frame's bytes in hex. Junk has no fields to show, so the bytes
 * follow its word directly.
 */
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
    case McuShellFrame::Kind::CanAnswer:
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
    if (kind == Kind::CanBus) {
        // F8 7D n+2 2E type length data check sum: the data are bytes 6 .. 6 + length.
        text += " type " + Hex(id) + " data";
        // The first bound keeps the last two bytes, check and sum, out of the data even when the
        // length byte claims more than came. With value 2 in a frame of 10 bytes it prints bytes 6
        // and 7.
        for (size_t i = 6; i + 2 < bytes.size() && i < 6u + value; ++i)
            text += " " + Hex(bytes[i]);
        text += canCheckOk ? " check ok" : " check bad";
        text += canFrameSumOk ? " sum ok" : " sum bad";
    } else if (kind == Kind::CanAnswer) {
        text += " answer " + Hex(value) + (sumOk ? " sum ok" : " sum bad");
    } else if (kind != Kind::Junk)
        text += " id " + Hex(id) + " value " + Hex(value) + (sumOk ? " sum ok" : " sum bad");
    return text + ": " + HexBytes::Format(bytes.data(), bytes.size());
}

} // namespace velmora::sim
