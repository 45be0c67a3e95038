// Which process a message comes from: the remote-window server marks what it delivers for another
// process, and the mark travels with the sent or posted message to the window procedure.
#pragma once

#include "wintypes.h"

namespace velmora {

class MessageSender {
public:
    // While it lives, what this thread sends or posts is marked as coming from process pid.
    class Acting {
    public:
        explicit Acting(DWORD pid);
        ~Acting();
        Acting(const Acting&) = delete;
        Acting& operator=(const Acting&) = delete;

    private:
        DWORD previous_;
    };
    // While it lives, this thread's window procedure handles a posted message of process pid (0: ours).
    class Dispatching {
    public:
        explicit Dispatching(DWORD pid);
        ~Dispatching();
        Dispatching(const Dispatching&) = delete;
        Dispatching& operator=(const Dispatching&) = delete;

    private:
        DWORD previous_;
    };

    // The mark for what this thread sends or posts now; 0 for this process's own.
    static DWORD ActingFor();
    // The process of the posted message being dispatched on this thread; 0 for this process's own.
    static DWORD Dispatched();
};

} // namespace velmora
