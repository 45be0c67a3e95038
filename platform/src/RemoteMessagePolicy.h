// Which window messages another process may deliver. Only the few that peers are meant to use
// cross: WM_COPYDATA (sent), messages registered by name, and the shell top-level window's power,
// resume and no-op messages. Application messages (which may start programs) stay inside.
#pragma once

#include "WindowWire.h"
#include "winuser.h"

namespace velmora {

class RemoteMessagePolicy {
public:
    static bool Accepts(HWND hwnd, UINT msg, bool topLevel, WireRequest::Kind kind);
    // Lets hwnd take msg from other processes too.
    static void Allow(HWND hwnd, UINT msg);

    // The top-level window's messages from peers: no-op, system power state, resume the UI.
    static constexpr UINT TopLevelMessages[] = {0x8929, 0x8982, 0x8983};
};

} // namespace velmora
