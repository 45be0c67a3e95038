/*
 * Plays the far end of a serial line through a pseudo-terminal. Open creates the pair, makes the
 * slave raw and publishes its path in the port file; Write and Read then work on the non-blocking
 * master, with poll supplying the time limits. Close undoes all of it and also serves as the
 * cleanup of a failed Open, so it copes with a half-opened state.
 */
#include "sim/mcu/PtyPeer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "sim/frame/SimPaths.h"
#include "velmora/PrivateFolder.h"

namespace velmora::sim {

PtyPeer::~PtyPeer() {
    Close();
}

bool PtyPeer::Open(const std::string& root, const std::string& port, std::string* error) {
    Close();
    // O_NONBLOCK makes a full or empty line return EAGAIN, which lets Write and Read wait in poll
    // with a limit instead of blocking in the call.
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    char name[128];
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0 ||
        ptsname_r(m_master, name, sizeof name) != 0) {
        *error = std::string("pseudo-terminal: ") + std::strerror(errno);
        // Comes after the message is built, since closing may change errno.
        Close();
        return false;
    }
    m_slavePath = name;
    // Our own raw slave: no echo, and the master never reads a hang-up between the port's opens.
    m_slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0) {
        *error = m_slavePath + ": " + std::strerror(errno);
        Close();
        return false;
    }
    termios t{};
    tcgetattr(m_slave, &t);
    cfmakeraw(&t);
    tcsetattr(m_slave, TCSANOW, &t);
    PrivateFolder::Ensure(root, "sim");
    m_portFile = SimPaths::PortFile(root, port);
    // The line is raw before its name is published, and the temporary stream closes at the end of
    // this statement, so the file is written before Restrict runs.
    std::ofstream(m_portFile, std::ios::trunc) << m_slavePath << "\n";
    PrivateFolder::Restrict(m_portFile);
    return true;
}

void PtyPeer::Close() {
    if (m_master >= 0)
        close(m_master);
    if (m_slave >= 0)
        close(m_slave);
    // Resetting the descriptors lets Close run again, as Open and the destructor do, without
    // closing a number since reused.
    m_master = m_slave = -1;
    if (!m_portFile.empty())
        unlink(m_portFile.c_str());
    m_portFile.clear();
}

bool PtyPeer::Write(const std::vector<uint8_t>& bytes, int stuckMs) {
    size_t done = 0;
    while (m_master >= 0 && done < bytes.size()) {
        ssize_t n = write(m_master, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return false;
        pollfd p{m_master, POLLOUT, 0};
        // stuckMs starts afresh at each wait, so it bounds a stall and not the whole transfer;
        // bytes written before a false stay sent.
        if (poll(&p, 1, stuckMs) <= 0)
            return false; // nobody reads the line
    }
    return m_master >= 0;
}

std::vector<uint8_t> PtyPeer::Read(size_t n, int idleMs) {
    std::vector<uint8_t> got;
    while (m_master >= 0 && got.size() < n) {
        pollfd p{m_master, POLLIN, 0};
        if (poll(&p, 1, idleMs) <= 0)
            break;
        uint8_t buf[4096];
        // Capped at what is still wanted, so bytes beyond n stay on the line for the next call.
        ssize_t k = read(m_master, buf, std::min(sizeof buf, n - got.size()));
        if (k < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (k <= 0)
            break;
        got.insert(got.end(), buf, buf + k);
    }
    return got;
}

std::vector<uint8_t> PtyPeer::ReadQuiet(int idleMs) {
    // SIZE_MAX is never reached in practice, so silence or a failed line ends the read.
    return Read(SIZE_MAX, idleMs);
}

} // namespace velmora::sim
