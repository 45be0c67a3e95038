#include "sim/aa/AndroidAutoCommands.h"

#include <fstream>

#include "velmora/PrivateFolder.h"

namespace velmora::sim {

void AndroidAutoCommands::Register(CommandTable& table, const std::string& root) {
    table.Add("aa records", [root](const std::vector<std::string>& args) {
        if (!args.empty())
            return CommandReply::Error("usage: aa records");
        std::vector<std::string> lines;
        std::ifstream file(root + "/" + PrivateFolder::kName + "/aa-calls.log");
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return CommandReply::Ok(std::move(lines));
    });
}

} // namespace velmora::sim
