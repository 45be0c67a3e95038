// The radio's station files: runs of 84-byte records.
#include <string>
#include <vector>

#include "Seeds.h"

namespace {

// Appends v low byte first: 84 becomes 54 00 00 00.
void U32(Bytes* out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Appends one record of 3 * 4 + 32 * 2 + 2 * 4 = 84 bytes. The size is written as given, so a
// caller can make it disagree with the real length.
void Station(Bytes* out, uint32_t size, uint32_t band, uint32_t region, const std::string& name,
             uint32_t freq, uint32_t pi) {
    U32(out, size);
    U32(out, band);
    U32(out, region);
    // The name takes 32 two-byte units with a zero high byte. Shorter names are padded with zeros,
    // longer ones are cut, and one of exactly 32 has no terminator.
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
    // Three records are 252 bytes, so 222 remain. The last keeps 54: its first 12 and 21 name
    // units, but no frequency or PI.
    damaged.resize(damaged.size() - 30);
    seeds.Add("damaged.dat", damaged);
    // The parentheses make this 83 bytes of value 84, one byte short of a record.
    seeds.Add("short.dat", Bytes(83, 84));
}

namespace {

// Ten bytes per group, high byte first, unlike the little-endian database records below.
void Group(Bytes* out, uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint16_t errors = 0) {
    for (uint16_t w : {a, b, c, d, errors}) {
        out->push_back(static_cast<uint8_t>(w >> 8));
        out->push_back(static_cast<uint8_t>(w));
    }
}

// Appends 116 bytes whatever the arguments. count and filled go in unchecked, so they may
// contradict the number of codes given.
void RdsRecord(Bytes* out, uint16_t pi, uint32_t freq, uint8_t count, uint8_t filled,
               const std::vector<uint8_t>& codes) {
    U32(out, freq);
    U32(out, 3);
    out->push_back(static_cast<uint8_t>(pi));
    out->push_back(static_cast<uint8_t>(pi >> 8));
    out->insert(out->end(), {0, 0, 1, 0, 10, 0, 0});
    const char ps[] = "COAST FM";
    out->insert(out->end(), ps, ps + 8);
    std::string rt = "News and weather on the hour\r";
    rt.resize(64, ' ');
    out->insert(out->end(), rt.begin(), rt.end());
    out->push_back(count);
    out->push_back(filled);
    for (size_t i = 0; i < 25; ++i)
        out->push_back(i < codes.size() ? codes[i] : 0);
}

} // namespace

void AddRdsSeeds(SeedSet& seeds) {
    seeds.Target("rds_group_fuzz");
    Bytes station; // a name in four 0A segments with AF pairs, a text in 2A groups
    const char ps[] = "COAST FM";
    // Block B holds the segment s in its low bits, and block D two characters: s = 1 sends "ST".
    // The first block C starts with 0xE3, 224 + 3, which announces three AF codes.
    for (int s = 0; s < 4; ++s)
        Group(&station, 0xD3C1, static_cast<uint16_t>(0x0400 | 10 << 5 | s), s ? 0x3A05 : 0xE33A,
              static_cast<uint16_t>(ps[2 * s] << 8 | ps[2 * s + 1]));
    const char rt[] = "Traffic at eight\r   ";
    for (int s = 0; s < 5; ++s)
        Group(&station, 0xD3C1, static_cast<uint16_t>(4 << 11 | s),
              static_cast<uint16_t>(rt[4 * s] << 8 | rt[4 * s + 1]),
              static_cast<uint16_t>(rt[4 * s + 2] << 8 | rt[4 * s + 3]));
    seeds.Add("station.bin", station);
    Bytes mixed; // 0B and 2B groups, other types, bad blocks of each kind
    Group(&mixed, 0xC0DE, 1 << 11 | 0x0410 | 1, 0xC0DE, 0x4142);
    Group(&mixed, 0xC0DE, 5 << 11 | 15, 0xC0DE, 0x797A);
    Group(&mixed, 0xC0DE, 2 << 11, 0xFFFF, 0xFFFF);
    Group(&mixed, 0xC0DE, 14 << 11, 0x1234, 0x5678);
    // The first four words set one two-bit field each to 3, from the top down; 0x5500 sets all
    // four to 1.
    for (uint16_t errors : {0xC000, 0x3000, 0x0C00, 0x0300, 0x5500})
        Group(&mixed, 0x1111, 0x0400, 0xE905, 0x5A5A, errors);
    seeds.Add("mixed.bin", mixed);
    Bytes afs; // 25 announced, more codes than fit, repeats and non-codes
    Group(&afs, 0x2222, 0, 0xF901, 0x2020);
    for (int code = 2; code < 60; code += 2)
        Group(&afs, 0x2222, 1, static_cast<uint16_t>(code << 8 | (code + 1)), 0x2020);
    Group(&afs, 0x2222, 0, 0xCD00, 0x2020);
    seeds.Add("af-list.bin", afs);

    seeds.Target("rds_database_fuzz");
    Bytes db;
    RdsRecord(&db, 0xD3C1, 95300000, 3, 3, {58, 90, 120});
    RdsRecord(&db, 0xC0DE, 101700000, 0, 0, {});
    seeds.Add("two.dat", db);
    Bytes damaged;
    // Both counts exceed the 25 code slots, and 205 lies just past the last frequency code, 204.
    RdsRecord(&damaged, 0x1111, 88100000, 200, 99, std::vector<uint8_t>(25, 205));
    RdsRecord(&damaged, 0xFFFF, 0, 25, 24, {0, 1, 204, 255, 7});
    // Two records are 232 bytes; the 40 added are too few for a third.
    damaged.resize(damaged.size() + 40, 0xEE);
    seeds.Add("damaged.dat", damaged);
    seeds.Add("partial.dat", Bytes(100, 7));
}
