// What the simulator's "media status" and "media log" show: the live players' state and a timed line
// for each engine call and event (and each tag field served), the last kMaxLines of them.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace velmora {

class MediaMonitor {
public:
    static constexpr size_t kMaxLines = 2000;

    static MediaMonitor& Instance();

    // A player's status line, asked for on "media status"; the id names it in the log.
    int AddPlayer(std::function<std::string()> status);
    void RemovePlayer(int id);
    // A line of the log, after the platform's tick count.
    void Log(const std::string& line);

    // The reply to a "media ..." line of the shell socket; "" when done, else why it was refused.
    std::string Command(const std::vector<std::string>& words, std::vector<std::string>* lines);

private:
    // Held while players answer (so none goes meanwhile); a player logs under its own lock, so the log
    // has a lock of its own.
    std::mutex m_playersLock;
    std::map<int, std::function<std::string()>> m_players;
    int m_next = 1;
    std::mutex m_logLock;
    std::deque<std::string> m_log;
};

} // namespace velmora
