/*
 * Matches a control line to the registered command with the most leading words in common and runs
 * its handler. Add splits a command's name by the same rules Run uses for the line, so "mcu  send"
 * and "mcu send" are the same command. The handler runs inside Run, and its reply is returned
 * unchanged.
 */
#include "sim/frame/CommandTable.h"

#include "sim/frame/CommandWords.h"

namespace velmora::sim {

std::vector<std::string> CommandTable::Words(const std::string& text) {
    std::vector<std::string> words;
    std::string error;
    return CommandWords::Split(text, &words, &error) ? words : std::vector<std::string>{};
}

void CommandTable::Add(const std::string& command, Handler handler) {
    m_entries.push_back(Entry{Words(command), std::move(handler)});
}

CommandReply CommandTable::Run(const std::string& line) const {
    std::vector<std::string> words;
    std::string error;
    if (!CommandWords::Split(line, &words, &error))
        return CommandReply::Error(error + ": " + line);
    if (words.empty())
        return CommandReply::Error("empty command");
    const Entry* best = nullptr;
    for (const Entry& e : m_entries) {
        // An entry longer than the line cannot match, and one no longer than the best so far
        // cannot win, so the first added of two equal commands is kept. With "mcu" and "mcu send"
        // added, "mcu send F8" picks the second and passes {"F8"}.
        if (e.words.size() > words.size() || (best && best->words.size() >= e.words.size()))
            continue;
        bool match = true;
        for (size_t i = 0; i < e.words.size() && match; ++i)
            match = e.words[i] == words[i];
        if (match)
            best = &e;
    }
    if (!best)
        return CommandReply::Error("unknown command: " + line);
    return best->handler(std::vector<std::string>(words.begin() + best->words.size(), words.end()));
}

std::vector<std::string> CommandTable::Commands() const {
    std::vector<std::string> names;
    for (const Entry& e : m_entries) {
        std::string name;
        for (const auto& w : e.words)
            name += (name.empty() ? "" : " ") + w;
        names.push_back(name);
    }
    return names;
}

} // namespace velmora::sim
