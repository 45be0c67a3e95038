// velmora-simd's "carplay ..." commands: the simulated phone plugged in and out and told to act, and
// "carplay phone [clear]", its state and records.
#pragma once

#include "sim/carplay/phone/CarplayPhoneServer.h"
#include "sim/frame/CommandTable.h"

namespace velmora::sim {

class CarplayPhoneCommands {
public:
    static void Register(CommandTable& table, CarplayPhoneServer& server);

private:
    static void RegisterModes(CommandTable& table, SimCarplayPhone& phone);
    static void RegisterNotices(CommandTable& table, SimCarplayPhone& phone);
};

} // namespace velmora::sim
