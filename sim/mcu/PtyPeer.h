// The far end of a serial line inside one process: the master of a pty whose slave the port under
// test opens. For tests that play the MCU themselves instead of through the simulator process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::sim {

class PtyPeer {
public:
    PtyPeer() = default;
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    // Creates the pty and names its slave in root's port file for port ("COM3"), where the
    // platform's serial ports look when no environment setting maps the port.
    bool Open(const std::string& root, const std::string& port, std::string* error);
    // Hangs the line up: the port under test sees its line fail.
    void Close();
    bool IsOpen() const { return m_master >= 0; }
    const std::string& SlavePath() const { return m_slavePath; }

    // False when the line is closed or nobody has read it for stuckMs (real time). The defaults of
    // both are bounds only against a hang: a loaded machine may hold the other side back for seconds.
    bool Write(const std::vector<uint8_t>& bytes, int stuckMs = 60000);
    // Reads until n bytes have come; fewer when none comes for idleMs (real time).
    std::vector<uint8_t> Read(size_t n, int idleMs = 60000);
    // Whatever arrives until the line has been quiet for idleMs.
    std::vector<uint8_t> ReadQuiet(int idleMs);

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
    std::string m_portFile;
};

} // namespace velmora::sim
