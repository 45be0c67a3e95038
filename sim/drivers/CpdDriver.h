// The projection driver "CPD1:": it keeps the unit's MAC address for the USB network function (set,
// get, delete) and records each control as a line of the CarPlay records ("CPD1 set 02:56:4D:00:00:01").
// It holds a locally administered test address from the start, so a fresh root never waits for one;
// ROOT/.velmora/cpd-mac holding "none" (velmora-sim ROOT carplay cpd-mac none) empties it.
#pragma once

#include <array>
#include <mutex>
#include <string>

#include "velmora/StreamDriver.h"

namespace velmora::sim {

class CpdDriver : public StreamDriver {
public:
    static constexpr DWORD kSetMac = 0x80062004;
    static constexpr DWORD kGetMac = 0x80062008;
    static constexpr DWORD kDeleteMac = 0x8006200C;
    static constexpr std::array<BYTE, 6> kTestMac = {0x02, 0x56, 0x4D, 0x00, 0x00, 0x01};

    DWORD Open(DWORD access, DWORD shareMode) override;
    BOOL Close(DWORD openContext) override;
    BOOL IoControl(DWORD openContext, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override;

    // The test address held again, as at the start (for tests).
    void Reset();
    // The file velmora-sim leaves: "none", or empty for the test address.
    static std::string SetupPath(const std::string& root);

private:
    void TakeSetup();
    static void Record(const std::string& line);

    std::mutex m_lock;
    bool m_bHeld = true;
    bool m_bSetupTaken = false;
    std::array<BYTE, 6> m_mac = kTestMac;
    int m_opens = 0;
};

} // namespace velmora::sim
