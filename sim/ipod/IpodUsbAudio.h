// The simulated iPod's USB audio as the shell records it: wave input 4 of the shell's process, present
// while the iPod is plugged in by USB (as the Bluetooth stack's SCO devices are). While the iPod plays it
// carries the numbered pattern at the rate the device was opened with (the track's, as the iPod told the
// accessory), paced by the iPod's own clock, which may run a little fast or slow; otherwise silence.
// The simulator writes the iPod's audio state to a file under the root; the shell's input reads it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "mmsystem.h"

namespace velmora::sim {

struct IpodAudioState {
    bool playing = false;
    uint32_t rate = 0;
    double clock = 1.0;
};

class IpodUsbAudio {
public:
    static constexpr UINT kDevice = 4;
    using StateSource = std::function<IpodAudioState()>;

    // <root>/.velmora/sim/ipod-audio: "playing RATE CLOCK" or "stopped RATE CLOCK".
    static std::string StatePath(const std::string& root);
    static void WriteState(const std::string& root, const IpodAudioState& state);
    static IpodAudioState ReadState(const std::string& root);

    // Input 4 (or another) records what state() tells at each buffer.
    static void Register(StateSource state, UINT device = kDevice);
    static void Unregister(UINT device = kDevice);
};

} // namespace velmora::sim
