// This process's side of window messages from other processes: a thread accepting on the process's
// socket and one short-lived thread per request, which delivers it here as a thread of this process
// would (PostMessage, SendMessage) and writes the answer back. A request the policy refuses is not
// delivered, answered 0 and logged (each sender's first few in full, then a count now and then).
// Beyond MaxAnswering requests under way, or when no thread can be had, a request is answered Busy.
#pragma once

#include "WindowWire.h"
#include "wintypes.h"

namespace velmora {

class AcceptBackoff;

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

    static constexpr int MaxAnswering = 32;

private:
    static void Serve(int listenFd);
    static bool WaitAfterAcceptError(int err, AcceptBackoff* backoff);
    static void Admit(int fd);
    static void Answer(int fd);
    static void AnswerBusy(int fd);
    static void Answered();
    static WireAnswer Deliver(const WireRequest& request);
    static WireAnswer DeliverSent(const WireRequest& request);
    static WireAnswer FindLocal(const WireRequest& request);
    static void Broadcast(const WireRequest& request);
    static WireAnswer DeviceChange(const WireRequest& request);
    // Query, Show, Place, Activate: facts of any window here, changes of top-level ones only.
    static WireAnswer Operate(const WireRequest& request);
};

} // namespace velmora
