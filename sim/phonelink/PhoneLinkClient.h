// What the three phone-link client programs share: the command socket velmora-sim drives them over
// (ROOT/.velmora/sim/NAME.sock, one command a line), the record of what each got, and the end when the
// shell that started it has gone. Each client plays its side on its own window thread (Run).
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/frame/CommandTable.h"

namespace velmora::sim {

class PhoneLinkClient {
public:
    // name: the program's name ("Vantrell"), which names its socket; arguments: its start words.
    PhoneLinkClient(std::string name, std::vector<std::string> arguments);
    virtual ~PhoneLinkClient();
    PhoneLinkClient(const PhoneLinkClient&) = delete;
    PhoneLinkClient& operator=(const PhoneLinkClient&) = delete;

    // Serves the commands, plays the client's side until it ends; the exit code.
    int Main();

    static std::string SocketPath(const std::string& root, const std::string& name);

protected:
    // The window thread's work; returns when the client ends (Stop asks it to).
    virtual int Run() = 0;
    // Asks Run to return, from any thread.
    virtual void Stop() = 0;
    // The commands of this client besides "status".
    virtual void AddCommands(CommandTable* table) = 0;
    // The lines of "status" after the program's, arguments and before what it got.
    virtual std::vector<std::string> State() = 0;

    // Keeps line among what the client got (any thread).
    void Record(const std::string& line);
    const std::vector<std::string>& Arguments() const { return m_arguments; }
    bool Ending() const { return m_ending; }

private:
    void Serve();
    CommandReply Status();

    std::string m_name;
    std::vector<std::string> m_arguments;
    std::mutex m_lock;
    std::vector<std::string> m_records;
    std::atomic<bool> m_ending{false};
    int m_parent = 0;
    int m_wake[2] = {-1, -1};
    std::thread m_server;
};

} // namespace velmora::sim
