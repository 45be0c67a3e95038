/*
 * Turns typed commands into actions of the simulated phone. Each handler checks its arguments
 * first and answers bad ones with a usage error, so nothing is sent for them. Notices then go
 * through Told as link messages, with verbs that CarplayPhone::Dispatch takes apart on the
 * library's side, while plugging, modes, Siri and calls use the phone's own methods. Register is
 * the entry point and calls the two other registering methods itself.
 */
#include "CarplayPhoneCommands.h"

#include <cstdio>
#include <cstdlib>

namespace velmora::sim {

namespace {

// A refusal by the phone's Tell is reported to the user as no phone being plugged in.
CommandReply Told(SimCarplayPhone& phone, CarplayLinkMessage message) {
    return phone.Tell(message) ? CommandReply::Ok() : CommandReply::Error("no CarPlay phone is plugged in");
}

// Base 0 lets the user write 8, 0x08 or octal 010. An overflowing number is clamped by strtoll and
// then fails the range test for the limits used here. *value is written even when the result is
// false, so callers must not use it then.
bool Number(const std::string& word, long long min, long long max, long long* value) {
    char* end = nullptr;
    *value = std::strtoll(word.c_str(), &end, 0);
    return !word.empty() && *end == 0 && *value >= min && *value <= max;
}

// The words of a free text, joined again, as one hex word.
std::string TextWord(const std::vector<std::string>& args) {
    // The arguments Hi and there become "Hi there" and go out as 4869207468657265, since a word on
    // the link cannot hold a space.
    std::string text;
    for (const std::string& a : args)
        text += (text.empty() ? "" : " ") + a;
    return CarplayLinkCodec::HexText(text);
}

// Six bytes written AA:BB:CC:DD:EE:FF.
bool Address(const std::string& word, uint8_t* out) {
    unsigned b[6];
    // Catches anything after the sixth byte: sscanf then returns 7 instead of 6 and the address is
    // refused. Fewer than six bytes give a smaller count.
    char tail = 0;
    if (std::sscanf(word.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5],
                    &tail) != 6)
        return false;
    // Reached only for a complete address, so a refused one leaves the caller's bytes as they
    // were.
    for (int i = 0; i < 6; ++i)
        out[i] = static_cast<uint8_t>(b[i]);
    return true;
}

} // namespace

void CarplayPhoneCommands::Register(CommandTable& table, CarplayPhoneServer& server) {
    // The handlers keep a reference to this phone, so the server must outlive the command table.
    SimCarplayPhone& phone = server.Phone();
    table.Add("carplay plug", [&phone](const std::vector<std::string>&) {
        phone.Plug();
        return CommandReply::Ok();
    });
    table.Add("carplay unplug", [&phone](const std::vector<std::string>&) {
        phone.Unplug();
        return CommandReply::Ok();
    });
    table.Add("carplay phone", [&phone](const std::vector<std::string>& args) {
        if (args.size() == 1 && args[0] == "clear") {
            phone.ClearRecords();
            return CommandReply::Ok();
        }
        if (!args.empty())
            return CommandReply::Error("usage: carplay phone [clear]");
        // The state comes first and the kept records after it, in one reply.
        std::vector<std::string> lines = phone.State();
        lines.insert(lines.end(), phone.Records().begin(), phone.Records().end());
        return CommandReply::Ok(lines);
    });
    table.Add("carplay auth", [&phone](const std::vector<std::string>&) {
        return phone.Authenticate() ? CommandReply::Ok()
                                    : CommandReply::Error("no CarPlay phone is linked to the unit");
    });
    RegisterModes(table, phone);
    RegisterNotices(table, phone);
}

void CarplayPhoneCommands::RegisterModes(CommandTable& table, SimCarplayPhone& phone) {
    table.Add("carplay control", [&phone](const std::vector<std::string>& args) {
        if (args.size() != 1 || (args[0] != "0" && args[0] != "1"))
            return CommandReply::Error("usage: carplay control 0|1");
        return Told(phone, {"control", args});
    });
    table.Add("carplay iap2", [&phone](const std::vector<std::string>& args) {
        if (args.size() != 1 || (args[0] != "0" && args[0] != "1"))
            return CommandReply::Error("usage: carplay iap2 0|1");
        return Told(phone, {"iap2", args});
    });
    table.Add("carplay streams", [&phone](const std::vector<std::string>& args) {
        // Parsed only as a check; the words themselves are passed on as typed.
        if (!CarplayLinkCodec::Ints(args, 3))
            return CommandReply::Error("usage: carplay streams S1 S2 VIDEO");
        return Told(phone, {"streams", args});
    });
    table.Add("carplay mode", [&phone](const std::vector<std::string>& args) {
        long long value = 0;
        // The order counts: SetMode sees the value only after Number has accepted it. The range 0
        // to 2 covers both kinds of mode, so whether 0 or 2 suits the named one is left to
        // SetMode.
        if (args.size() != 2 || !Number(args[1], 0, 2, &value) || !phone.SetMode(args[0], int(value)))
            return CommandReply::Error("usage: carplay mode screen|audio 1|2 | mode nav 0|1");
        return CommandReply::Ok();
    });
    table.Add("carplay siri", [&phone](const std::vector<std::string>& args) {
        if (args.size() != 1 || (args[0] != "start" && args[0] != "stop"))
            return CommandReply::Error("usage: carplay siri start|stop");
        // Siri's result is not looked at, so the reply is Ok whether or not a phone is plugged in;
        // the same goes for Call below.
        phone.Siri(args[0] == "start");
        return CommandReply::Ok();
    });
    table.Add("carplay call", [&phone](const std::vector<std::string>& args) {
        if (args.size() != 1 || (args[0] != "start" && args[0] != "end"))
            return CommandReply::Error("usage: carplay call start|end");
        phone.Call(args[0] == "start");
        return CommandReply::Ok();
    });
}

void CarplayPhoneCommands::RegisterNotices(CommandTable& table, SimCarplayPhone& phone) {
    table.Add("carplay duck", [&phone](const std::vector<std::string>& args) {
        char* end = nullptr;
        // With a wrong number of arguments end stays null, so the count has to be tested before
        // *end is read.
        const double level = args.size() == 1 ? std::strtod(args[0].c_str(), &end) : -1;
        if (args.size() != 1 || *end != 0 || level < 0 || level > 1)
            return CommandReply::Error("usage: carplay duck LEVEL (0 to 1)");
        return Told(phone, {"duck", args});
    });
    table.Add("carplay unduck", [&phone](const std::vector<std::string>&) {
        return Told(phone, {"unduck", {}});
    });
    table.Add("carplay native-ui", [&phone](const std::vector<std::string>&) {
        return Told(phone, {"native-ui", {}});
    });
    table.Add("carplay disable-bt", [&phone](const std::vector<std::string>& args) {
        // Sent when no address is given; an argument replaces all six bytes.
        uint8_t address[6] = {0x02, 0x56, 0x4D, 0x00, 0x00, 0x02};
        if (args.size() > 1 || (args.size() == 1 && !Address(args[0], address)))
            return CommandReply::Error("usage: carplay disable-bt [AA:BB:CC:DD:EE:FF]");
        return Told(phone, {"disable-bt", {CarplayLinkCodec::Hex({address, address + 6})}});
    });
    table.Add("carplay vehicle", [&phone](const std::vector<std::string>& args) {
        // The flags used when the start command names none; they travel as the hex word 08.
        long long flags = 0x08;
        if (args.size() == 1 && args[0] == "stop")
            return Told(phone, {"vehicle-stop", {}});
        // The limit of 255 makes the later cast to one byte lossless.
        if (args.empty() || args[0] != "start" || args.size() > 2 ||
            (args.size() == 2 && !Number(args[1], 0, 255, &flags)))
            return CommandReply::Error("usage: carplay vehicle start [FLAGS] | vehicle stop");
        return Told(phone, {"vehicle-start", {CarplayLinkCodec::Hex({static_cast<uint8_t>(flags)})}});
    });
    table.Add("carplay audio-format", [&phone](const std::vector<std::string>& args) {
        long long format = 0;
        // The first argument becomes part of the verb, giving phone-audio or siri-audio, so no
        // other word may pass. The upper limit is the largest value the receiver's 32-bit parse
        // accepts.
        if (args.size() != 2 || (args[0] != "phone" && args[0] != "siri") ||
            !Number(args[1], 0, 0x7FFFFFFF, &format))
            return CommandReply::Error("usage: carplay audio-format phone|siri N");
        return Told(phone, {args[0] + "-audio", {std::to_string(format)}});
    });
    table.Add("carplay time", [&phone](const std::vector<std::string>& args) {
        char* end = nullptr;
        const unsigned long long seconds = args.size() == 1 ? std::strtoull(args[0].c_str(), &end, 10) : 0;
        // An empty word needs its own test, as strtoull would stop at its NUL and look successful.
        if (args.size() != 1 || args[0].empty() || *end != 0)
            return CommandReply::Error("usage: carplay time SECONDS (since 1970)");
        // The 64-bit count is split into two 32-bit words, the low one first, as the receiver
        // expects: 4294967297 goes out as 1 and 1.
        return Told(phone,
                    {"time", {std::to_string(uint32_t(seconds)), std::to_string(uint32_t(seconds >> 32))}});
    });
    table.Add("carplay call-status", [&phone](const std::vector<std::string>& args) {
        if (!CarplayLinkCodec::Ints(args, 1))
            return CommandReply::Error("usage: carplay call-status N");
        return Told(phone, {"call-status", args});
    });
    table.Add("carplay set-mac", [&phone](const std::vector<std::string>& args) {
        uint8_t mac[6];
        if (args.size() != 1 || !Address(args[0], mac))
            return CommandReply::Error("usage: carplay set-mac AA:BB:CC:DD:EE:FF");
        // Six bytes become one word of twelve hex digits; the library's answer comes back
        // separately as set-mac-result.
        return Told(phone, {"set-mac", {CarplayLinkCodec::Hex({mac, mac + 6})}});
    });
    // The three commands differ only in their verb. The pointer is captured by value and refers to
    // a string literal, so it stays valid after the loop has ended.
    for (const char* verb : {"uuid", "iperf-line", "iperf-result"}) {
        table.Add(std::string("carplay ") + verb, [&phone, verb](const std::vector<std::string>& args) {
            if (args.empty())
                return CommandReply::Error(std::string("usage: carplay ") + verb + " TEXT");
            return Told(phone, {verb, {TextWord(args)}});
        });
    }
}

} // namespace velmora::sim
