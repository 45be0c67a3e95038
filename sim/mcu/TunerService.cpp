/*
 * Drives the simulated tuner from a poll loop and handles its control commands. McuProtocol calls
 * Wake, which arms a periodic timer; each expiry runs OnTimer, which advances the tuner, sends the
 * resulting bytes and disarms the timer once no scan runs and no answer is held. The command
 * handlers act on the tuner directly, and Tune also sends its reports at once. The loop, port and
 * protocol are held by reference and must outlive the service, whose destructor still uses the
 * loop and the protocol.
 */
#include "sim/mcu/TunerService.h"

#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/timerfd.h>
#include <unistd.h>

#include "sim/mcu/TunerRdsCommands.h"
#include "velmora/Clock.h"

namespace velmora::sim {
namespace {

using Args = std::vector<std::string>;

// Six digits at most, so khz * 1000 is no more than 999,999,000 and fits in uint32_t. Level also
// uses it to read its plain number.
bool ParseKhz(const std::string& word, uint32_t* khz) {
    if (word.empty() || word.size() > 6 || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *khz = static_cast<uint32_t>(std::stoul(word));
    return true;
}

} // namespace

TunerService::TunerService(PollLoop& loop, PortEnd& port, McuProtocol& mcu)
    : m_loop(loop), m_port(port), m_mcu(mcu) {
    // Non-blocking, so that a read with no expiry pending fails instead of stalling the loop. If
    // creation fails, m_timer is negative, which Wake and the destructor test for.
    m_timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_timer >= 0)
        m_loop.Watch(m_timer, POLLIN, [this](short) { OnTimer(); });
    m_mcu.SetTunerWake([this] { Wake(); });
}

TunerService::~TunerService() {
    // The wake callback and the loop's handler both capture this, so both are taken back before
    // the object goes. Unwatching comes before close because the descriptor's number may be reused
    // afterwards.
    m_mcu.SetTunerWake(nullptr);
    if (m_timer >= 0) {
        m_loop.Unwatch(m_timer);
        close(m_timer);
    }
}

// Every scan step while a scan runs or answers are held; quiet otherwise.
void TunerService::Wake() {
    // Setting the timer again while it runs would restart its period, and frequent wakes could
    // then keep pushing the next expiry away.
    if (m_armed || m_timer < 0)
        return;
    const long stepNs = static_cast<long>(McuTuner::kScanStepMs) * 1000000L;
    // The first expiry equals the interval because a first expiry of zero would disarm the timer.
    // The nanosecond field must stay below 1,000,000,000, so kScanStepMs has to be under 1000.
    itimerspec every = {{0, stepNs}, {0, stepNs}};
    timerfd_settime(m_timer, 0, &every, nullptr);
    m_armed = true;
}

void TunerService::OnTimer() {
    uint64_t ticks = 0;
    // Reading the expiry count clears the descriptor's readiness; without it, poll would report
    // the timer again at once. The count itself isn't used, since the tuner is advanced by the
    // clock's time.
    if (read(m_timer, &ticks, sizeof ticks) != static_cast<ssize_t>(sizeof ticks))
        return;
    auto bytes = m_mcu.AdvanceTuner(Clock::NowMs());
    const auto due = m_mcu.TakeDueAnswers(Clock::NowMs());
    // Held answers follow the tuner's own bytes, and both leave in a single Send.
    bytes.insert(bytes.end(), due.begin(), due.end());
    std::string error;
    if (!bytes.empty())
        m_port.Send(bytes, &error);
    // Tested after the step, so the state it leaves decides. Clearing m_armed is what lets the
    // next Wake start the timer again.
    if (!m_mcu.Tuner().Scanning() && !m_mcu.HoldsAnswers()) {
        itimerspec off{};
        timerfd_settime(m_timer, 0, &off, nullptr);
        m_armed = false;
    }
}

// While Answering() is false the reports are dropped and the command still succeeds; only a failed
// port send becomes an error.
CommandReply TunerService::Send(const std::vector<McuTuner::Report>& reports) {
    std::string error;
    if (m_mcu.Answering() && !reports.empty() && !m_port.Send(m_mcu.TunerFrames(reports), &error))
        return CommandReply::Error(error);
    return CommandReply::Ok();
}

CommandReply TunerService::Add(const Args& args) {
    AirStation station;
    std::string error;
    if (!TunerAir::ParseStation(args, &station, &error))
        return CommandReply::Error(error);
    m_mcu.Tuner().Air().Add(station);
    // Remove and Level also call Refresh after changing the air, and only once the change has
    // succeeded.
    m_mcu.Tuner().Refresh();
    return CommandReply::Ok({station.Describe()});
}

CommandReply TunerService::Remove(const Args& args) {
    uint32_t khz = 0;
    if (args.size() != 1 || !ParseKhz(args[0], &khz))
        return CommandReply::Error("usage: radio remove KHZ");
    if (!m_mcu.Tuner().Air().Remove(khz * 1000))
        return CommandReply::Error("no station on " + args[0] + " kHz");
    m_mcu.Tuner().Refresh();
    return CommandReply::Ok();
}

CommandReply TunerService::Level(const Args& args) {
    uint32_t khz = 0, level = 0;
    if (args.size() != 2 || !ParseKhz(args[0], &khz))
        return CommandReply::Error("usage: radio level KHZ LEVEL");
    if (!ParseKhz(args[1], &level) || level > 100)
        return CommandReply::Error("a level is 0..100: " + args[1]);
    if (!m_mcu.Tuner().Air().SetLevel(khz * 1000, static_cast<int>(level)))
        return CommandReply::Error("no station on " + args[0] + " kHz");
    m_mcu.Tuner().Refresh();
    return CommandReply::Ok();
}

CommandReply TunerService::Tune(const Args& args) {
    uint32_t khz = 0;
    if (args.size() != 1 || !ParseKhz(args[0], &khz))
        return CommandReply::Error("usage: radio tune KHZ");
    std::vector<McuTuner::Report> reports;
    std::string error;
    if (!m_mcu.Tuner().Knob(khz, Clock::NowMs(), &reports, &error))
        return CommandReply::Error(error);
    return Send(reports);
}

CommandReply TunerService::Load(const Args& args) {
    if (args.size() != 1)
        return CommandReply::Error("usage: radio load FILE");
    std::ifstream in(args[0]);
    if (!in)
        return CommandReply::Error("cannot read " + args[0]);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!m_mcu.Tuner().LoadAir(text.str(), &error))
        return CommandReply::Error(args[0] + ": " + error);
    return CommandReply::Ok({std::to_string(m_mcu.Tuner().Air().Stations().size()) + " stations"});
}

CommandReply TunerService::Log(const Args& args) {
    if (args.size() == 1 && args[0] == "clear") {
        m_mcu.Tuner().ClearLog();
        return CommandReply::Ok();
    }
    if (!args.empty())
        return CommandReply::Error("usage: radio log [clear]");
    return CommandReply::Ok(m_mcu.Tuner().Log());
}

// The lambdas capture this, so the table must not run them once the service is gone.
void TunerService::Register(CommandTable& table) {
    table.Add("radio status", [this](const Args& a) {
        if (!a.empty())
            return CommandReply::Error("usage: radio status");
        return CommandReply::Ok(m_mcu.Tuner().Status());
    });
    table.Add("radio stations", [this](const Args& a) {
        if (!a.empty())
            return CommandReply::Error("usage: radio stations");
        std::vector<std::string> lines;
        for (const AirStation& s : m_mcu.Tuner().Air().Stations())
            lines.push_back(s.Describe());
        return CommandReply::Ok(std::move(lines));
    });
    table.Add("radio add", [this](const Args& a) { return Add(a); });
    table.Add("radio remove", [this](const Args& a) { return Remove(a); });
    table.Add("radio level", [this](const Args& a) { return Level(a); });
    table.Add("radio tune", [this](const Args& a) { return Tune(a); });
    table.Add("radio load", [this](const Args& a) { return Load(a); });
    table.Add("radio log", [this](const Args& a) { return Log(a); });
    TunerRdsCommands::Register(table, m_mcu);
}

} // namespace velmora::sim
