/*
 * Puts the simulated MCU under text commands. Plug creates the protocol, gives it to the port and
 * calls Register, which binds the handlers to their command names. A handler checks its words
 * first and answers bad ones with an error before anything is stored or sent; then it reads or
 * changes the MCU, or builds frames and passes them to SendFrames, which writes to the port. The
 * MCU's items are the state that the set, get, item and key commands share.
 */
#include "sim/mcu/McuStateCommands.h"

#include <cstdlib>
#include <memory>

#include "sim/frame/HexBytes.h"
#include "sim/mcu/McuWire.h"

namespace velmora::sim {
namespace {

using Args = std::vector<std::string>;

// Joins the frames into one buffer so that they leave in a single Send, in list order; a key press
// thus goes out as the code with the release right behind it. A failed Send becomes the command's
// error reply.
CommandReply SendFrames(PortEnd& port, const std::vector<std::vector<uint8_t>>& frames) {
    std::vector<uint8_t> all;
    for (const auto& f : frames)
        all.insert(all.end(), f.begin(), f.end());
    std::string error;
    if (!port.Send(all, &error))
        return CommandReply::Error(error);
    return CommandReply::Ok();
}

CommandReply Set(McuProtocol& mcu, const Args& args) {
    uint8_t id = 0, value = 0;
    std::string error;
    if (args.size() != 2)
        return CommandReply::Error("usage: mcu set ITEM VALUE");
    if (!McuStateCommands::ParseByte(args[0], &id, &error) ||
        !McuStateCommands::ParseByte(args[1], &value, &error))
        return CommandReply::Error(error);
    mcu.Set(id, value);
    return CommandReply::Ok();
}

CommandReply Get(McuProtocol& mcu, const Args& args) {
    uint8_t id = 0;
    std::string error;
    if (args.size() != 1)
        return CommandReply::Error("usage: mcu get ITEM");
    if (!McuStateCommands::ParseByte(args[0], &id, &error))
        return CommandReply::Error(error);
    return CommandReply::Ok({std::to_string(mcu.Get(id))});
}

CommandReply Item(PortEnd& port, McuProtocol& mcu, const Args& args) {
    uint8_t id = 0, value = 0;
    std::string error;
    if (args.empty() || args.size() > 2)
        return CommandReply::Error("usage: mcu item ITEM [VALUE]");
    if (!McuStateCommands::ParseByte(args[0], &id, &error))
        return CommandReply::Error(error);
    // Checked before the value is stored, so a refused item keeps what it had.
    if (McuWire::IsLongItem(id))
        return CommandReply::Error("item " + args[0] + " has a frame of its own: use mcu send");
    if (args.size() == 2) {
        if (!McuStateCommands::ParseByte(args[1], &value, &error))
            return CommandReply::Error(error);
        mcu.Set(id, value);
    }
    // The value is read back from the MCU, so the form without VALUE sends what the item holds
    // now.
    return SendFrames(port, {McuWire::Item(id, mcu.Get(id))});
}

// A press is the key's code and then the released code, as the MCU reports a short press.
CommandReply Key(PortEnd& port, McuProtocol& mcu, const Args& args) {
    uint8_t code = 0;
    std::string error;
    if (args.empty() || args.size() > 2 || (args.size() == 2 && args[1] != "down" && args[1] != "up"))
        return CommandReply::Error("usage: mcu key CODE [down|up]");
    if (!McuStateCommands::ParseByte(args[0], &code, &error))
        return CommandReply::Error(error);
    // The released code can't stand for a key: its press would be two identical release frames.
    if (code == McuWire::kKeyReleased)
        return CommandReply::Error("key code 50 means released");
    const std::string how = args.size() == 2 ? args[1] : "press";
    std::vector<std::vector<uint8_t>> frames;
    if (how != "up")
        frames.push_back(McuWire::Item(McuWire::kKeyItem, code));
    if (how != "down")
        frames.push_back(McuWire::Item(McuWire::kKeyItem, McuWire::kKeyReleased));
    // The item is left as the last frame reports it. For "mcu key 20" the frames carry 20 and then
    // the released code, and the item ends as released; only "down" leaves 20 in it.
    mcu.Set(McuWire::kKeyItem, how == "down" ? code : McuWire::kKeyReleased);
    return SendFrames(port, frames);
}

CommandReply Can(PortEnd& port, const Args& args) {
    std::vector<uint8_t> payload;
    std::string error;
    if (args.empty())
        return CommandReply::Error("usage: mcu can HEX...");
    if (!HexBytes::Parse(args, &payload, &error))
        return CommandReply::Error(error);
    if (payload.empty() || payload.size() > 255)
        return CommandReply::Error("a CAN message is 1 to 255 bytes");
    return SendFrames(port, {McuWire::Payload(McuWire::kCanBus, payload)});
}

// A box message of type with its data, wrapped in the MCU's F8 7D frame.
CommandReply CanBoxSend(PortEnd& port, const Args& args) {
    uint8_t type = 0;
    std::vector<uint8_t> data;
    std::string error;
    if (args.empty())
        return CommandReply::Error("usage: mcu canbox send TYPE [HEX...]");
    // TYPE is read as hex even without 0x, so 90 here is 0x90, while ParseByte would take it as
    // decimal. When the error is empty the word did parse, but not to exactly one byte.
    if (!HexBytes::Parse({args[0]}, &data, &error) || data.size() != 1)
        return CommandReply::Error(error.empty() ? "TYPE is one hex byte" : error);
    type = data[0];
    // The buffer is used again for the data; without the clear, a message of TYPE alone would
    // carry its type byte as data.
    data.clear();
    if (args.size() > 1 && !HexBytes::Parse({args.begin() + 1, args.end()}, &data, &error))
        return CommandReply::Error(error);
    // The box message puts four bytes around the data, 2E, type, length and check, so 251 data
    // bytes make 255, the limit "mcu can" keeps too.
    if (data.size() > 251)
        return CommandReply::Error("a CAN-box message holds at most 251 data bytes");
    return SendFrames(port, {McuWire::Payload(McuWire::kCanBus, McuWire::CanBoxMessage(type, data))});
}

CommandReply Frames(McuProtocol& mcu, const Args& args) {
    if (args.size() == 1 && args[0] == "clear") {
        mcu.ClearFrames();
        return CommandReply::Ok();
    }
    const bool times = args.size() == 1 && args[0] == "times";
    if (!args.empty() && !times)
        return CommandReply::Error("usage: mcu frames [clear|times]");
    std::vector<std::string> lines;
    for (const McuShellFrame& f : mcu.Frames())
        lines.push_back(times ? std::to_string(f.timeMs) + " " + f.Describe() : f.Describe());
    return CommandReply::Ok(std::move(lines));
}

} // namespace

CommandReply McuStateCommands::SteerWheel(McuSteerWheel& stw, const Args& args) {
    if (args.size() == 1 && (args[0] == "silent" || args[0] == "answer")) {
        stw.SetAnswering(args[0] == "answer");
        return CommandReply::Ok();
    }
    if (args.size() == 1 && args[0] == "table")
        return CommandReply::Ok(stw.Table());
    uint8_t code = 0, level = 0;
    std::string error;
    if (args.size() != 3 || args[0] != "key")
        return CommandReply::Error("usage: mcu stw key CODE LEVEL | silent | answer | table");
    if (!McuStateCommands::ParseByte(args[1], &code, &error) ||
        !McuStateCommands::ParseByte(args[2], &level, &error))
        return CommandReply::Error(error);
    // Level 255 is accepted and makes the key count as not learned again.
    if (!stw.SetLevel(code, level))
        return CommandReply::Error("a steering-wheel key code is 32..44");
    return CommandReply::Ok();
}

bool McuStateCommands::ParseByte(const std::string& word, uint8_t* value, std::string* error) {
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    const std::string digits = hex ? word.substr(2) : word;
    char* end = nullptr;
    // strtol takes a sign, so "-0" would pass as 0; signed and empty words get -1 instead, and end
    // stays null. Base 10 is given outright, so 010 is ten and not octal eight. 0x2F loses its
    // prefix and is read as 47.
    const long v = digits.empty() || digits[0] == '-' || digits[0] == '+'
                       ? -1
                       : std::strtol(digits.c_str(), &end, hex ? 16 : 10);
    // Characters left over at end refuse words such as 12a, and also a bare 0x, which is too short
    // to count as hex and stops after its 0. A number too large for long comes back as LONG_MAX
    // and fails the upper bound. On failure value is not touched.
    if (v < 0 || v > 255 || !end || *end) {
        *error = "not a number 0..255: " + word;
        return false;
    }
    *value = static_cast<uint8_t>(v);
    return true;
}

McuProtocol& McuStateCommands::Plug(CommandTable& table, PortEnd& port) {
    auto protocol = std::make_unique<McuProtocol>();
    // Taken before the move: the pointer is empty afterwards, but the object keeps its address.
    McuProtocol& mcu = *protocol;
    port.SetProtocol(std::move(protocol));
    Register(table, port, mcu);
    return mcu;
}

// The handlers keep references to port and mcu, so both must live as long as the table can run
// these commands.
void McuStateCommands::Register(CommandTable& table, PortEnd& port, McuProtocol& mcu) {
    table.Add("mcu set", [&mcu](const Args& a) { return Set(mcu, a); });
    table.Add("mcu get", [&mcu](const Args& a) { return Get(mcu, a); });
    table.Add("mcu state", [&port, &mcu](const Args& a) {
        if (!a.empty())
            return CommandReply::Error("usage: mcu state");
        return SendFrames(port, {mcu.StatePackage()});
    });
    table.Add("mcu item", [&port, &mcu](const Args& a) { return Item(port, mcu, a); });
    table.Add("mcu key", [&port, &mcu](const Args& a) { return Key(port, mcu, a); });
    table.Add("mcu can", [&port](const Args& a) { return Can(port, a); });
    table.Add("mcu canbox send", [&port](const Args& a) { return CanBoxSend(port, a); });
    table.Add("mcu canbox ack", [&mcu](const Args& a) {
        if (a.size() != 1 || (a[0] != "on" && a[0] != "off"))
            return CommandReply::Error("usage: mcu canbox ack on|off");
        mcu.SetCanBoxAck(a[0] == "on");
        return CommandReply::Ok();
    });
    table.Add("mcu frames", [&mcu](const Args& a) { return Frames(mcu, a); });
    table.Add("mcu stw", [&mcu](const Args& a) { return SteerWheel(mcu.SteerWheel(), a); });
    table.Add("mcu answer", [&mcu](const Args& a) {
        if (a.size() != 1 || (a[0] != "on" && a[0] != "off"))
            return CommandReply::Error("usage: mcu answer on|off");
        mcu.SetAnswering(a[0] == "on");
        return CommandReply::Ok();
    });
    table.Add("mcu update", [&mcu](const Args& a) {
        using Answer = McuProtocol::UpdateAnswer;
        if (a.size() != 1 || (a[0] != "accept" && a[0] != "refuse" && a[0] != "silent"))
            return CommandReply::Error("usage: mcu update accept|refuse|silent");
        mcu.SetUpdateAnswer(a[0] == "accept"   ? Answer::Accept
                            : a[0] == "refuse" ? Answer::Refuse
                                               : Answer::Silent);
        return CommandReply::Ok();
    });
}

} // namespace velmora::sim
