// The client side of a line channel (the simulator's control socket, the shell's input socket):
// send a line, collect the reply lines up to the final "ok" or "error <reason>".
#pragma once

#include <string>
#include <vector>

namespace velmora::sim {

class LineClient {
public:
    enum class Connected { Yes, NobodyListens, Failed };

    LineClient() = default;
    ~LineClient();
    LineClient(const LineClient&) = delete;
    LineClient& operator=(const LineClient&) = delete;

    Connected Connect(const std::string& path, std::string* error);
    // True when the reply ended with "ok"; *error holds the reason of "error ..." or of a failure.
    // *failed tells a broken exchange (no reply, closed early) from an "error" reply.
    bool Exchange(const std::string& line, std::vector<std::string>* replyLines, std::string* error,
                  bool* failed = nullptr);
    void SetReplyTimeoutMs(int ms) { m_timeoutMs = ms; }

private:
    bool ReadLine(std::string* line);

    int m_fd = -1;
    int m_timeoutMs = 10000;
    std::string m_buffer;
};

} // namespace velmora::sim
