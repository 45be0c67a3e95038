// The backlight driver "bkl1:": records every level it was told, as the display would show it.
#pragma once

#include <mutex>
#include <vector>

#include "velmora/StreamDriver.h"

namespace velmora::sim {

class BacklightDriver : public StreamDriver {
public:
    static constexpr DWORD kSetLevel = 0x220004;

    DWORD Open(DWORD access, DWORD shareMode) override;
    BOOL Close(DWORD openContext) override;
    BOOL IoControl(DWORD openContext, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override;

    // Level changes fail with ERROR_NOT_READY while set (and are not recorded).
    void FailSets(bool fail);
    std::vector<DWORD> Levels() const;
    int Opens() const;

private:
    mutable std::mutex m_lock;
    std::vector<DWORD> m_levels;
    bool m_failSets = false;
    int m_opens = 0;
};

} // namespace velmora::sim
