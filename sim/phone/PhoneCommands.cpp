/*
 * Turns the words of the "phone" commands into calls on the phones that a PhoneServer holds.
 * Register fills the command table, and its handlers keep a reference to the server, so the server
 * has to outlive the table. Commands on one phone go through AddOnPhone, which finds the phone by
 * its address and hands the remaining words to the handler. A handler that makes the phone say
 * something passes the resulting frames to Sent; others only change the phone's settings or read
 * its state.
 */
#include "sim/phone/PhoneCommands.h"

#include <fstream>
#include <iterator>

#include "sim/frame/HexBytes.h"
#include "velmora/WaveDevices.h"

namespace velmora::sim {

namespace {

// Ok means that the command was understood, not that a stack got anything: it is also the reply
// when frames is empty or no stack is connected.
CommandReply Sent(PhoneServer& server, const SimPhone::Frames& frames) {
    server.Send(frames);
    return CommandReply::Ok();
}

// Takes a whole decimal number up to 4294967295. stoul stops at the first character that is no
// digit and throws when it finds no number, so both the length used and the exceptions count:
// "12x" uses 2 of 3 characters and is refused. value is written on success only.
bool ParseNumber(const std::string& text, uint32_t* value) {
    try {
        size_t used = 0;
        unsigned long v = std::stoul(text, &used, 10);
        if (used != text.size() || v > 0xFFFFFFFFul)
            return false;
        *value = static_cast<uint32_t>(v);
        return true;
    } catch (...) {
        return false;
    }
}

// "pattern" (no samples) or the samples of a sound file; false for a file without any.
bool Samples(const std::string& what, std::vector<uint8_t>* samples) {
    samples->clear();
    if (what == "pattern")
        return true;
    std::ifstream in(what, std::ios::binary);
    std::vector<BYTE> contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    *samples = WaveFile::Samples(contents);
    // To PhoneAudioSource no samples mean the pattern, so a file that yields none has to fail
    // here, or the pattern would play in its place.
    return !samples->empty();
}

// [--speed X]: the phone's clock against the true one, within 0.5 .. 2.
bool ParseSpeed(const std::vector<std::string>& args, double* speed) {
    // args[0] names the sound, so the list has one word, or three with the option. With one word,
    // speed keeps the value the caller gave it.
    if (args.size() == 1)
        return true;
    if (args.size() != 3 || args[1] != "--speed")
        return false;
    try {
        size_t used = 0;
        *speed = std::stod(args[2], &used);
        // The range test also refuses the NaN that stod reads from "nan". speed may already be
        // overwritten when the result is false, so the caller must not use it then.
        return used == args[2].size() && *speed >= 0.5 && *speed <= 2.0;
    } catch (...) {
        return false;
    }
}

bool IsProfile(const std::string& p) {
    return p == "hfp" || p == "a2dp" || p == "avrcp" || p == "pbap" || p == "spp";
}

} // namespace

// minArgs counts the words after the address: a verb with minArgs 1 needs two words in all. Extra
// words are passed on, and it is up to the handler to refuse them. In the handler, rest[0] is the
// first word after the address.
void PhoneCommands::AddOnPhone(CommandTable& table, PhoneServer& server, const std::string& verb,
                               size_t minArgs, PhoneHandler handler) {
    table.Add("phone " + verb, [&server, verb, minArgs, handler](const std::vector<std::string>& args) {
        PhoneAddress address;
        if (args.size() < 1 + minArgs || !SimPhone::ParseAddress(args[0], &address))
            return CommandReply::Error("usage: phone " + verb + " ADDR ...");
        // Looked up at each run and not at registration, since phones come and go with "phone add"
        // and "phone remove".
        SimPhone* phone = server.Find(address);
        if (!phone)
            return CommandReply::Error("no phone " + args[0]);
        return handler(*phone, std::vector<std::string>(args.begin() + 1, args.end()));
    });
}

// Words that are no option form the name, joined by blanks, and options may stand anywhere after
// the address: "My --bonded Phone" gives a bonded phone named "My Phone". Of --pin and --passkey
// the last one given counts.
CommandReply PhoneCommands::AddPhone(PhoneServer& server, const std::vector<std::string>& args) {
    PhoneAddress address;
    if (args.size() < 2 || !SimPhone::ParseAddress(args[0], &address))
        return CommandReply::Error("usage: phone add ADDR NAME [--passkey N|--pin] [--bonded]");
    std::string name;
    // A phone with a passkey pairs by "ssp" and that number, one without by "pin"; SimPhone::Pair
    // makes the choice.
    std::optional<uint32_t> passkey = 123456;
    bool bonded = false;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--bonded") {
            bonded = true;
        } else if (args[i] == "--pin") {
            passkey.reset();
        } else if (args[i] == "--passkey") {
            uint32_t n;
            // The first test keeps args[i + 1] in range when --passkey is the last word.
            if (i + 1 == args.size() || !ParseNumber(args[i + 1], &n))
                return CommandReply::Error("--passkey needs a number");
            passkey = n;
            // Steps over the number, which would otherwise become part of the name.
            ++i;
        } else {
            name += (name.empty() ? "" : " ") + args[i];
        }
    }
    auto phone = std::make_unique<SimPhone>(address, name, passkey);
    if (bonded)
        phone->SetBonded();
    // The server takes the phone over either way: if the address is in use, the new phone is
    // destroyed and the old one stays.
    if (!server.Add(std::move(phone)))
        return CommandReply::Error("a phone " + args[0] + " is already there");
    return CommandReply::Ok();
}

void PhoneCommands::Register(CommandTable& table, PhoneServer& server) {
    table.Add("phone add",
              [&server](const std::vector<std::string>& args) { return AddPhone(server, args); });
    table.Add("phone list", [&server](const std::vector<std::string>&) {
        std::vector<std::string> lines;
        // The phones are in a map, so they are listed in the order of their addresses, not in the
        // order they were added.
        for (const auto& [address, phone] : server.Phones())
            lines.push_back(SimPhone::FormatAddress(address));
        return CommandReply::Ok(lines);
    });
    table.Add("phone remove", [&server](const std::vector<std::string>& args) {
        PhoneAddress address;
        if (args.size() != 1 || !SimPhone::ParseAddress(args[0], &address) || !server.Find(address))
            return CommandReply::Error("usage: phone remove ADDR (of a phone that is there)");
        // Out of range: the stack loses the links it had to it.
        server.Send({PhoneFrame::Text(PhoneFrameKind::Control, address, "link-lost")});
        // Destroys the phone together with its calls and audio sources, so later ticks send
        // nothing for it.
        server.Remove(address);
        return CommandReply::Ok();
    });
    AddOnPhone(table, server, "records", 0, [](SimPhone& phone, const std::vector<std::string>&) {
        return CommandReply::Ok(phone.Records());
    });
    AddOnPhone(table, server, "calls", 0, [](SimPhone& phone, const std::vector<std::string>&) {
        std::vector<std::string> lines;
        // One line per call with id, state and number: "1 6 555" is call 1, active, with the
        // number 555.
        for (const auto& c : phone.Calls())
            lines.push_back(std::to_string(c.id) + " " + std::to_string(c.state) + " " + c.number);
        return CommandReply::Ok(lines);
    });
    AddHandset(table, server);
    AddMedia(table, server);
}

void PhoneCommands::AddHandset(CommandTable& table, PhoneServer& server) {
    AddOnPhone(table, server, "pair", 0,
               [&server](SimPhone& p, const auto&) { return Sent(server, p.Pair()); });
    // Accept and refuse send nothing. The phone uses the setting when the stack's "ssp-reply"
    // arrives, so it has to be made before that.
    AddOnPhone(table, server, "accept", 0, [](SimPhone& p, const auto&) {
        p.SetHandsetAccepts(true);
        return CommandReply::Ok();
    });
    AddOnPhone(table, server, "refuse", 0, [](SimPhone& p, const auto&) {
        p.SetHandsetAccepts(false);
        return CommandReply::Ok();
    });
    for (const char* verb : {"connect", "disconnect", "ignore"}) {
        // A std::string, so that the handler compares text and not pointers, and captured by value
        // because the variable ends with each pass of the loop.
        const std::string v = verb;
        AddOnPhone(table, server, v, 1, [&server, v](SimPhone& p, const std::vector<std::string>& rest) {
            if (!IsProfile(rest[0]))
                return CommandReply::Error("profile: hfp, a2dp, avrcp, pbap or spp");
            // Sends nothing now: a later "connect" from the stack for this profile is recorded but
            // gets no answer.
            if (v == "ignore") {
                p.Ignore(rest[0]);
                return CommandReply::Ok();
            }
            return Sent(server, v == "connect" ? p.Connect(rest[0]) : p.Disconnect(rest[0]));
        });
    }
    AddOnPhone(table, server, "ring", 1,
               [&server](SimPhone& p, const auto& r) { return Sent(server, p.Ring(r[0])); });
    AddOnPhone(table, server, "waiting", 1,
               [&server](SimPhone& p, const auto& r) { return Sent(server, p.Waiting(r[0])); });
    AddOnPhone(table, server, "dial", 1,
               [&server](SimPhone& p, const auto& r) { return Sent(server, p.Dial(r[0])); });
    AddOnPhone(table, server, "answer", 0,
               [&server](SimPhone& p, const auto&) { return Sent(server, p.Answer()); });
    AddOnPhone(table, server, "hangup", 0, [&server](SimPhone& p, const std::vector<std::string>& r) {
        uint32_t id = 0;
        if (!r.empty() && !ParseNumber(r[0], &id))
            return CommandReply::Error("usage: phone hangup ADDR [ID]");
        // Without an ID the phone chooses the call. That differs from ID 0, which no call has, so
        // it would remove none.
        return Sent(server, p.Hangup(r.empty() ? std::nullopt : std::optional<uint32_t>(id)));
    });
    AddOnPhone(table, server, "audio", 1, [&server](SimPhone& p, const std::vector<std::string>& r) {
        // Audio takes a bool, so without this check a mistyped word would count as "phone".
        if (r[0] != "car" && r[0] != "phone")
            return CommandReply::Error("usage: phone audio ADDR car|phone");
        return Sent(server, p.Audio(r[0] == "car"));
    });
    AddOnPhone(table, server, "indicators", 0,
               [&server](SimPhone& p, const auto&) { return Sent(server, p.Indicators()); });
    AddOnPhone(table, server, "spp", 1, [&server](SimPhone& p, const std::vector<std::string>& r) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!HexBytes::Parse(r, &bytes, &error))
            return CommandReply::Error(error);
        return Sent(server, p.Spp(bytes));
    });
}

void PhoneCommands::AddMedia(CommandTable& table, PhoneServer& server) {
    AddOnPhone(table, server, "phonebook", 1, [](SimPhone& p, const std::vector<std::string>& r) {
        p.SetPhonebook(r[0]);
        return CommandReply::Ok();
    });
    AddOnPhone(table, server, "calllog", 2, [](SimPhone& p, const std::vector<std::string>& r) {
        if (r[0] != "1" && r[0] != "2" && r[0] != "3")
            return CommandReply::Error("usage: phone calllog ADDR 1|2|3 FILE");
        // The check above leaves a single digit, so '2' - '0' gives the number 2.
        p.SetCallLog(r[0][0] - '0', r[1]);
        return CommandReply::Ok();
    });
    AddOnPhone(table, server, "pbap-fail", 0, [](SimPhone& p, const auto&) {
        p.FailPbap();
        return CommandReply::Ok();
    });
    AddOnPhone(table, server, "play", 1, [&server](SimPhone& p, const std::vector<std::string>& r) {
        std::vector<uint8_t> samples;
        double speed = 1.0;
        if (!Samples(r[0], &samples) || !ParseSpeed(r, &speed))
            return CommandReply::Error("usage: phone play ADDR pattern|FILE.wav [--speed X]");
        // The start time has to come from the clock that PhoneServer::Tick uses, because the audio
        // due is reckoned between the two.
        return Sent(server, p.Play(std::move(samples), speed, PhoneServer::NowMs()));
    });
    AddOnPhone(table, server, "speak", 1, [](SimPhone& p, const std::vector<std::string>& r) {
        std::vector<uint8_t> samples;
        // The size test refuses --speed here, as speech runs at the true rate.
        if (!Samples(r[0], &samples) || r.size() != 1)
            return CommandReply::Error("usage: phone speak ADDR pattern|FILE.wav");
        // No frames come back: Tick sends the speech while the call audio is in the car.
        p.Speak(std::move(samples), PhoneServer::NowMs());
        return CommandReply::Ok();
    });
    // Stream(false) discards the music source, so the next "phone play" starts from the beginning
    // of its samples.
    AddOnPhone(table, server, "pause", 0,
               [&server](SimPhone& p, const auto&) { return Sent(server, p.Stream(false)); });
    AddOnPhone(table, server, "track", 4, [&server](SimPhone& p, const std::vector<std::string>& r) {
        uint32_t ms;
        if (!ParseNumber(r[3], &ms))
            return CommandReply::Error("usage: phone track ADDR TITLE ARTIST ALBUM MS");
        return Sent(server, p.Track(r[0], r[1], r[2], ms));
    });
    AddOnPhone(table, server, "position", 1, [&server](SimPhone& p, const std::vector<std::string>& r) {
        uint32_t ms;
        if (!ParseNumber(r[0], &ms))
            return CommandReply::Error("usage: phone position ADDR MS");
        return Sent(server, p.Position(ms));
    });
}

} // namespace velmora::sim
