// Control-channel commands by their leading words ("mcu send", "status"); the longest match wins.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace velmora::sim {

struct CommandReply {
    std::vector<std::string> lines;
    std::string error; // empty: "ok"

    static CommandReply Ok(std::vector<std::string> lines = {}) { return CommandReply{std::move(lines), ""}; }
    static CommandReply Error(std::string reason) { return CommandReply{{}, std::move(reason)}; }
};

class CommandTable {
public:
    // The handler gets the words after the command's own.
    using Handler = std::function<CommandReply(const std::vector<std::string>& args)>;

    void Add(const std::string& command, Handler handler);
    CommandReply Run(const std::string& line) const;
    std::vector<std::string> Commands() const;

    // The words of a line (quoted as CommandWords says); none when its quoting is broken.
    static std::vector<std::string> Words(const std::string& text);

private:
    struct Entry {
        std::vector<std::string> words;
        Handler handler;
    };
    std::vector<Entry> m_entries;
};

} // namespace velmora::sim
