// What the simulated tuner can receive: stations with their band, frequency, the regions where they
// are heard, a level 0..100 (the scale of the stop levels), stereo or mono and, on FM, RDS. A level
// may ramp to another over a time (a transmitter fading in or out).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/mcu/AirRds.h"

namespace velmora::sim {

struct AirStation {
    int band = 0; // 0 FM, 1 AM
    uint32_t hz = 0;
    uint32_t regions = 1; // bit n: heard in region n
    int level = 0;
    bool stereo = true;
    AirRds rds;
    // a fade under way: from fadeFrom at fadeStartMs to fadeTo fadeMs later
    bool fading = false;
    int fadeFrom = 0, fadeTo = 0;
    uint64_t fadeStartMs = 0, fadeMs = 0;

    // "fm 95300 62 stereo regions=0,1", then the RDS words when it sends RDS
    std::string Describe() const;
};

class TunerAir {
public:
    // "fm|am KHZ LEVEL [stereo|mono] [regions=0,1...] [RDS words]" (AirRds, FM only); false with a
    // reason for a frequency outside every plan of its band, a level outside 0..100 or a word it does
    // not know.
    static bool ParseStation(const std::vector<std::string>& words, AirStation* station, std::string* error);
    // One station a line in the words above (a word with blanks in double quotes); empty lines and
    // lines from '#' on are skipped. All or nothing: false with the line's number and reason, the air
    // as it was.
    bool Load(const std::string& text, std::string* error);

    // A station of the same band and frequency is replaced.
    void Add(const AirStation& station);
    bool Remove(uint32_t hz);
    bool SetLevel(uint32_t hz, int level);
    // The station on hz (either band), or null.
    AirStation* Find(uint32_t hz);
    // Ramps the level to level over ms from nowMs (0: at once).
    bool Fade(uint32_t hz, int level, uint64_t ms, uint64_t nowMs);
    // Moves every fade on to nowMs.
    void Tick(uint64_t nowMs);
    // The station heard within half a step of hz in the region, or null.
    const AirStation* Heard(int band, uint32_t hz, uint32_t halfStepHz, int region) const;
    const std::vector<AirStation>& Stations() const { return m_stations; }

    // The invented stations the simulator starts with.
    static const char* DefaultText();

private:
    std::vector<AirStation> m_stations; // by band, then frequency
};

} // namespace velmora::sim
