/*
 * Answers the velmora-sim commands that show or clear what the shell's simulated drivers publish,
 * or leave a setup for the DSP port. Run sets the data root first, then takes one path: Dsp, Log,
 * ClearLog or a usage error. Each path fills lines or error and gives an exit code, and Run prints
 * the one or the other at the end. Where a gpio, wav or backlight readout fails, a connection to
 * the shell's socket tells a driver not opened yet from a shell that is not running.
 */
#include "sim/frame/DriverReadouts.h"

#include <cstdlib>

#include "sim/drivers/AspPortDriver.h"
#include "sim/drivers/AspPortReadout.h"
#include "sim/drivers/BacklightDriver.h"
#include "sim/drivers/GpioDriver.h"
#include "sim/drivers/WaveDriver.h"
#include "sim/frame/LineClient.h"
#include "sim/frame/SimPaths.h"
#include "velmora/PlatformConfig.h"

namespace velmora::sim {

namespace {

constexpr const char* kDspUsage = "usage: dsp [log [clear]|reg|param|images|errors|fm1388|id V|fail N]";

// The shell answers on its input socket: its drivers are there, though one never opened publishes
// nothing yet.
bool ShellRuns() {
    // Connecting is the whole test: no line is sent, and the client closes its socket on return.
    LineClient client;
    std::string error;
    return client.Connect(SimPaths::ShellSocket(Config().root), &error) == LineClient::Connected::Yes;
}

int UsageError(std::string* error) {
    *error = kDspUsage;
    return 2;
}

} // namespace

bool DriverReadouts::Handles(const std::string& command) {
    return command == "dsp" || command == "gpio" || command == "wav" || command == "backlight";
}

void DriverReadouts::Usage(std::ostream& err) {
    err << "  dsp                        the DSP port: device id, opens, failing transfers, transfers\n"
           "  dsp log [clear]            the AK7738's transfers in order, with their times\n"
           "  dsp reg|param|images|errors  its registers, parameters, images, protocol errors\n"
           "  dsp fm1388                 the FM1388's resets, bursts, registers and memory cells\n"
           "  dsp id V | dsp fail N      the AK7738's id, or the next N transfers fail (also before start)\n"
           "  gpio [clear]               the GPIO driver's pin controls in order, with their times\n"
           "  wav [clear]                the wave driver's navigation-speech volumes, with their times\n"
           "  backlight [clear]          the backlight level, then each level set, with its time\n"
           "  audio                      the shell's source, volumes, mutes, mixer, hands-free, work mode,\n"
           "                             power\n";
}

// Accepts 0 to max in the bases strtol knows: "0x1F" is 31, "010" is 8, and "12z" fails because
// parsing stops at the z. An empty word is refused first, since strtol would leave end on its
// terminating zero and it would pass as 0. *value may be written even when the result is false.
bool DriverReadouts::Number(const std::string& word, long max, long* value) {
    if (word.empty() || word[0] == '-' || word[0] == '+')
        return false;
    char* end = nullptr;
    *value = std::strtol(word.c_str(), &end, 0);
    return *end == 0 && *value >= 0 && *value <= max;
}

// Needs exactly three words, which Dsp has checked. An id goes up to 0xFF and a failure count up
// to 1000000; the field not named keeps its default from the setup type.
int DriverReadouts::DspSetup(const std::vector<std::string>& words, std::string* error) {
    long value = 0;
    // The sim:: is needed: inside this class the plain name finds the member function, not the
    // type.
    sim::DspSetup setup;
    if (words[1] == "id" && Number(words[2], 0xFF, &value))
        setup.id = static_cast<int>(value);
    else if (words[1] == "fail" && Number(words[2], 1000000, &value))
        setup.failures = static_cast<int>(value);
    else
        return UsageError(error);
    // Exit code 1 tells a setup that could not be left from the 2 of a usage error.
    return AspPortDriver::AskSetup(setup, error) ? 0 : 1;
}

int DriverReadouts::Dsp(const std::vector<std::string>& words, std::vector<std::string>* lines,
                        std::string* error) {
    if (words.size() == 3)
        return DspSetup(words, error);
    if (words.size() > 3)
        return UsageError(error);
    // Plain "dsp" leaves this empty, and the empty name is passed on to Section as the choice of
    // readout.
    const std::string what = words.size() == 2 ? words[1] : "";
    if (what == "log")
        return Log(words, lines, error);
    if (!what.empty() && what != "reg" && what != "param" && what != "images" && what != "errors" &&
        what != "fm1388")
        return UsageError(error);
    // Unlike Log for the other drivers, there is no empty readout to fall back on here: without
    // published contents the command fails.
    SharedPublication::Contents contents;
    if (!AspPortDriver::ReadShared(&contents, error))
        return 2;
    *lines = AspPortReadout::Section(contents.state, what);
    return 0;
}

int DriverReadouts::Log(const std::vector<std::string>& words, std::vector<std::string>* lines,
                        std::string* error) {
    SharedPublication::Contents contents;
    bool ok = false;
    if (words[0] == "dsp")
        ok = AspPortDriver::ReadShared(&contents, error);
    else if (words[0] == "gpio")
        ok = GpioDriver::ReadShared(&contents, error);
    else if (words[0] == "wav")
        ok = WaveDriver::ReadShared(&contents, error);
    else
        ok = BacklightDriver::ReadShared(&contents, error);
    // An unopened driver in a running shell reads as empty. The error has to be cleared as well,
    // because Run treats any error text as a failure even when the code is 0.
    if (!ok && words[0] != "dsp" && ShellRuns()) {
        error->clear();
        // Backlight then prints the single line "level none", while gpio and wav print nothing.
        contents = {words[0] == "backlight" ? "level none\n" : "", {}};
        ok = true;
    }
    if (!ok)
        return 2;
    // Only the backlight has its state shown ahead of the log; for the others the log is the whole
    // output.
    if (words[0] == "backlight")
        *lines = SharedPublication::Lines(contents.state);
    lines->insert(lines->end(), contents.log.begin(), contents.log.end());
    return 0;
}

// A driver the running shell has not opened yet has nothing to forget.
int DriverReadouts::ClearLog(const std::string& command, std::string* error) {
    // Any command other than gpio and wav ends up at the backlight, so the DSP log must not be
    // cleared through here.
    bool ok = command == "gpio"  ? GpioDriver::ClearSharedLog(error)
              : command == "wav" ? WaveDriver::ClearSharedLog(error)
                                 : BacklightDriver::ClearSharedLog(error);
    if (!ok && ShellRuns()) {
        error->clear();
        ok = true;
    }
    return ok ? 0 : 2;
}

int DriverReadouts::Run(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                        std::ostream& err) {
    // Must come before any readout, as ShellRuns takes the root from this shared configuration.
    // The checks below read words[0] directly, so words must hold at least the command.
    Config().root = root;
    std::vector<std::string> lines;
    std::string error;
    int code = 0;
    // Tested before the general dsp case, where three words mean a setup and "log clear" would get
    // the usage text.
    if (words[0] == "dsp" && words.size() == 3 && words[1] == "log" && words[2] == "clear")
        code = AspPortDriver::ClearSharedLog(&error) ? 0 : 2;
    else if (words[0] == "dsp")
        code = Dsp(words, &lines, &error);
    else if (words.size() == 2 && words[1] == "clear")
        code = ClearLog(words[0], &error);
    else if (words.size() == 1)
        code = Log(words, &lines, &error);
    else
        code = 2, error = "usage: " + words[0];
    // An error text decides the outcome: the lines are not printed, and a code still at 0 becomes
    // 2.
    if (!error.empty()) {
        err << "velmora-sim: " << error << "\n";
        return code ? code : 2;
    }
    for (const std::string& l : lines)
        out << l << "\n";
    out.flush();
    return code;
}

} // namespace velmora::sim
