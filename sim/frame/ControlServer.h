// A Unix stream socket taking one command per line; each reply is zero or more lines and then
// "ok" or "error <reason>".
#pragma once

#include <map>
#include <string>

#include "sim/frame/CommandTable.h"
#include "sim/frame/PollLoop.h"

namespace velmora::sim {

class ControlServer {
public:
    static constexpr size_t kMaxLine = 64 * 1024;
    // Closing a socket with unread input resets it, and the client would lose its answer: read on.
    static constexpr size_t kMaxDrain = 1024 * 1024;

    ControlServer(PollLoop& loop, const CommandTable& commands) : m_loop(loop), m_commands(commands) {}
    ~ControlServer();
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

    bool Listen(const std::string& path, std::string* error);
    // Sends what is still queued (for a moment at most), then closes every client and the socket.
    void Close();

private:
    struct Client {
        std::string in, out;
        bool closing = false;    // close once out is sent
        bool halfClosed = false; // answer sent; the rest of its line is read and thrown away
        size_t discarded = 0;
    };

    void Accept();
    void OnClient(int fd, short revents);
    void HandleLines(int fd, Client& client);
    void Flush(int fd, Client& client);
    void Drop(int fd);

    PollLoop& m_loop;
    const CommandTable& m_commands;
    int m_listen = -1;
    std::string m_path;
    std::map<int, Client> m_clients;
};

} // namespace velmora::sim
