/*
 * Builds NMEA text from a position fix and a UTC time. A body is put together field by field, then
 * goes through Wrap, which adds the start sign, checksum and line end. Without a fix the values
 * are left out but their commas stay, so the fields behind them keep their places. Nothing is kept
 * between calls.
 */
#include "sim/gps/NmeaSentence.h"

#include <cmath>
#include <cstdio>

namespace velmora::sim {

namespace {

constexpr double kKmhPerKnot = 1.852;

// Hundredths of a second, cut and not rounded: 987 ms gives ".98".
std::string Time(const std::tm& utc, int ms) {
    char text[64];
    std::snprintf(text, sizeof text, "%02d%02d%02d.%02d", utc.tm_hour, utc.tm_min, utc.tm_sec, ms / 10);
    return text;
}

// "ddmm.mmmm,N" or "dddmm.mmmm,E".
std::string Coordinate(double value, int degreeDigits, char positive, char negative) {
    double magnitude = std::fabs(value);
    int degrees = static_cast<int>(magnitude);
    // The fraction of a degree becomes minutes: 48.1173 gives 48 and 7.0380, printed as
    // "4807.0380". The sign survives only in the letter.
    double minutes = (magnitude - degrees) * 60.0;
    char text[64];
    std::snprintf(text, sizeof text, "%0*d%07.4f,%c", degreeDigits, degrees, minutes,
                  value < 0 ? negative : positive);
    return text;
}

} // namespace

std::string NmeaSentence::Wrap(const std::string& body) {
    unsigned sum = 0;
    // The checksum is the XOR of the bytes between "$" and "*", neither included.
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

std::string NmeaSentence::Rmc(const GpsFix& fix, const std::tm& utc, int ms) {
    char date[40];
    std::snprintf(date, sizeof date, "%02d%02d%02d", utc.tm_mday, utc.tm_mon + 1, utc.tm_year % 100);
    std::string body = "GPRMC," + Time(utc, ms) + ",";
    if (fix.fix) {
        char speed[48];
        std::snprintf(speed, sizeof speed, "%.1f", fix.kmh / kKmhPerKnot);
        body += "A," + Coordinate(fix.latitude, 2, 'N', 'S') + "," + Coordinate(fix.longitude, 3, 'E', 'W') +
                "," + speed + ",0.0,";
    } else {
        // Seven commas, as many as the branch above writes, so the date stays in its field.
        body += "V,,,,,,,";
    }
    return Wrap(body + date + ",,,A");
}

std::string NmeaSentence::Gga(const GpsFix& fix, const std::tm& utc, int ms) {
    std::string body = "GPGGA," + Time(utc, ms) + ",";
    if (fix.fix)
        body += Coordinate(fix.latitude, 2, 'N', 'S') + "," + Coordinate(fix.longitude, 3, 'E', 'W') +
                ",1,08,0.9,100.0,M,47.0,M,,";
    else
        body += ",,,,0,00,,,M,,M,,";
    return Wrap(body);
}

} // namespace velmora::sim
