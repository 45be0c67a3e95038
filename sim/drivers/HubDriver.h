// The USB hub driver "HUB1:": it takes the hub reset (and answers any other control as unknown), and
// records each control it gets as a line of ROOT/.velmora/hub.log ("HUB1 0x84600008"), which
// velmora-sim ROOT hub log prints.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "velmora/StreamDriver.h"

namespace velmora::sim {

class HubDriver : public StreamDriver {
public:
    static constexpr DWORD kResetHub = 0x84600008;

    DWORD Open(DWORD access, DWORD shareMode) override;
    BOOL Close(DWORD openContext) override;
    BOOL IoControl(DWORD openContext, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override;

    std::vector<DWORD> Controls() const;
    static std::string LogPath(const std::string& root);

private:
    mutable std::mutex m_lock;
    std::vector<DWORD> m_controls;
    int m_opens = 0;
};

} // namespace velmora::sim
