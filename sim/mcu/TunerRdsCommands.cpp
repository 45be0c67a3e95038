/*
 * Turns words from the control channel into changes of the simulated tuner's stations, fed groups
 * and answer delay. Each handler checks its words before it changes anything and otherwise answers
 * with an error. Frequencies arrive in kHz and are passed on in Hz. Register's lambdas hold the
 * McuProtocol by reference, so it must outlive the table's use of them.
 */
#include "sim/mcu/TunerRdsCommands.h"

#include "sim/frame/HexBytes.h"
#include "velmora/Clock.h"

namespace velmora::sim {
namespace {

using Args = std::vector<std::string>;

// Nine digits at most keep stoul within 32 bits, and the digit check refuses the signs and spaces
// that stoul would accept. When only the max check fails, *value has already been written.
bool Number(const std::string& word, uint32_t max, uint32_t* value) {
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *value = static_cast<uint32_t>(std::stoul(word));
    return *value <= max;
}

// The FM station on KHZ, or an error.
AirStation* FmStation(McuProtocol& mcu, const std::string& word, std::string* error) {
    uint32_t khz = 0;
    // The limit of 200000 kHz gives 200,000,000 Hz, which fits in uint32_t.
    AirStation* s = Number(word, 200000, &khz) ? mcu.Tuner().Air().Find(khz * 1000) : nullptr;
    // Band 0 counts as FM here; a station found on another band gets the same error as no station.
    if (!s || s->band != 0) {
        *error = "no FM station on " + word + " kHz";
        return nullptr;
    }
    return s;
}

} // namespace

CommandReply TunerRdsCommands::Set(McuProtocol& mcu, const Args& args) {
    if (args.size() < 2)
        return CommandReply::Error(
            "usage: radio set KHZ pi=.. ps=.. pty=.. rt=.. af=F,F.. tp=0|1 ta=0|1 ver=A|B "
            "errors=RATE");
    std::string error;
    AirStation* s = FmStation(mcu, args[0], &error);
    if (!s)
        return CommandReply::Error(error);
    AirRds rds = s->rds; // all words or none
    for (size_t i = 1; i < args.size(); ++i)
        if (!rds.Apply(args[i], &error))
            return CommandReply::Error(error);
    // Apply worked on a copy, so a bad third word leaves the station as it was even though the
    // second was accepted.
    s->rds = rds;
    return CommandReply::Ok({s->Describe()});
}

CommandReply TunerRdsCommands::Ta(McuProtocol& mcu, const Args& args) {
    if (args.size() != 2 || (args[1] != "on" && args[1] != "off"))
        return CommandReply::Error("usage: radio ta KHZ on|off");
    std::string error;
    AirStation* s = FmStation(mcu, args[0], &error);
    if (!s)
        return CommandReply::Error(error);
    // RDS is switched on for "off" as well: Receives turns down a station whose rds.on is false,
    // and the changed ta flag could not be read from it.
    s->rds.on = true;
    s->rds.ta = args[1] == "on";
    return CommandReply::Ok();
}

CommandReply TunerRdsCommands::Fade(McuProtocol& mcu, const Args& args) {
    uint32_t khz = 0, level = 0, ms = 0;
    if (args.size() < 2 || args.size() > 3 || !Number(args[0], 200000, &khz) ||
        (args.size() == 3 && !Number(args[2], 3600000, &ms)))
        return CommandReply::Error("usage: radio fade KHZ LEVEL [MS]");
    if (!Number(args[1], 100, &level))
        return CommandReply::Error("a level is 0..100: " + args[1]);
    if (!mcu.Tuner().Air().Fade(khz * 1000, static_cast<int>(level), ms, Clock::NowMs()))
        return CommandReply::Error("no station on " + args[0] + " kHz");
    mcu.Tuner().Refresh();
    return CommandReply::Ok();
}

// No station is looked up, because GroupWaits and TakeGroup serve fed groups even on a frequency
// where none is heard.
CommandReply TunerRdsCommands::Groups(McuProtocol& mcu, const Args& args) {
    uint32_t khz = 0;
    if (args.size() < 2 || !Number(args[0], 200000, &khz))
        return CommandReply::Error("usage: radio groups KHZ HEX...");
    std::vector<uint8_t> bytes;
    std::string error;
    if (!HexBytes::Parse(Args(args.begin() + 1, args.end()), &bytes, &error))
        return CommandReply::Error(error);
    // Checked before the first Feed, so 25 bytes queue nothing while 20 bytes queue two groups.
    if (bytes.empty() || bytes.size() % 10)
        return CommandReply::Error("groups are ten bytes each: blocks A-D and the error word");
    for (size_t at = 0; at < bytes.size(); at += 10) {
        RdsEncoder::Answer group{};
        std::copy(bytes.begin() + at, bytes.begin() + at + 10, group.begin());
        mcu.Tuner().Rds().Feed(khz * 1000, group);
    }
    // The count covers the frequency's whole queue, including groups left from earlier commands.
    return CommandReply::Ok({std::to_string(mcu.Tuner().Rds().Fed(khz * 1000)) + " groups waiting"});
}

CommandReply TunerRdsCommands::Delay(McuProtocol& mcu, const Args& args) {
    uint32_t ms = 0;
    if (args.size() != 1 || !Number(args[0], 60000, &ms))
        return CommandReply::Error("usage: radio delay MS");
    mcu.SetAnswerDelay(ms);
    return CommandReply::Ok();
}

void TunerRdsCommands::Register(CommandTable& table, McuProtocol& mcu) {
    table.Add("radio set", [&mcu](const Args& a) { return Set(mcu, a); });
    table.Add("radio ta", [&mcu](const Args& a) { return Ta(mcu, a); });
    table.Add("radio fade", [&mcu](const Args& a) { return Fade(mcu, a); });
    table.Add("radio groups", [&mcu](const Args& a) { return Groups(mcu, a); });
    table.Add("radio delay", [&mcu](const Args& a) { return Delay(mcu, a); });
}

} // namespace velmora::sim
