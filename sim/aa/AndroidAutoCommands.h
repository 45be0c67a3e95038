// "aa records": the Android Auto library's calls, in order, as the library stand-in wrote them to
// ROOT/.velmora/aa-calls.log.
#pragma once

#include <string>

#include "sim/frame/CommandTable.h"

namespace velmora::sim {

class AndroidAutoCommands {
public:
    static void Register(CommandTable& table, const std::string& root);
};

} // namespace velmora::sim
