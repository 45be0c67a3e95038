// The "ipod ..." commands of the simulator's control channel.
#pragma once

#include "sim/frame/CommandTable.h"
#include "sim/ipod/IpodServer.h"

namespace velmora::sim {

class IpodCommands {
public:
    static void Register(CommandTable& table, IpodServer& server);

private:
    // Clock and artwork of the play side.
    static void RegisterPlay(CommandTable& table, IpodServer& server);
    // What the iPod starts itself: data sessions, VoiceOver changes, HID reports; the mask it refuses.
    static void RegisterIpodStarted(CommandTable& table, IpodServer& server);
    // The size of the pictures it sends, for the screens' checks of large covers.
    static void RegisterPictureSize(CommandTable& table, IpodServer& server);
};

} // namespace velmora::sim
