// The wave driver "WAV1:": records the navigation-speech volumes of its message control, published in
// the shared memory "VELMORA_WAV1_STATE" of the data root for `velmora-sim ROOT wav`.
#pragma once

#include <mutex>
#include <vector>

#include "velmora/SharedPublication.h"
#include "velmora/StreamDriver.h"

namespace velmora::sim {

class WaveDriver : public StreamDriver {
public:
    static constexpr DWORD kMessageControl = 0x1D000C;
    static constexpr DWORD kNaviSpeechVolume = 501;

    struct NaviVolume {
        DWORD volume;
        DWORD naviSpeech; // the navigation-speech flag sent with it
    };

    static constexpr size_t kLogMax = 4096;

    WaveDriver();
    DWORD Open(DWORD access, DWORD shareMode) override;
    BOOL Close(DWORD openContext) override;
    // The message control with its 20-byte record {0, message, 0, volume, flag}.
    BOOL IoControl(DWORD openContext, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override;

    std::vector<NaviVolume> Volumes() const;
    // velmora-sim's side: the last volume, then each one with its time.
    static bool ReadShared(SharedPublication::Contents* contents, std::string* error);
    // velmora-sim's side: forgets the controls so far.
    static bool ClearSharedLog(std::string* error);

private:
    mutable std::mutex m_lock;
    std::vector<NaviVolume> m_volumes;
    SharedPublication m_publication;
    int m_opens = 0;
};

} // namespace velmora::sim
