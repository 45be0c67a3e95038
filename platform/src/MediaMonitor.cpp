/*
 * Keeps a registry of live players and a bounded log, and answers the shell's media commands from
 * them. Players register a status callback and add log lines from their own threads, while Command
 * reads both and passes fault settings on to MediaFaults. The registry and the log have separate
 * locks.
 */
#include "MediaMonitor.h"

#include "MediaFaults.h"
#include "winbase.h"

namespace velmora {

MediaMonitor& MediaMonitor::Instance() {
    static MediaMonitor monitor;
    return monitor;
}

int MediaMonitor::AddPlayer(std::function<std::string()> status) {
    std::lock_guard<std::mutex> g(m_playersLock);
    m_players[m_next] = std::move(status);
    // Ids count upwards and aren't reused after a removal, so a log line's id stays unambiguous.
    return m_next++;
}

void MediaMonitor::RemovePlayer(int id) {
    std::lock_guard<std::mutex> g(m_playersLock);
    m_players.erase(id);
}

void MediaMonitor::Log(const std::string& line) {
    std::string timed = std::to_string(GetTickCount()) + " " + line;
    std::lock_guard<std::mutex> g(m_logLock);
    m_log.push_back(std::move(timed));
    if (m_log.size() > kMaxLines)
        m_log.pop_front();
}

std::string MediaMonitor::Command(const std::vector<std::string>& w, std::vector<std::string>* lines) {
    const char* usage =
        "usage: media status | media log | media fail|stall create|info|open|play | media clear";
    if (w.size() == 2 && w[1] == "status") {
        // The callbacks run under this lock, so a status callback must not add or remove a player,
        // and RemovePlayer waits until the listing is over.
        std::lock_guard<std::mutex> g(m_playersLock);
        for (const auto& [id, status] : m_players)
            lines->push_back("player " + std::to_string(id) + " " + status());
        if (m_players.empty())
            lines->push_back("no player");
        return "";
    }
    if (w.size() == 2 && w[1] == "log") {
        std::lock_guard<std::mutex> g(m_logLock);
        lines->insert(lines->end(), m_log.begin(), m_log.end());
        return "";
    }
    if (w.size() == 2 && w[1] == "clear") {
        MediaFaults::Instance().Clear();
        return "";
    }
    MediaFaults::Step step;
    if (w.size() == 3 && (w[1] == "fail" || w[1] == "stall") && MediaFaults::StepOf(w[2], &step)) {
        MediaFaults::Instance().Set(step,
                                    w[1] == "fail" ? MediaFaults::Fault::Fail : MediaFaults::Fault::Stall);
        return "";
    }
    // A known verb with an unknown step name ends here too.
    return usage;
}

} // namespace velmora
