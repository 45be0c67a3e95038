// NMEA 0183 as a GPS receiver sends it: lines "$ttSSS,…*hh" of any talker, checksum checked. Keeps the
// last good RMC and GGA with the time they came, and answers the GPS port's three controls from those
// of the last 3 s. Pure: fed bytes, asked with the time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// The 28-byte records of the GPS port's position and time controls.
#pragma pack(push, 4)
struct GpsPositionRecord {
    double latitude;  // degrees, north positive
    double longitude; // degrees, east positive
    int32_t quality;  // GGA fix quality
    int32_t satellites;
    uint8_t fixValid; // GGA quality >= 1 and RMC status A
    uint8_t reserved[3];
};

struct GpsTimeRecord {
    int16_t year, month, day, hour, minute;
    int16_t reserved10;
    double seconds; // with the fraction
    uint8_t reserved20[4];
    uint8_t valid; // RMC status A
    uint8_t reserved25[3];
};
#pragma pack(pop)
static_assert(sizeof(GpsPositionRecord) == 28 && offsetof(GpsPositionRecord, fixValid) == 24);
static_assert(sizeof(GpsTimeRecord) == 28 && offsetof(GpsTimeRecord, seconds) == 12 &&
              offsetof(GpsTimeRecord, valid) == 24);

class NmeaReader {
public:
    // Longer lines are no NMEA (82 characters at most); they are dropped whole.
    static constexpr size_t kMaxLine = 100;
    static constexpr uint64_t kFreshMs = 3000;

    void Feed(const char* data, size_t size, uint64_t nowMs);
    // One line without its end; false when it is no good RMC or GGA.
    bool TakeLine(std::string_view line, uint64_t nowMs);

    // Each false when no good sentence of its kind came in the last 3 s.
    bool Position(uint64_t nowMs, GpsPositionRecord* out) const;
    bool Utc(uint64_t nowMs, GpsTimeRecord* out) const;
    // RMC's knots × 0.5; false too when the speed field was empty.
    bool GroundSpeed(uint64_t nowMs, double* out) const;

    uint64_t GoodLines() const { return m_good; }
    uint64_t BadLines() const { return m_bad; }

private:
    struct Rmc {
        uint64_t atMs = 0;
        bool seen = false, active = false, hasSpeed = false, hasPosition = false;
        int hour = 0, minute = 0, day = 0, month = 0, year = 0;
        double seconds = 0, knots = 0, latitude = 0, longitude = 0;
    };
    struct Gga {
        uint64_t atMs = 0;
        bool seen = false, hasPosition = false;
        int quality = 0, satellites = 0;
        double latitude = 0, longitude = 0;
    };
    static bool Fresh(bool seen, uint64_t atMs, uint64_t nowMs) { return seen && nowMs - atMs <= kFreshMs; }
    bool TakeRmc(std::string_view fields, uint64_t nowMs);
    bool TakeGga(std::string_view fields, uint64_t nowMs);

    std::string m_line;
    bool m_inLine = false, m_overflow = false;
    Rmc m_rmc;
    Gga m_gga;
    uint64_t m_good = 0, m_bad = 0;
};

} // namespace velmora
