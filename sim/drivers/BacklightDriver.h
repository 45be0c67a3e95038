// The backlight driver "bkl1:": records every level it was told, as the display would show it, and
// publishes them in the shared memory "VELMORA_BKL1_STATE" of the data root for
// `velmora-sim ROOT backlight`.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "velmora/SharedPublication.h"
#include "velmora/StreamDriver.h"

namespace velmora::sim {

class BacklightDriver : public StreamDriver {
public:
    static constexpr DWORD kSetLevel = 0x220004;
    static constexpr size_t kLogMax = 4096;

    BacklightDriver();

    DWORD Open(DWORD access, DWORD shareMode) override;
    BOOL Close(DWORD openContext) override;
    BOOL IoControl(DWORD openContext, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override;

    // Level changes fail with ERROR_NOT_READY while set (and are not recorded).
    void FailSets(bool fail);
    std::vector<DWORD> Levels() const;
    // The program-clock milliseconds at which each of Levels() was set.
    std::vector<uint64_t> LevelTimes() const;
    int Opens() const;
    // velmora-sim's side: the level now, then each level with its time.
    static bool ReadShared(SharedPublication::Contents* contents, std::string* error);
    // velmora-sim's side: forgets the controls so far.
    static bool ClearSharedLog(std::string* error);

private:
    mutable std::mutex m_lock;
    std::vector<DWORD> m_levels;
    std::vector<uint64_t> m_times;
    SharedPublication m_publication;
    bool m_failSets = false;
    int m_opens = 0;
};

} // namespace velmora::sim
