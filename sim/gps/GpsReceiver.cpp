/*
 * Plays a GPS receiver on the poll loop: a timer descriptor wakes OnTimer each second, which
 * builds two sentences in Second and passes them through Queue to the port. Commands mostly just
 * change the fix, the clock or the on/off flag, and the next tick picks that up. "gps send" is the
 * exception, writing at once even while the receiver is off. Open must succeed before the timer
 * sends anything, and Close undoes it.
 */
#include "sim/gps/GpsReceiver.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include "sim/frame/SilentProtocol.h"

namespace velmora::sim {

namespace {

int64_t HostUtcMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Accepts the text only if strtod uses all of it: "12x" and "" fail, "1e999" fails through errno,
// and "nan" or "inf", which strtod does take, fail as not finite.
bool Number(const std::string& text, double* out) {
    char* end = nullptr;
    errno = 0;
    *out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == 0 && errno == 0 && std::isfinite(*out);
}

// "YYYY-MM-DDTHH:MM:SS[.mmm][Z]" as sent: fields are not checked against the calendar, so an
// impossible time reaches the shell as it would from a faulty receiver. Out: ms since the epoch of
// the normalised time and the fields as given.
bool ParseIso(const std::string& text, std::tm* fields, int* ms) {
    int y, mo, d, h, mi, s;
    char rest[16] = {};
    // Six fields are required and the tail is optional, hence the test against 6 and not 7. The
    // width 15 leaves room for the zero in rest.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%15s", &y, &mo, &d, &h, &mi, &s, rest) < 6)
        return false;
    *ms = 0;
    std::string tail = rest;
    if (!tail.empty() && tail.back() == 'Z')
        tail.pop_back();
    if (!tail.empty()) {
        // Allows a dot and up to three digits. Padding makes the digits a decimal fraction: ".5"
        // becomes ".5000", whose three digits after the dot give 500 ms, not 5.
        if (tail[0] != '.' || tail.size() > 4 || tail.find_first_not_of("0123456789", 1) != std::string::npos)
            return false;
        *ms = std::stoi((tail + "000").substr(1, 3));
    }
    *fields = std::tm{};
    // tm counts years from 1900 and months from 0, so 2024-02-30 is stored as 124, 1, 30.
    fields->tm_year = y - 1900;
    fields->tm_mon = mo - 1;
    fields->tm_mday = d;
    fields->tm_hour = h;
    fields->tm_min = mi;
    fields->tm_sec = s;
    return true;
}

} // namespace

GpsReceiver::GpsReceiver(PollLoop& loop, std::string port)
    : m_loop(loop), m_port(std::move(port), loop, std::make_unique<SilentProtocol>()) {}

GpsReceiver::~GpsReceiver() {
    Close();
}

bool GpsReceiver::Open(const std::string& pathFile, std::string* error) {
    // If the timer fails after this, the port stays open until Close, which the destructor also
    // calls.
    if (!m_port.Open(pathFile, error))
        return false;
    m_timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_timer < 0) {
        *error = std::string("timerfd: ") + std::strerror(errno);
        return false;
    }
    // Interval first, then the first expiry; a zero first expiry would leave the timer disarmed.
    itimerspec every = {{1, 0}, {1, 0}};
    timerfd_settime(m_timer, 0, &every, nullptr);
    m_loop.Watch(m_timer, POLLIN, [this](short) { OnTimer(); });
    return true;
}

void GpsReceiver::Close() {
    if (m_timer >= 0) {
        // Unwatched before it is closed, since the system may give the same descriptor number to
        // the next file opened.
        m_loop.Unwatch(m_timer);
        close(m_timer);
        m_timer = -1;
    }
    m_port.Close();
}

void GpsReceiver::OnTimer() {
    uint64_t ticks = 0;
    // The read comes before the m_on test because an unread timer stays readable and would wake
    // the loop without pause. After a delay, ticks may be 3, say, yet one pair is sent and the
    // missed seconds are skipped.
    if (read(m_timer, &ticks, sizeof ticks) != static_cast<ssize_t>(sizeof ticks) || !m_on)
        return;
    // The error is dropped: a second that cannot be sent is lost, and the next tick tries again.
    std::string error;
    Queue(Second(), &error);
}

std::string GpsReceiver::Second() const {
    int64_t now = HostUtcMs() + m_offsetMs;
    std::time_t seconds = static_cast<std::time_t>(now / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    int ms = static_cast<int>(now % 1000);
    // An impossible time stands still, repeating the same fields and milliseconds, while a
    // possible one runs on with the host's clock.
    if (m_impossible) {
        utc = m_impossibleTime;
        ms = m_impossibleMs;
    }
    return NmeaSentence::Rmc(m_fix, utc, ms) + NmeaSentence::Gga(m_fix, utc, ms);
}

bool GpsReceiver::Queue(const std::string& text, std::string* error) {
    return m_port.Send(std::vector<uint8_t>(text.begin(), text.end()), error);
}

// The handlers hold this, so the table must not run them once the receiver is gone.
void GpsReceiver::Register(CommandTable& table) {
    table.Add("gps fix", [this](const std::vector<std::string>& args) { return Fix(args); });
    table.Add("gps nofix", [this](const std::vector<std::string>&) {
        m_fix.fix = false;
        return CommandReply::Ok();
    });
    table.Add("gps time", [this](const std::vector<std::string>& args) { return Time(args); });
    table.Add("gps send", [this](const std::vector<std::string>& args) { return Send(args); });
    table.Add("gps off", [this](const std::vector<std::string>&) {
        m_on = false;
        return CommandReply::Ok();
    });
    table.Add("gps on", [this](const std::vector<std::string>&) {
        m_on = true;
        return CommandReply::Ok();
    });
    table.Add("gps status", [this](const std::vector<std::string>&) {
        // Built for the moment of asking and not sent, so it shows the clock even while the
        // receiver is off. Only the text before the first '\r' is reported.
        std::string sentences = Second();
        return CommandReply::Ok(
            {"gps port " + m_port.Name() + " " + m_port.SlavePath(),
             std::string("gps ") + (m_on ? "on" : "off") + (m_fix.fix ? " fix" : " nofix"),
             sentences.substr(0, sentences.find('\r'))});
    });
}

CommandReply GpsReceiver::Fix(const std::vector<std::string>& args) {
    // Parsed into a fresh fix, so a refused command leaves the old one in force, and leaving out
    // KMH gives the default speed, not the previous one.
    GpsFix fix;
    if ((args.size() != 2 && args.size() != 3) || !Number(args[0], &fix.latitude) ||
        !Number(args[1], &fix.longitude) || std::fabs(fix.latitude) > 90 || std::fabs(fix.longitude) > 180 ||
        (args.size() == 3 && (!Number(args[2], &fix.kmh) || fix.kmh < 0 || fix.kmh > 2000)))
        return CommandReply::Error("usage: gps fix LAT LON [KMH]");
    fix.fix = true;
    m_fix = fix;
    return CommandReply::Ok();
}

// Without a time the receiver follows the host's clock again.
CommandReply GpsReceiver::Time(const std::vector<std::string>& args) {
    if (args.empty()) {
        m_offsetMs = 0;
        m_impossible = false;
        return CommandReply::Ok();
    }
    std::tm fields;
    int ms = 0;
    if (args.size() != 1 || !ParseIso(args[0], &fields, &ms))
        return CommandReply::Error("usage: gps time YYYY-MM-DDTHH:MM:SS[.mmm][Z]");
    // An impossible time is sent as given, every second, as a faulty receiver would.
    std::tm copy = fields;
    // timegm normalises copy in place: 2024-02-30 turns into 1 March, so month and day no longer
    // match fields, and that mismatch marks the time as impossible. 23:59:60 is caught the same
    // way.
    int64_t at = static_cast<int64_t>(timegm(&copy)) * 1000 + ms;
    m_impossible = copy.tm_year != fields.tm_year || copy.tm_mon != fields.tm_mon ||
                   copy.tm_mday != fields.tm_mday || copy.tm_hour != fields.tm_hour ||
                   copy.tm_min != fields.tm_min || copy.tm_sec != fields.tm_sec;
    m_impossibleTime = fields;
    m_impossibleMs = ms;
    // Keeps the distance to the host's clock, not the time itself, so the clock runs on: with the
    // host at 12:00:00 and 12:00:10 given, the offset is 10000 ms.
    m_offsetMs = m_impossible ? 0 : at - HostUtcMs();
    return CommandReply::Ok();
}

// One line as written (its checksum added when it has none), at once.
CommandReply GpsReceiver::Send(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& word : args)
        line += (line.empty() ? "" : " ") + word;
    if (line.empty())
        return CommandReply::Error("usage: gps send LINE");
    // A line with both '$' and '*' keeps its checksum unchecked, so a wrong one can be sent on
    // purpose. Otherwise a leading '$' is taken off before Wrap, so "$GPGLL,1" and "GPGLL,1" send
    // the same sentence.
    if (line[0] == '$' && line.find('*') != std::string::npos)
        line += "\r\n";
    else
        line = NmeaSentence::Wrap(line[0] == '$' ? line.substr(1) : line);
    std::string error;
    if (!Queue(line, &error))
        return CommandReply::Error(error);
    return CommandReply::Ok();
}

} // namespace velmora::sim
