// The sentences a GPS receiver sends once a second: RMC and GGA with their checksums.
#pragma once

#include <ctime>
#include <string>

namespace velmora::sim {

struct GpsFix {
    bool fix = false;
    double latitude = 0, longitude = 0; // degrees, north and east positive
    double kmh = 0;
};

class NmeaSentence {
public:
    // "$" + body + "*hh\r\n".
    static std::string Wrap(const std::string& body);
    // utc as broken-down UTC, with its milliseconds.
    static std::string Rmc(const GpsFix& fix, const std::tm& utc, int ms);
    static std::string Gga(const GpsFix& fix, const std::tm& utc, int ms);
};

} // namespace velmora::sim
