// The WebLink client: writes its JSON reports to the shell on "WeblinkClientMsgQ" (Init true at start,
// then what velmora-sim asks for, bad messages too) and records every message the shell writes on
// "WeblinkAppMsgQ"; a WindowControl shows or hides its window.
#pragma once

#include <atomic>
#include <thread>

#include "PhoneLinkClient.h"
#include "windows.h"

namespace velmora::sim {

class WebLinkClient : public PhoneLinkClient {
public:
    explicit WebLinkClient(std::vector<std::string> arguments);
    ~WebLinkClient() override;

protected:
    int Run() override;
    void Stop() override;
    void AddCommands(CommandTable* table) override;
    std::vector<std::string> State() override;

private:
    void Read();
    CommandReply Write(const std::string& bytes);

    HANDLE m_toShell = nullptr;
    HANDLE m_fromShell = nullptr;
    HANDLE m_stop = nullptr;
    std::thread m_reader;
    std::atomic<bool> m_windowShown{false};
};

} // namespace velmora::sim
