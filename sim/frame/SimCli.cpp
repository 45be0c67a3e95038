/*
 * Turns one command line into work for either the simulator or the shell, and the result into an
 * exit code. Run picks the route by the first word: touches, pointer events, LED readouts, driver
 * readouts and coprocessor faults have handlers of their own, and what remains is joined into one
 * line for the simulator's control socket. Touches combine two channels, a record through the
 * touch driver and a text line to the shell's socket. Socket traffic goes through Send, which
 * prints the replies and maps failures to codes. Handlers that use the drivers in this process set
 * Config().root first, since the drivers find their shared objects through it.
 */
#include "sim/frame/SimCli.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>
#include <utility>

#include "sim/drivers/LedDriver.h"
#include "sim/drivers/TouchDriver.h"
#include "sim/frame/CommandWords.h"
#include "sim/frame/DriverReadouts.h"
#include "sim/frame/LineClient.h"
#include "sim/frame/SimPaths.h"
#include "sim/ipod/CoprocessorSetup.h"
#include "sim/mcu/McuStateCommands.h"
#include "sim/mcu/McuSteerWheel.h"
#include "sim/mcu/SteerWheelSetup.h"
#include "velmora/PlatformConfig.h"

namespace velmora::sim {
namespace {

// Accepts a decimal number from -99999 to 99999 with nothing after it: "12a" stops strtol at the a
// and is refused. The range lets later atoi calls and the products in Swipe fit an int.
bool IsInteger(const std::string& s) {
    if (s.empty())
        return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    return *end == 0 && v > -100000 && v < 100000;
}

// A finger rests this long in a tap, so that the shell has taken the down record before the up
// record replaces it.
constexpr auto kTapHold = std::chrono::milliseconds(50);

// The action of a line "touch|pointer ACTION X Y".
TouchDriver::Action ActionOf(const std::string& line) {
    // The spaces on both sides make this match the action word alone. Whatever is neither down nor
    // move counts as up, so the line must come from PointerLines or Swipe, which build only these
    // three.
    if (line.find(" down ") != std::string::npos)
        return TouchDriver::Action::Down;
    if (line.find(" move ") != std::string::npos)
        return TouchDriver::Action::Move;
    return TouchDriver::Action::Up;
}

// Returns false so that PointerLines can print the usage and fail in one statement.
bool PointerUsage(const std::string& command, std::ostream& err) {
    err << "velmora-sim: usage: " << command << " down|move|up|tap X Y\n";
    return false;
}

} // namespace

// Returns 2, the usage exit code, so that Run can return the call itself.
int SimCli::Usage(std::ostream& err) {
    err << "usage: velmora-sim ROOT COMMAND...\n"
           "  status                     what the simulator is doing\n"
           "  mcu send HEX...            bytes from the MCU to the shell\n"
           "  mcu received               the bytes the shell sent the MCU, one burst a line\n"
           "  mcu clear                  forget them\n"
           "  mcu frames [clear|times]   the frames the shell sent, decoded (times: each with its\n"
           "                             arrival in ms)\n"
           "  mcu answer on|off          whether the MCU answers the handshake\n"
           "  mcu set ITEM VALUE         set a state item (0..255, decimal or 0x..)\n"
           "  mcu get ITEM               read a state item\n"
           "  mcu state                  send the full state package\n"
           "  mcu item ITEM [VALUE]      send one item (setting it first)\n"
           "  mcu key CODE [down|up]     send a key press, or only its down or up\n"
           "  mcu can HEX...             send raw bytes in a CAN pass-through frame\n"
           "  mcu canbox send TYPE [HEX...] send a CAN-box message (2E, type, length, data, check)\n"
           "  mcu canbox ack on|off      whether the box answers each message of the shell with FF\n"
           "  radio status | stations    the simulated tuner's state; the stations on the air\n"
           "  radio add fm|am KHZ LEVEL [stereo|mono] [regions=0,1...]  a station on the air\n"
           "  radio remove KHZ | level KHZ LEVEL   take one off the air; change its level (0..100)\n"
           "  radio tune KHZ             tune with the unit's own knob\n"
           "  radio load FILE | log [clear]   an air file (absolute path); the tuner's actions\n"
           "  quit                       stop the simulator\n"
           "  touch down|move|up|tap X Y [CHANNEL]  a touch from the touch driver (and, on the screen's\n"
           "                             channel 1, its pointer event); 2..4: a key strip's, raw\n"
           "  touch down|move|up|tap X Y X2 Y2  the same with a second finger at (X2, Y2) on the screen\n"
           "  touch swipe X1 Y1 X2 Y2 [MS] a finger drawn from one point to the other in MS (200)\n"
           "  pointer down|move|up|tap X Y a pointer event alone, as the mouse gives\n"
           "  led                        the colours of the 12 LEDs and the mode\n"
           "  led log [clear]            the LED driver's controls in order, with their times\n"
           "  gps fix LAT LON [KMH]      the receiver (COM7) has a fix there, at that speed\n"
           "  gps nofix | gps off | gps on   no fix; no sentences at all; sentences again\n"
           "  gps time [ISO-UTC]         the receiver's clock (YYYY-MM-DDTHH:MM:SS[.mmm]Z; none: now)\n"
           "  gps send LINE              one NMEA line at once (its checksum added when missing)\n"
           "  gps status                 the port and the sentences of this second\n"
           "  rearview CODE              the rear-view driver's report (hex: 1111, 2222, 3333, 4444)\n"
           "  reverse on|off [driver|mcu] the gear by the driver's report, MCU item 7, or both\n"
           "  event wait NAME [MS]       print a named event's data once the shell sets it\n"
           "  usbhub                     the USB driver reports a hub\n"
           "  storage insert|remove usb|usb2|sd|gps [DIR]  a medium (DIR copied in) and its DSKn:\n"
           "  device arrive|remove NAME  another device the system announces (LNG1:, PLA1:, ECD1:)\n"
           "  video signal on|off | system N | status   the video input behind the port\n"
           "  screen FILE.png            the screen as it shows now\n"
           "  page PANELID [PARA]        open a panel as the device page does (0x80000 MHL)\n"
           "  carplay TYPE VALUE         a notice of the CarPlay adapter's (WM_MSG_CARPLAY)\n"
           "  mhl connect|disconnect     the MHL driver's notification\n"
           "  ipod plug usb|serial       the simulated iPod by USB (LNG1:, announced) or on COM1\n"
           "  ipod unplug | state | records   pull it; its identification steps; the frames it got\n"
           "  ipod send HEX...           raw bytes from the iPod to the accessory\n"
           "  ipod library FILE          the iPod's library from FILE (tools/ipod-library writes one)\n"
           "  cpchip zero N | fail N     the coprocessor's next N length reads give 0; N transfers fail\n"
           "  cpchip never-ready|other-bytes|foreign 0|1   no signature; one over other bytes; the\n"
           "                             foreign certificate and key (also before start)\n"
           "  cpchip clear               no faults\n";
    // The driver readouts print their own part of the help, so a new readout is described there
    // and not in the text above.
    DriverReadouts::Usage(err);
    return 2;
}

// Keeps the command word in the result, which serves both touch and pointer: "touch tap 10 20"
// becomes "touch down 10 20" and "touch up 10 20", while any other action gives one line. The
// caller may convert words 2 and 3 with atoi afterwards, since they have been checked here.
bool SimCli::PointerLines(const std::vector<std::string>& words, std::vector<std::string>* lines,
                          std::ostream& err) {
    if (words.size() != 4 || !IsInteger(words[2]) || !IsInteger(words[3]))
        return PointerUsage(words[0], err);
    const std::string& action = words[1];
    const std::string at = " " + words[2] + " " + words[3];
    if (action == "tap") {
        *lines = {words[0] + " down" + at, words[0] + " up" + at};
        return true;
    }
    if (action != "down" && action != "move" && action != "up")
        return PointerUsage(words[0], err);
    *lines = {words[0] + " " + action + at};
    return true;
}

int SimCli::Pointer(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                    std::ostream& err) {
    std::vector<std::string> lines;
    if (!PointerLines(words, &lines, err))
        return 2;
    // A tap's two lines go over one connection with no pause between them, as no touch record is
    // involved that the second could replace.
    return Send(SimPaths::ShellSocket(root), "no shell running under " + root, lines, out, err);
}

// Each record goes to the shell's touch mapping first, then its pointer line to the shell's socket
// ("touch ...": the window system makes no pointer event of a touch that begins on the smart bars).
// The key strips' channels (2 to 4) have no pointer: their records alone, in raw coordinates.
// A down, moves at even steps and an up, each record followed by its pointer line as a touch makes it.
int SimCli::Swipe(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                  std::ostream& err) {
    // MS is optional but must be positive when given. Testing the count first also protects the
    // loop below, which reads words 2 to 5 only while ok holds.
    bool ok =
        words.size() == 6 || (words.size() == 7 && IsInteger(words[6]) && std::atoi(words[6].c_str()) > 0);
    for (size_t i = 2; ok && i < 6; ++i)
        ok = IsInteger(words[i]);
    if (!ok) {
        err << "velmora-sim: usage: touch swipe X1 Y1 X2 Y2 [MS]\n";
        return 2;
    }
    constexpr int kSteps = 5;
    const int x1 = std::atoi(words[2].c_str()), y1 = std::atoi(words[3].c_str());
    const int x2 = std::atoi(words[4].c_str()), y2 = std::atoi(words[5].c_str());
    // The duration is split over five pauses, so the default 200 ms waits 40 ms between records.
    // The division is whole milliseconds: an MS below 5 gives a step of 0.
    const auto step =
        std::chrono::milliseconds(words.size() == 7 ? std::atoi(words[6].c_str()) : 200) / kSteps;
    // Must be set before the first record is sent, because the touch driver's events are named
    // under the root.
    Config().root = root;
    // Six passes for five steps: pass 0 is the down at the start point, 1 to 4 are moves and 5 is
    // the up at the end point.
    for (int i = 0; i <= kSteps; ++i) {
        if (i > 0)
            std::this_thread::sleep_for(step);
        // Multiplying before dividing makes the last pass land exactly on the end point despite
        // integer rounding. From 0 to 12 the positions are 0, 2, 4, 7, 9 and 12.
        const int x = x1 + (x2 - x1) * i / kSteps, y = y1 + (y2 - y1) * i / kSteps;
        const char* action = i == 0 ? "down" : i == kSteps ? "up" : "move";
        const std::string line =
            std::string("touch ") + action + " " + std::to_string(x) + " " + std::to_string(y);
        std::string why;
        if (!TouchDriver::Send(ActionOf(line), x, y, &why, TouchDriver::kScreenChannel)) {
            err << "velmora-sim: no shell running under " << root << "\n";
            return 2;
        }
        // Each pointer line opens a connection of its own and waits for the reply, so the real
        // time of a swipe is MS plus these exchanges.
        int code = Send(SimPaths::ShellSocket(root), "no shell running under " + root, {line}, out, err);
        if (code != 0)
            return code;
    }
    return 0;
}

int SimCli::Touch(const std::string& root, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
    // Swipe is taken out before the words are counted: "touch swipe 0 0 10 10" has six words and
    // would otherwise be read as a touch with a second finger.
    if (args.size() >= 2 && args[1] == "swipe")
        return Swipe(root, args, out, err);
    if (args.size() >= 2 && args[1] == "calibrate") // the driver's answer lives in the simulator
        return Send(SimPaths::ControlSocket(root), "no simulator running under " + root,
                    {CommandWords::Join(args)}, out, err);
    // A copy, because the optional words at the end are cut off below until the four that
    // PointerLines demands remain. The count alone tells the forms apart: five words carry a
    // channel, six a second finger.
    std::vector<std::string> words = args;
    int channel = TouchDriver::kScreenChannel;
    // A second finger: X2 Y2 after the first's point, on the screen.
    std::optional<std::pair<int, int>> second;
    if (words.size() == 6) {
        if (!IsInteger(words[4]) || !IsInteger(words[5])) {
            err << "velmora-sim: usage: touch down|move|up|tap X Y [X2 Y2]\n";
            return 2;
        }
        second = std::make_pair(std::atoi(words[4].c_str()), std::atoi(words[5].c_str()));
        // "touch down 10 20 30 40" leaves "touch down 10 20" here, with (30, 40) held in second.
        words.resize(4);
    } else if (words.size() == 5) {
        // Exactly one digit from 1 to 4 is allowed, so "02" and "5" are refused and the
        // subtraction below gives the channel number directly.
        if (words[4].size() != 1 || words[4][0] < '1' || words[4][0] > '4') {
            err << "velmora-sim: usage: touch down|move|up|tap X Y [CHANNEL 1..4]\n";
            return 2;
        }
        channel = words[4][0] - '0';
        words.pop_back();
    }
    std::vector<std::string> lines;
    if (!PointerLines(words, &lines, err))
        return 2;
    Config().root = root;
    int x = std::atoi(words[2].c_str()), y = std::atoi(words[3].c_str());
    // A tap has two lines and pauses before the second; the other actions have one line and do not
    // wait at all.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            std::this_thread::sleep_for(kTapHold);
        std::string why;
        // With two fingers both share the action, so a tap puts them down together and lifts them
        // together. The pointer line sent below carries the first finger's point alone.
        uint8_t record[TouchDriver::kRecordSize];
        if (second)
            TouchDriver::FillTwoPointRecord(ActionOf(lines[i]), x, y, second->first, second->second, record);
        else
            TouchDriver::FillRecord(ActionOf(lines[i]), x, y, record, static_cast<uint8_t>(channel));
        if (!TouchDriver::SendRecord(record, &why)) {
            err << "velmora-sim: no shell running under " << root << "\n";
            return 2;
        }
        // Skips only the pointer line and goes on with the loop, so that a tap on a key strip
        // still sends its up record.
        if (channel != TouchDriver::kScreenChannel)
            continue;
        int code = Send(SimPaths::ShellSocket(root), "no shell running under " + root, {lines[i]}, out, err);
        if (code != 0)
            return code;
    }
    return 0;
}

// The LED driver lives in the shell's process; its state is read from the shared memory it publishes.
int SimCli::Led(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                std::ostream& err) {
    Config().root = root;
    std::vector<std::string> lines;
    std::string error;
    bool ok = false;
    // The three accepted forms differ in length as well as words, so any extra word ends in the
    // usage. Clearing fills no lines, and a successful clear therefore prints nothing.
    if (words.size() == 1)
        ok = LedDriver::ReadShared(&lines, &error);
    else if (words.size() == 2 && words[1] == "log")
        ok = LedDriver::ReadSharedLog(&lines, &error);
    else if (words.size() == 3 && words[1] == "log" && words[2] == "clear")
        ok = LedDriver::ClearSharedLog(&error);
    else {
        err << "velmora-sim: usage: led [log [clear]]\n";
        return 2;
    }
    if (!ok) {
        err << "velmora-sim: " << error << "\n";
        return 2;
    }
    for (const std::string& l : lines)
        out << l << "\n";
    out.flush();
    return 0;
}

// Exchanges the lines in order over one connection and stops at the first that fails, leaving the
// later ones unsent. Returns 0 when all succeed, 1 when an exchange fails and 2 when no connection
// was made.
int SimCli::Send(const std::string& socket, const std::string& nobody, const std::vector<std::string>& lines,
                 std::ostream& out, std::ostream& err) {
    LineClient client;
    std::string error;
    switch (client.Connect(socket, &error)) {
    case LineClient::Connected::Yes:
        break;
    // The caller supplies this message because the same code serves the shell's socket and the
    // simulator's, and only the caller knows which of them is absent.
    case LineClient::Connected::NobodyListens:
        err << "velmora-sim: " << nobody << "\n";
        return 2;
    case LineClient::Connected::Failed:
        err << "velmora-sim: " << error << "\n";
        return 2;
    }
    for (const std::string& line : lines) {
        // A chip driver's control or reload runs up to four bring-ups of some seconds each.
        if (line.rfind("blc ", 0) == 0)
            client.SetReplyTimeoutMs(120000);
        std::vector<std::string> reply;
        bool ok = client.Exchange(line, &reply, &error);
        // The reply is printed before the result is tested, so lines that came ahead of an error
        // are still shown.
        for (const std::string& l : reply)
            out << l << "\n";
        if (!ok) {
            err << "velmora-sim: " << error << "\n";
            return 1;
        }
    }
    out.flush();
    return 0;
}

// Faults for the coprocessor in the shell's process, kept in the root as the DSP's setup is: the
// coprocessor applies them from its next transaction, and they wait for a shell not started yet. Each
// command changes one fault of the set.
int SimCli::Coprocessor(const std::string& root, const std::vector<std::string>& words, std::ostream& err) {
    CoprocessorFaults faults;
    // The stored set is read first because Put writes the whole set back: after "zero 2", a later
    // "fail 1" changes its own fault and the earlier one is kept.
    CoprocessorSetup::Read(root, &faults);
    std::string error;
    bool ok = false;
    if (words.size() == 2 && words[1] == "clear") {
        // Assigning a fresh value resets every fault at once to its default, which no single Parse
        // call is asked to do.
        faults = {};
        ok = true;
    } else if (words.size() == 3) {
        // Name and value are joined again as Parse takes them in one string, such as "zero 3".
        ok = CoprocessorSetup::Parse(words[1] + " " + words[2], &faults, &error);
    }
    if (!ok) {
        err << "usage: velmora-sim ROOT cpchip zero N | fail N | never-ready|other-bytes|foreign 0|1 | "
               "clear\n";
        return 2;
    }
    // A failed write returns 1, apart from the 2 of a wrong command.
    if (!CoprocessorSetup::Put(root, faults, &error)) {
        err << "velmora-sim: " << error << "\n";
        return 1;
    }
    return 0;
}

// A steering-wheel setting with no simulator running waits under the root for the next one (as the
// DSP's setup does); -1 when a simulator runs and takes it itself.
int SimCli::SteerWheelBeforeStart(const std::string& root, const std::vector<std::string>& words,
                                  std::ostream& err) {
    LineClient probe;
    std::string error;
    // Only a clear absence of a listener leads to storing the setting. When the connection fails
    // in another way, -1 sends Run on to its ordinary Send, which connects again and reports the
    // error.
    if (probe.Connect(SimPaths::ControlSocket(root), &error) != LineClient::Connected::NobodyListens)
        return -1;
    // Drops "mcu stw" and keeps the setting itself. Run has made sure that at least three words
    // exist, so the result is not empty.
    const std::vector<std::string> args(words.begin() + 2, words.end());
    // The setting is tried on a throwaway wheel with the function the daemon itself uses at start,
    // so a wrong one is reported now and not stored. The wheel's changed state is discarded.
    McuSteerWheel scratch;
    const CommandReply checked = McuStateCommands::SteerWheel(scratch, args);
    if (!checked.error.empty()) {
        err << "velmora-sim: " << checked.error << "\n";
        return 2;
    }
    // Stored in joined form, since the daemon splits each setting into words again when it takes
    // them.
    if (!SteerWheelSetup::Add(root, CommandWords::Join(args), &error)) {
        err << "velmora-sim: " << error << "\n";
        return 1;
    }
    return 0;
}

// The order of the tests matters: handlers that do not go to the control socket as they stand must
// come before the general Send at the end.
int SimCli::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The root comes first and is easily forgotten, so an empty one or one that looks like an
    // option gives the usage instead of being used as a folder.
    if (args.size() < 2 || args[0].empty() || args[0].rfind("-", 0) == 0)
        return Usage(err);
    const std::string& root = args[0];
    std::vector<std::string> words(args.begin() + 1, args.end());
    if (words[0] == "touch")
        return Touch(root, words, out, err);
    if (words[0] == "pointer")
        return Pointer(root, words, out, err);
    if (words[0] == "led")
        return Led(root, words, out, err);
    if (DriverReadouts::Handles(words[0]))
        return DriverReadouts::Run(root, words, out, err);
    if (words[0] == "cpchip")
        return Coprocessor(root, words, err);
    // Catches an empty word as well as one of blanks, since neither holds a character outside the
    // set. Nothing is sent for either.
    if (words[0].find_first_not_of(" \t") == std::string::npos)
        return Usage(err);
    // The daemon reads the library file from where it runs.
    if (words.size() == 3 && words[0] == "ipod" && words[1] == "library")
        words[2] = std::filesystem::absolute(words[2]).string();
    // The "table" form is left out and goes to the running simulator like other commands.
    if (words.size() >= 3 && words[0] == "mcu" && words[1] == "stw" && words[2] != "table") {
        const int code = SteerWheelBeforeStart(root, words, err);
        // Zero or more is a finished exit code; -1 falls through so that the running simulator
        // gets the command.
        if (code >= 0)
            return code;
    }
    // Each argument is one word, whatever it holds: the line quotes what needs it.
    const std::string line = CommandWords::Join(words);
    return Send(SimPaths::ControlSocket(root), "no simulator running under " + root, {line}, out, err);
}

} // namespace velmora::sim
