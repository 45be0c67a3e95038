// An NMEA line with its checksum and line end, as a receiver sends it.
#pragma once

#include <cstdio>
#include <string>

inline std::string NmeaLine(const std::string& body) {
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}
