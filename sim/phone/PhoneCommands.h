// The "phone ..." commands of the simulator's control channel.
#pragma once

#include "sim/frame/CommandTable.h"
#include "sim/phone/PhoneServer.h"

namespace velmora::sim {

class PhoneCommands {
public:
    static void Register(CommandTable& table, PhoneServer& server);

private:
    // A command on one phone: the first argument is its address.
    using PhoneHandler = std::function<CommandReply(SimPhone& phone, const std::vector<std::string>& rest)>;
    static void AddOnPhone(CommandTable& table, PhoneServer& server, const std::string& verb, size_t minArgs,
                           PhoneHandler handler);
    static CommandReply AddPhone(PhoneServer& server, const std::vector<std::string>& args);
    static void AddHandset(CommandTable& table, PhoneServer& server);
    static void AddMedia(CommandTable& table, PhoneServer& server);
};

} // namespace velmora::sim
