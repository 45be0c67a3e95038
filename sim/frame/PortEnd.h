// The simulator's end of one serial port: the master of a pty whose slave the shell opens.
// The simulator keeps a slave fd of its own, so the shell closing and reopening the port never
// hangs the line up. Received bursts are recorded, then handed to the port's protocol.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/frame/PollLoop.h"
#include "sim/frame/PortProtocol.h"
#include "sim/frame/PortRecorder.h"

namespace velmora::sim {

class PortEnd {
public:
    static constexpr size_t kMaxPending = 1 << 20;

    PortEnd(std::string name, PollLoop& loop, std::unique_ptr<PortProtocol> protocol);
    ~PortEnd();
    PortEnd(const PortEnd&) = delete;
    PortEnd& operator=(const PortEnd&) = delete;

    // Creates the pty and writes its slave path, one line, into pathFile.
    bool Open(const std::string& pathFile, std::string* error);
    void Close();

    // Queues bytes for the shell; false when the backlog the shell has not read is too large.
    bool Send(const std::vector<uint8_t>& bytes, std::string* error);
    void SetProtocol(std::unique_ptr<PortProtocol> protocol) { m_protocol = std::move(protocol); }

    const std::string& Name() const { return m_name; }
    const std::string& SlavePath() const { return m_slavePath; }
    const PortProtocol& Protocol() const { return *m_protocol; }
    PortRecorder& Recorder() { return m_recorder; }
    const PortRecorder& Recorder() const { return m_recorder; }
    uint64_t SentBytes() const { return m_sentBytes; }
    size_t PendingBytes() const { return m_pending.size(); }

private:
    void OnMaster(short revents);
    void Receive();
    void Flush();

    std::string m_name;
    PollLoop& m_loop;
    std::unique_ptr<PortProtocol> m_protocol;
    PortRecorder m_recorder;
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
    std::string m_pathFile;
    std::vector<uint8_t> m_pending;
    uint64_t m_sentBytes = 0;
};

} // namespace velmora::sim
