/*
 * Keeps the stations on the simulated air and answers which one is heard at a frequency. Text
 * becomes stations through ParseStation, and Load gathers them in a separate object before
 * replacing the current ones. Add keeps the list sorted and free of duplicates, which the lookups
 * rely on for a stable first match. Fade only records a ramp; the level moves when Tick is called,
 * and Heard hands out the station with the level the last Tick left.
 */
#include "sim/mcu/TunerAir.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "sim/frame/CommandWords.h"
#include "sim/mcu/TunerPlan.h"

namespace velmora::sim {
namespace {

// At most nine digits, so strtol cannot overflow even where long has 32 bits. *value is written
// before the limit is tested, so it counts only after true.
bool ParseNumber(const std::string& word, long max, long* value) {
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *value = std::strtol(word.c_str(), nullptr, 10);
    return *value <= max;
}

// Turns "0,3" into the bits 1 and 8, together 9. Numbers stop at 15, matching the 16 bits that
// Describe and Heard look at, and an empty list is refused because no bit gets set.
bool ParseRegions(const std::string& list, uint32_t* regions) {
    *regions = 0;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        long region = 0;
        if (!ParseNumber(item, 15, &region))
            return false;
        *regions |= 1u << region;
    }
    return *regions != 0;
}

} // namespace

std::string AirStation::Describe() const {
    std::string text = std::string(band ? "am " : "fm ") + std::to_string(hz / 1000) + " " +
                       std::to_string(level) + (stereo ? " stereo" : " mono") + " regions=";
    bool first = true;
    for (int r = 0; r < 16; ++r) {
        if (regions & (1u << r)) {
            text += (first ? "" : ",") + std::to_string(r);
            first = false;
        }
    }
    return text + rds.Describe();
}

bool TunerAir::ParseStation(const std::vector<std::string>& words, AirStation* station, std::string* error) {
    if (words.size() < 3 || (words[0] != "fm" && words[0] != "am")) {
        *error = "a station is: fm|am KHZ LEVEL [stereo|mono] [regions=0,1...]";
        return false;
    }
    // Filled locally and copied out at the end, so a refused line leaves *station as it was.
    AirStation s;
    s.band = words[0] == "am";
    long khz = 0, level = 0;
    // The 200000 limit also keeps the product in Hz, at most 200000000, within 32 bits.
    // ParseNumber must come first because it sets khz.
    if (!ParseNumber(words[1], 200000, &khz) ||
        !TunerPlan::AnyHolds(s.band, static_cast<uint32_t>(khz) * 1000)) {
        *error = words[1] + " kHz lies outside every " + words[0] + " plan";
        return false;
    }
    s.hz = static_cast<uint32_t>(khz) * 1000;
    if (!ParseNumber(words[2], 100, &level)) {
        *error = "a level is 0..100: " + words[2];
        return false;
    }
    s.level = static_cast<int>(level);
    // The optional words may come in any order; a repeated stereo, mono or regions word overrides
    // the earlier one.
    for (size_t i = 3; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "stereo" || w == "mono") {
            s.stereo = w == "stereo";
        } else if (AirRds::IsWord(w)) {
            if (s.band) {
                *error = "an AM station sends no RDS: " + w;
                return false;
            }
            if (!s.rds.Apply(w, error))
                return false;
        } else if (w.rfind("regions=", 0) != 0 || !ParseRegions(w.substr(8), &s.regions)) {
            *error = "not stereo, mono or regions=0,1...: " + w;
            return false;
        }
    }
    *station = s;
    return true;
}

bool TunerAir::Load(const std::string& text, std::string* error) {
    TunerAir loaded;
    std::stringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Without a '#', find gives npos and substr keeps the whole line. The cut comes before the
        // split into words, so a '#' inside double quotes ends the line too.
        line = line.substr(0, line.find('#'));
        std::vector<std::string> parts;
        if (!CommandWords::Split(line, &parts, error)) {
            *error = "line " + std::to_string(number) + ": " + *error;
            return false;
        }
        if (parts.empty())
            continue;
        AirStation station;
        if (!ParseStation(parts, &station, error)) {
            *error = "line " + std::to_string(number) + ": " + *error;
            return false;
        }
        // Going through Add means that a later line for the same band and frequency replaces the
        // earlier one.
        loaded.Add(station);
    }
    m_stations = std::move(loaded.m_stations);
    return true;
}

void TunerAir::Add(const AirStation& station) {
    // Finds the first station not ordered before the new one: either the one to replace or the
    // place to insert at. With FM 90000000 and 95000000 Hz present, 93000000 goes in front of the
    // second.
    auto at = std::find_if(m_stations.begin(), m_stations.end(), [&](const AirStation& s) {
        return s.band > station.band || (s.band == station.band && s.hz >= station.hz);
    });
    if (at != m_stations.end() && at->band == station.band && at->hz == station.hz)
        *at = station;
    else
        m_stations.insert(at, station);
}

bool TunerAir::Remove(uint32_t hz) {
    auto at =
        std::find_if(m_stations.begin(), m_stations.end(), [&](const AirStation& s) { return s.hz == hz; });
    if (at == m_stations.end())
        return false;
    m_stations.erase(at);
    return true;
}

bool TunerAir::SetLevel(uint32_t hz, int level) {
    AirStation* s = Find(hz);
    if (!s)
        return false;
    s->level = level;
    // A fade left running would overwrite the new level at the next Tick.
    s->fading = false;
    return true;
}

AirStation* TunerAir::Find(uint32_t hz) {
    for (AirStation& s : m_stations)
        if (s.hz == hz)
            return &s;
    return nullptr;
}

bool TunerAir::Fade(uint32_t hz, int level, uint64_t ms, uint64_t nowMs) {
    AirStation* s = Find(hz);
    if (!s)
        return false;
    s->fading = ms > 0;
    // Starts from the present level, so a fade begun during another carries on from where the last
    // Tick left it.
    s->fadeFrom = s->level;
    s->fadeTo = level;
    s->fadeStartMs = nowMs;
    s->fadeMs = ms;
    // With ms 0 the level is set here, and Tick never divides by a zero duration.
    if (!s->fading)
        s->level = level;
    return true;
}

void TunerAir::Tick(uint64_t nowMs) {
    for (AirStation& s : m_stations) {
        if (!s.fading)
            continue;
        // A clock at or before the start counts as no time gone; the unsigned difference would
        // otherwise wrap to a huge value and end the fade at once.
        const uint64_t gone = nowMs > s.fadeStartMs ? nowMs - s.fadeStartMs : 0;
        if (gone >= s.fadeMs) {
            s.level = s.fadeTo;
            s.fading = false;
        } else {
            // From 80 to 20 over 1000 ms, 250 ms in: -60 * 250 / 1000 = -15, so the level is 65.
            // The signed casts matter for such falling fades, as unsigned arithmetic would turn
            // the negative product into a huge one.
            s.level = s.fadeFrom + static_cast<int>((s.fadeTo - s.fadeFrom) * static_cast<int64_t>(gone) /
                                                    static_cast<int64_t>(s.fadeMs));
        }
    }
}

const AirStation* TunerAir::Heard(int band, uint32_t hz, uint32_t halfStepHz, int region) const {
    for (const AirStation& s : m_stations) {
        // Subtracts the smaller from the larger because the values are unsigned.
        uint32_t gap = s.hz > hz ? s.hz - hz : hz - s.hz;
        // The gap must be strictly below half a step: with 25000, a station 20000 Hz away is heard
        // and one 25000 away is not. The region is checked before the shift, which is undefined
        // for a negative count. The first match wins, so of several in reach the lowest frequency
        // is returned, not the nearest.
        if (s.band == band && gap < halfStepHz && region >= 0 && region < 16 && (s.regions & (1u << region)))
            return &s;
    }
    return nullptr;
}

} // namespace velmora::sim
