// "aa records": the Android Auto library's calls, in order, as the library stand-in wrote them to
// ROOT/.velmora/aa-calls.log. The rest of "aa ..." works the simulated phone: "aa connect",
// "aa disconnect", "aa focus audio|video|navi ...", "aa voice on|off", "aa play start|stop TYPE",
// "aa video start|stop", "aa mic OPEN ANC EC MAX", "aa error N", "aa pair ADDR" and "aa status".
#pragma once

#include <string>

#include "sim/aa/AaPhoneServer.h"
#include "sim/frame/CommandTable.h"

namespace velmora::sim {

class AndroidAutoCommands {
public:
    static void Register(CommandTable& table, const std::string& root);
    static void Register(CommandTable& table, AaPhoneServer& server);

private:
    static void AddFocus(CommandTable& table, AaPhoneServer& server);
    static void AddPlayback(CommandTable& table, AaPhoneServer& server);
};

} // namespace velmora::sim
