// The kit's A2DP interface as the stand-in plays it: the link not connected, every operation done; it
// records each call the hooks make of it.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "drivers/BtSoundHooks.h"

namespace velmora::sim {

class KitA2dpStandIn : public IKitA2dp {
public:
    DWORD ConnectionStatus() override { return Record("ConnectionStatus", kNotConnected); }
    DWORD CreateConnection() override { return Record("CreateConnection", 0); }
    DWORD Disconnect() override { return Record("Disconnect", 0); }
    DWORD StartStream() override { return Record("StartStream", 0); }
    DWORD NextStreamOperation() override { return Record("NextStreamOperation", 0); }

    std::vector<std::string> Calls() const;

private:
    DWORD Record(const char* call, DWORD result);

    mutable std::mutex m_lock;
    std::vector<std::string> m_calls;
};

} // namespace velmora::sim
