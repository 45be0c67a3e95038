// The stack's wave devices 3, as the unit's stack exports a wave driver for SCO: output 3 carries the
// car's speech to the hands-free phone, input 3 records the phone's speech (silence where none came).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "velmora/WaveDevices.h"

namespace velmora::sim {

class ScoWaveDevices {
public:
    static constexpr UINT kDevice = 3;
    // Half a second of 8 kHz speech; older bytes give way when the phone runs ahead.
    static constexpr size_t kMaxQueued = 8000;

    using Uplink = std::function<void(const std::vector<uint8_t>&)>;

    // Registers both devices; uplink sends a chunk of the car's speech to the phone.
    void Register(Uplink uplink);
    void Unregister();
    // The phone's speech, from the phone socket's reader.
    void Downlink(const uint8_t* data, size_t size);
    // What input 3 records next: the queued speech, then silence.
    void Take(uint8_t* data, size_t size);

private:
    std::mutex m_mutex;
    std::deque<uint8_t> m_queued;
    Uplink m_uplink;
};

} // namespace velmora::sim
