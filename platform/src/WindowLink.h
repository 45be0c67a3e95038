// The sockets window messages travel over: one abstract Unix socket per process that has windows,
// named after the data root's namespace and the pid, so a window handle (which carries its pid)
// says where to go. A peer that died refuses the connection; one that hangs is given up after a guard.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "WindowWire.h"

namespace velmora {

class WindowLink {
public:
    // The abstract name (without its leading zero byte) of pid's socket under the current root.
    static std::string SocketName(int pid);
    // Listening socket of this process; -1 with the reason when it cannot be made.
    static int Listen(std::string* error);
    // Connected to pid's socket, or -1 when nobody of our user serves there.
    static int Connect(int pid);
    static bool WriteAll(int fd, std::string_view bytes);
    // A request written to a connected peer. Also true when the peer closed before all of it was
    // taken: a peer that answers busy does so unread, and its answer is then still there to read.
    static bool WriteRequest(int fd, std::string_view bytes);
    // guardMs < 0: wait as long as the peer lives. False on end of stream, corrupt bytes or the guard
    // (then *timedOut, when given, is set).
    static bool Read(int fd, int guardMs, WireAnswer* answer, bool* timedOut = nullptr);
    static bool Read(int fd, int guardMs, WireRequest* request, bool* timedOut = nullptr);
    // As Read, asking admit(payload length) once the header is in: a false answer ends the read there,
    // before the payload is taken (then *refused).
    static bool Read(int fd, int guardMs, WireRequest* request, const std::function<bool(uint32_t)>& admit,
                     bool* refused);
    // The other processes serving windows under the current root.
    static std::vector<int> Peers();
    // The peer runs as our user (abstract sockets have no file permissions).
    static bool SameUser(int fd);
    // The process at the other end, as the kernel knows it (0 when unknown).
    static int PeerPid(int fd);
    static void Close(int fd);

    // How long a live but stuck peer may take over one step (connect, write, a short answer).
    static constexpr int GuardMs = 2000;
};

} // namespace velmora
