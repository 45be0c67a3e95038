// This process's side of window messages from other processes: a thread accepting on the process's
// socket and one short-lived thread per request, which delivers it here as a thread of this process
// would (PostMessage, SendMessage) and writes the answer back. A request the policy refuses is not
// delivered, answered 0 and logged (each sender's first few in full, then a count now and then).
// Beyond MaxAnswering requests under way (MaxAnsweringPerSender of one sender), beyond MaxPayloadInFlight
// bytes of payload under way, or when no thread can be had, a request is answered Busy.
#pragma once

#include <cstddef>
#include <cstdint>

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
    // Payload bytes the requests under way hold.
    static size_t PayloadInFlight();

    static constexpr int MaxAnswering = 32;
    // So that a slow or stuck sender leaves the others room (a sender: a process, as the kernel knows it).
    static constexpr int MaxAnsweringPerSender = 8;
    // Payload bytes of the requests under way (each holds its own until answered).
    static constexpr size_t MaxPayloadInFlight = 4 * size_t{WindowWire::MaxPayload};

private:
    static void Serve(int listenFd);
    static bool WaitAfterAcceptError(int err, AcceptBackoff* backoff);
    static void Admit(int fd, uint32_t sender);
    static void Answer(int fd, uint32_t sender);
    static void AnswerBusy(int fd);
    static bool ReservePayload(uint32_t length);
    static void Answered(uint32_t sender, uint32_t payload);
    static WireAnswer Deliver(const WireRequest& request);
    static WireAnswer DeliverSent(const WireRequest& request);
    static WireAnswer FindLocal(const WireRequest& request);
    static void Broadcast(const WireRequest& request);
    static WireAnswer DeviceChange(const WireRequest& request);
    // Query, Show, Place, Activate: facts of any window here, changes of top-level ones only.
    static WireAnswer Operate(const WireRequest& request);
};

} // namespace velmora
