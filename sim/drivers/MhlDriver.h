// The MHL receiver "MHL1:": its three controls, in order. Starting the MHL input routes the receiver
// to the video input behind the port; stopping it gives the input back to the camera.
#pragma once

#include <mutex>
#include <vector>

#include "velmora/StreamDriver.h"

namespace velmora::sim {

class MhlDriver : public StreamDriver {
public:
    static constexpr DWORD kOpened = 0x220004;
    static constexpr DWORD kStartInput = 0x220008;
    static constexpr DWORD kStopInput = 0x22000C;

    DWORD Open(DWORD access, DWORD shareMode) override;
    BOOL Close(DWORD openContext) override;
    BOOL IoControl(DWORD openContext, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override;

    std::vector<DWORD> Controls() const;
    void ClearControls();

private:
    mutable std::mutex m_lock;
    std::vector<DWORD> m_controls;
    int m_opens = 0;
};

} // namespace velmora::sim
