// This process's side of window messages from other processes: a thread accepting on the process's
// socket and one short-lived thread per request, which delivers it here as a thread of this process
// would (PostMessage, SendMessage) and writes the answer back. A request the policy refuses is not
// delivered, answered 0 and logged.
#pragma once

#include "WindowWire.h"
#include "wintypes.h"

namespace velmora {

class RemoteWindowServer {
public:
    // Starts serving, once, when windows are shared across processes and the socket can be made.
    static void EnsureRunning();
    // The thread is delivering a message that another process sent.
    static bool IsRemoteSender(DWORD threadId);
    // Carries out one request of another process (on the calling thread).
    static WireAnswer Handle(const WireRequest& request);
    // Lets the answers under way be written, waiting a second at most (a send may never come back);
    // run at exit, so that a message that makes this process quit still gets its answer.
    static void AwaitAnswers();

private:
    static void Serve(int listenFd);
    static void Answer(int fd);
    static WireAnswer Deliver(const WireRequest& request);
    static WireAnswer DeliverSent(const WireRequest& request);
    static WireAnswer FindLocal(const WireRequest& request);
    static void Broadcast(const WireRequest& request);
};

} // namespace velmora
