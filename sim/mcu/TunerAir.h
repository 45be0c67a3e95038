// What the simulated tuner can receive: stations with their band, frequency, the regions where they
// are heard, a level 0..100 (the scale of the stop levels) and stereo or mono.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::sim {

struct AirStation {
    int band = 0; // 0 FM, 1 AM
    uint32_t hz = 0;
    uint32_t regions = 1; // bit n: heard in region n
    int level = 0;
    bool stereo = true;

    // "fm 95300 62 stereo regions=0,1"
    std::string Describe() const;
};

class TunerAir {
public:
    // "fm|am KHZ LEVEL [stereo|mono] [regions=0,1...]"; false with a reason for a frequency outside
    // every plan of its band, a level outside 0..100 or a word it does not know.
    static bool ParseStation(const std::vector<std::string>& words, AirStation* station, std::string* error);
    // One station a line in the words above; empty lines and lines from '#' on are skipped. All or
    // nothing: false with the line's number and reason, the air as it was.
    bool Load(const std::string& text, std::string* error);

    // A station of the same band and frequency is replaced.
    void Add(const AirStation& station);
    bool Remove(uint32_t hz);
    bool SetLevel(uint32_t hz, int level);
    // The station heard within half a step of hz in the region, or null.
    const AirStation* Heard(int band, uint32_t hz, uint32_t halfStepHz, int region) const;
    const std::vector<AirStation>& Stations() const { return m_stations; }

    // The invented stations the simulator starts with.
    static const char* DefaultText();

private:
    std::vector<AirStation> m_stations; // by band, then frequency
};

} // namespace velmora::sim
