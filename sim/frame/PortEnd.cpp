/*
 * Moves bytes between a pty master and a protocol object, driven by a poll loop. Input wakes
 * OnMaster, Receive records each burst and passes it to the protocol, and the answer goes through
 * Send into m_pending, which Flush writes out as far as the line takes it. Open comes before Send,
 * and the destructor calls Close.
 */
#include "sim/frame/PortEnd.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "velmora/Clock.h"
#include "velmora/PrivateFolder.h"

namespace velmora::sim {
namespace {

std::string Why(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Writes beside the target and renames over it, so that a reader polling for the file does not
// catch half a path.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << text;
        if (!out || !PrivateFolder::Restrict(temp)) {
            *error = "cannot write " + temp;
            return false;
        }
    }
    // The block above has closed the stream, which flushes it, before the file gets its real name.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        *error = Why(path.c_str());
        return false;
    }
    return true;
}

} // namespace

PortEnd::PortEnd(std::string name, PollLoop& loop, std::unique_ptr<PortProtocol> protocol)
    : m_name(std::move(name)), m_loop(loop), m_protocol(std::move(protocol)) {}

PortEnd::~PortEnd() {
    Close();
}

bool PortEnd::Open(const std::string& pathFile, std::string* error) {
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        *error = Why("pseudo-terminal");
        return false;
    }
    char name[128];
    if (ptsname_r(m_master, name, sizeof name) != 0) {
        *error = Why("ptsname");
        return false;
    }
    m_slavePath = name;
    m_slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0) {
        *error = Why(name);
        return false;
    }
    // Raw from the start: an echoing slave would send the simulator its own bytes back.
    termios t{};
    tcgetattr(m_slave, &t);
    cfmakeraw(&t);
    tcsetattr(m_slave, TCSANOW, &t);
    if (!WriteFileAtomically(pathFile, m_slavePath + "\n", error))
        return false;
    m_pathFile = pathFile;
    m_loop.Watch(m_master, POLLIN, [this](short revents) { OnMaster(revents); });
    return true;
}

void PortEnd::Close() {
    if (m_master >= 0) {
        // Unwatch comes before close, since the system may give the same fd number to the next
        // file opened.
        m_loop.Unwatch(m_master);
        close(m_master);
        m_master = -1;
    }
    if (m_slave >= 0) {
        close(m_slave);
        m_slave = -1;
    }
    if (!m_pathFile.empty()) {
        unlink(m_pathFile.c_str());
        m_pathFile.clear();
    }
}

bool PortEnd::Send(const std::vector<uint8_t>& bytes, std::string* error) {
    if (m_master < 0) {
        *error = m_name + " is not open";
        return false;
    }
    // Refuses the whole message rather than queue a part of it. The limit is 1048576 bytes: with
    // 1048570 waiting, 6 more are taken and 7 are not.
    if (m_pending.size() + bytes.size() > kMaxPending) {
        *error = m_name + ": the shell is not reading, " + std::to_string(m_pending.size()) + " bytes wait";
        return false;
    }
    m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
    Flush();
    return true;
}

void PortEnd::OnMaster(short revents) {
    if (revents & POLLIN)
        Receive();
    if (revents & POLLOUT)
        Flush();
    if ((revents & (POLLHUP | POLLERR)) && !(revents & POLLIN)) {
        // Cannot happen while our own slave fd is open; never spin on it if it does.
        std::fprintf(stderr, "velmora-simd: %s hung up\n", m_name.c_str());
        m_loop.Unwatch(m_master);
    }
}

void PortEnd::Receive() {
    uint8_t buf[4096];
    // Reads until the nonblocking master has no more, so one wake-up can yield several bursts of
    // up to 4096 bytes, and the answer to each is queued before the next is read.
    for (;;) {
        ssize_t n = read(m_master, buf, sizeof buf);
        if (n <= 0)
            break;
        m_recorder.Add(Clock::NowMs(), buf, static_cast<size_t>(n));
        std::vector<uint8_t> answer = m_protocol->OnBytes(buf, static_cast<size_t>(n));
        std::string error;
        if (!answer.empty() && !Send(answer, &error))
            std::fprintf(stderr, "velmora-simd: %s\n", error.c_str());
    }
}

void PortEnd::Flush() {
    while (!m_pending.empty()) {
        ssize_t n = write(m_master, m_pending.data(), m_pending.size());
        // A full line ends the loop here, and the rest stays in m_pending until POLLOUT.
        if (n <= 0)
            break;
        m_sentBytes += static_cast<uint64_t>(n);
        m_pending.erase(m_pending.begin(), m_pending.begin() + n);
    }
    // POLLOUT is asked for only while bytes wait, because a writable line would otherwise wake the
    // loop over and over. The watch is checked since OnMaster drops it after a hang-up.
    if (m_master >= 0 && m_loop.IsWatched(m_master))
        m_loop.SetEvents(m_master, m_pending.empty() ? POLLIN : POLLIN | POLLOUT);
}

} // namespace velmora::sim
