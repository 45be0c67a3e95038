/*
 * Bytes may come in chunks of any size; Feed gathers them into a line, TakeLine checks its frame
 * and checksum, and TakeRmc or TakeGga reads the comma-separated fields into a new record. That
 * record replaces the stored one only after its last check, so a damaged sentence leaves the
 * earlier data and arrival time in place. Position, Utc and GroundSpeed judge the stored records
 * by the time the caller passes in. Nothing here locks, so feeding and asking must not run at once
 * on two threads.
 */
#include "NmeaReader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace velmora {

namespace {

// Gives -1 for anything but a hex digit; TakeLine tests for it before it joins the two halves.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Empty fields are kept, so a field's index stays fixed: "a,,b" gives three fields, and an empty
// text gives one empty field. The views point into the caller's text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        fields.push_back(
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            return fields;
        start = comma + 1;
    }
}

bool Number(std::string_view text, double* out) {
    if (text.empty())
        return false;
    // from_chars alone would also take a minus sign, an exponent, "inf" or "nan".
    for (char c : text)
        if (!(c >= '0' && c <= '9') && c != '.')
            return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *out);
    // The end test refuses text read only in part: "1.2.3" stops at the second dot.
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(*out);
}

// Every numeric field is bounded: no count has more digits than its field, and none overflows.
constexpr size_t kMaxIntDigits = 9;
constexpr size_t kMaxSatelliteDigits = 3;
constexpr double kMaxLatitude = 90.0, kMaxLongitude = 180.0;

// Reads exactly n digits from position at. On failure *out keeps its value; nine digits give at
// most 999999999, which fits a 32-bit int.
bool Digits(std::string_view text, size_t at, size_t n, int* out) {
    if (n > kMaxIntDigits || text.size() < at + n)
        return false;
    int value = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    *out = value;
    return true;
}

// "ddmm.mmmm" (or "dddmm.mmmm") and its hemisphere to signed degrees.
bool Coordinate(std::string_view value, std::string_view hemisphere, char negative, char positive,
                double limit, double* out) {
    double raw = 0;
    if (!Number(value, &raw) || hemisphere.size() != 1 ||
        (hemisphere[0] != negative && hemisphere[0] != positive))
        return false;
    // 4807.038 splits into 48 degrees and 7.038 minutes, so 48 + 7.038 / 60 = 48.1173; with 'S' it
    // becomes -48.1173.
    double degrees = std::floor(raw / 100.0);
    double minutes = raw - degrees * 100.0;
    double magnitude = degrees + minutes / 60.0;
    // The limit applies to the sum: 9000.0 passes as latitude 90, while 9000.6 gives 90.01 and
    // fails.
    if (minutes >= 60.0 || magnitude > limit)
        return false;
    *out = magnitude * (hemisphere[0] == negative ? -1.0 : 1.0);
    return true;
}

bool Latitude(std::string_view value, std::string_view hemisphere, double* out) {
    return Coordinate(value, hemisphere, 'S', 'N', kMaxLatitude, out);
}

bool Longitude(std::string_view value, std::string_view hemisphere, double* out) {
    return Coordinate(value, hemisphere, 'W', 'E', kMaxLongitude, out);
}

// "hhmmss" with an optional fraction, taken as sent.
bool TimeOfDay(std::string_view text, int* hour, int* minute, double* seconds) {
    int whole = 0;
    if (!Digits(text, 0, 2, hour) || !Digits(text, 2, 2, minute) || !Digits(text, 4, 2, &whole))
        return false;
    double fraction = 0;
    if (text.size() > 6) {
        // A bare dot is accepted, though Number would refuse it: "123519." means 19 s, and
        // "123519.25" adds .25 to them.
        if (text[6] != '.' || (text.size() > 7 && !Number(text.substr(6), &fraction)))
            return false;
    }
    *seconds = whole + fraction;
    return true;
}

} // namespace

void NmeaReader::Feed(const char* data, size_t size, uint64_t nowMs) {
    for (size_t i = 0; i < size; ++i) {
        char c = data[i];
        if (c == '$') {
            // A new sentence ends an unfinished one.
            if (m_inLine)
                ++m_bad;
            m_line.assign(1, c);
            m_inLine = true;
            m_overflow = false;
        } else if (c == '\r' || c == '\n') {
            // In a CR LF pair the CR ends the line, and the LF then finds no open line, so nothing
            // is taken or counted twice.
            if (m_inLine) {
                if (m_overflow)
                    ++m_bad;
                else
                    TakeLine(m_line, nowMs);
            }
            m_inLine = false;
        } else if (m_inLine && !m_overflow) {
            // A line may hold kMaxLine characters; one more drops it. m_inLine stays set, so the
            // rest is skipped up to a line end or a new '$', and the line counts as bad once.
            if (m_line.size() >= kMaxLine) {
                m_overflow = true;
                m_line.clear();
            } else {
                m_line.push_back(c);
            }
        }
    }
}

bool NmeaReader::TakeLine(std::string_view line, uint64_t nowMs) {
    size_t star = line.rfind('*');
    bool good = false;
    // The last star must have exactly two characters after it. With at least seven characters in
    // all, star is 4 or more, so the star - 1 below cannot wrap.
    if (line.size() >= 7 && line[0] == '$' && star != std::string_view::npos && star + 3 == line.size()) {
        int high = HexDigit(line[star + 1]), low = HexDigit(line[star + 2]);
        uint8_t sum = 0;
        // The checksum is the XOR of what lies between '$' and '*', both left out.
        for (size_t i = 1; i < star; ++i)
            sum ^= static_cast<uint8_t>(line[i]);
        if (high >= 0 && low >= 0 && sum == (high << 4 | low)) {
            std::string_view body = line.substr(1, star - 1);
            // Any talker: the sentence is the address field's last three letters.
            size_t comma = body.find(',');
            // Two talker letters and three type letters put the first comma at 5, as in "GPRMC,",
            // and the fields begin at 6. Other types count as bad even with a right checksum.
            if (comma == 5) {
                std::string_view type = body.substr(2, 3), fields = body.substr(6);
                good = type == "RMC"   ? TakeRmc(fields, nowMs)
                       : type == "GGA" ? TakeGga(fields, nowMs)
                                       : false;
            }
        }
    }
    ++(good ? m_good : m_bad);
    return good;
}

// time, status, lat, N/S, lon, E/W, knots, course, date, …
bool NmeaReader::TakeRmc(std::string_view text, uint64_t nowMs) {
    std::vector<std::string_view> f = Split(text);
    Rmc rmc;
    // The size test comes first because fields up to f[8] are read without another one.
    if (f.size() < 9 || !TimeOfDay(f[0], &rmc.hour, &rmc.minute, &rmc.seconds) || f[1].size() != 1 ||
        (f[1][0] != 'A' && f[1][0] != 'V'))
        return false;
    int yy = 0;
    if (f[8].size() != 6 || !Digits(f[8], 0, 2, &rmc.day) || !Digits(f[8], 2, 2, &rmc.month) ||
        !Digits(f[8], 4, 2, &yy))
        return false;
    // Two-digit years turn at 80: 79 gives 2079 and 80 gives 1980.
    rmc.year = yy < 80 ? 2000 + yy : 1900 + yy;
    rmc.active = f[1][0] == 'A';
    // A missing or malformed position does not spoil the sentence: time, date and speed still
    // count, and hasPosition tells the readers to pass over the coordinates.
    rmc.hasPosition = Latitude(f[2], f[3], &rmc.latitude) && Longitude(f[4], f[5], &rmc.longitude);
    if (!f[6].empty() && !Number(f[6], &rmc.knots))
        return false;
    rmc.hasSpeed = !f[6].empty();
    rmc.seen = true;
    rmc.atMs = nowMs;
    m_rmc = rmc;
    return true;
}

// time, lat, N/S, lon, E/W, quality, satellites, …
bool NmeaReader::TakeGga(std::string_view text, uint64_t nowMs) {
    std::vector<std::string_view> f = Split(text);
    Gga gga;
    if (f.size() < 7 || f[5].size() != 1 || f[5][0] < '0' || f[5][0] > '9')
        return false;
    // The test above allows one digit only, so quality is 0 to 9.
    gga.quality = f[5][0] - '0';
    // No receiver tracks a thousand satellites: a longer count is a damaged sentence.
    if (!f[6].empty() &&
        (f[6].size() > kMaxSatelliteDigits || !Digits(f[6], 0, f[6].size(), &gga.satellites)))
        return false;
    gga.hasPosition = Latitude(f[1], f[2], &gga.latitude) && Longitude(f[3], f[4], &gga.longitude);
    gga.seen = true;
    gga.atMs = nowMs;
    m_gga = gga;
    return true;
}

bool NmeaReader::Position(uint64_t nowMs, GpsPositionRecord* out) const {
    // A sentence that came at 1000 ms still counts at 4000 and no longer at 4001. The difference
    // is unsigned, so a time before the arrival wraps to a huge age and is stale.
    bool rmc = Fresh(m_rmc.seen, m_rmc.atMs, nowMs), gga = Fresh(m_gga.seen, m_gga.atMs, nowMs);
    if (!rmc && !gga)
        return false;
    // Clears the reserved bytes too, and leaves the coordinates at zero when neither sentence has
    // a position.
    std::memset(out, 0, sizeof *out);
    // GGA's position goes first; RMC's stands in when GGA is stale or has none.
    if (gga && m_gga.hasPosition) {
        out->latitude = m_gga.latitude;
        out->longitude = m_gga.longitude;
    } else if (rmc && m_rmc.hasPosition) {
        out->latitude = m_rmc.latitude;
        out->longitude = m_rmc.longitude;
    }
    out->quality = gga ? m_gga.quality : 0;
    out->satellites = gga ? m_gga.satellites : 0;
    // Needs both sentences fresh: RMC alone can give a position, but never a valid fix.
    out->fixValid = gga && rmc && m_gga.quality >= 1 && m_rmc.active;
    return true;
}

bool NmeaReader::Utc(uint64_t nowMs, GpsTimeRecord* out) const {
    if (!Fresh(m_rmc.seen, m_rmc.atMs, nowMs))
        return false;
    // A fresh RMC with status V still fills the record and returns true; only valid tells the
    // difference.
    std::memset(out, 0, sizeof *out);
    out->year = static_cast<int16_t>(m_rmc.year);
    out->month = static_cast<int16_t>(m_rmc.month);
    out->day = static_cast<int16_t>(m_rmc.day);
    out->hour = static_cast<int16_t>(m_rmc.hour);
    out->minute = static_cast<int16_t>(m_rmc.minute);
    out->seconds = m_rmc.seconds;
    out->valid = m_rmc.active;
    return true;
}

bool NmeaReader::GroundSpeed(uint64_t nowMs, double* out) const {
    // hasSpeed keeps an empty speed field apart from a sent speed of 0.
    if (!Fresh(m_rmc.seen, m_rmc.atMs, nowMs) || !m_rmc.hasSpeed)
        return false;
    *out = m_rmc.knots * 0.5;
    return true;
}

} // namespace velmora
