// The iPod's USB stream device "LNG1:": its far end is a socket whose other end the simulated iPod holds.
// ReadFile returns what the iPod sent (at most 4096 bytes at a time) and 0 bytes once the iPod was
// pulled (its end closed); closing the handle ends a read in progress with a failure. Controls are
// recorded.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "velmora/StreamDriver.h"

namespace velmora::sim {

class LngDriver : public StreamDriver {
public:
    static constexpr DWORD kMaxRead = 4096;

    // With fromSimulator, an open with no socket attached connects to the simulator's iPod socket under
    // the data root, which is there while velmora-simd has an iPod plugged in by USB.
    explicit LngDriver(bool fromSimulator = false);
    static std::string SocketPath(const std::string& root);
    ~LngDriver() override;
    LngDriver(const LngDriver&) = delete;
    LngDriver& operator=(const LngDriver&) = delete;

    // The socket of the iPod's far end; the driver owns it from now on. -1 detaches.
    void Attach(int fd);
    // Whether a handle is open now.
    bool IsOpen() const;

    DWORD Open(DWORD access, DWORD shareMode) override;
    BOOL Close(DWORD openContext) override;
    DWORD Read(DWORD openContext, void* buffer, DWORD size) override;
    DWORD Write(DWORD openContext, const void* buffer, DWORD size) override;
    BOOL IoControl(DWORD openContext, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override;
    std::vector<DWORD> Controls() const;

private:
    mutable std::mutex m_lock;
    int m_fd = -1;
    bool m_fromSimulator;
    int m_wake[2] = {-1, -1};
    DWORD m_context = 0;
    DWORD m_nextContext = 1;
    std::vector<DWORD> m_controls;
};

} // namespace velmora::sim
