// The radio's station files: runs of 84-byte records.
#include <string>

#include "Seeds.h"

namespace {

void U32(Bytes* out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Station(Bytes* out, uint32_t size, uint32_t band, uint32_t region, const std::string& name,
             uint32_t freq, uint32_t pi) {
    U32(out, size);
    U32(out, band);
    U32(out, region);
    for (size_t i = 0; i < 32; ++i) {
        out->push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
        out->push_back(0);
    }
    U32(out, freq);
    U32(out, pi);
}

} // namespace

void AddRadioSeeds(SeedSet& seeds) {
    seeds.Target("radio_station_fuzz");
    Bytes presets;
    Station(&presets, 84, 0, 0, "", 95300000, 0);
    Station(&presets, 84, 1, 0, "", 999000, 0);
    Station(&presets, 84, 0, 0, "95.30 MHz (COAST FM)", 95300000, 0);
    Station(&presets, 84, 1, 0, "", 648000, 0);
    seeds.Add("presets.dat", presets);
    Bytes damaged;
    Station(&damaged, 0, 0, 0, "RADIO 1", 88100000, 0xD301);
    Station(&damaged, 84, 0, 0, std::string(32, 'N'), 101700000, 0xC0DE);
    Station(&damaged, 84, 5, 99, "x", 0, 0);
    damaged.resize(damaged.size() - 30);
    seeds.Add("damaged.dat", damaged);
    seeds.Add("short.dat", Bytes(83, 84));
}
