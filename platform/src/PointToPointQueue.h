// One end of a point-to-point message queue: a datagram socket in the abstract namespace of the
// root and user ("velmora-UID-HASH-msgq-NAME"), bound by the read end. Whole messages, each at most the
// queue's maximum; messages from another user are dropped unread.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "KernelObject.h"

namespace velmora {

class PointToPointQueue : public KernelObject {
public:
    ~PointToPointQueue() override;

    // Null with *error set when the end cannot be made.
    static std::shared_ptr<PointToPointQueue> Open(const std::u16string& name, DWORD maxMessage, bool read,
                                                   bool allowBroken, DWORD* error);
    // 0 on success, else the error code.
    DWORD Receive(void* buffer, DWORD size, DWORD* received, DWORD timeoutMs);
    DWORD Send(const void* data, DWORD size);
    // Ends a Receive under way and every later one with ERROR_INVALID_HANDLE.
    void OnClose() override;

private:
    static std::string SocketName(const std::u16string& name);
    bool WaitReadable(DWORD timeoutMs);

    int fd_ = -1;
    int wake_ = -1; // an eventfd that Close writes
    bool read_ = false;
    bool allowBroken_ = false;
    DWORD maxMessage_ = 0;
    std::string address_;
    std::atomic<bool> closed_{false};
};

} // namespace velmora
