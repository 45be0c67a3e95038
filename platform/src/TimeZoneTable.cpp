/*
 * Works out the host's tz id and finds the table entry for an id by linear search. TZ is asked
 * first, then /etc/timezone, then the target of the /etc/localtime link.
 */
#include "TimeZoneTable.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace velmora {

const TimeZoneEntry* TimeZoneTable::ForTzId(const std::string& tzId) {
    for (size_t i = 0; i < kCount; ++i)
        if (tzId == kEntries[i].tzId)
            return &kEntries[i];
    return nullptr;
}

std::string TimeZoneTable::HostTzId() {
    const std::string marker = "zoneinfo/";
    if (const char* tz = std::getenv("TZ")) {
        // A TZ that is set decides alone, even when it is empty.
        // ":/usr/share/zoneinfo/Europe/Berlin" loses its colon and gives "Europe/Berlin"; a value
        // without the marker is taken whole.
        std::string id = tz[0] == ':' ? tz + 1 : tz;
        size_t at = id.rfind(marker);
        return at == std::string::npos ? id : id.substr(at + marker.size());
    }
    std::string id;
    std::ifstream named("/etc/timezone");
    if (std::getline(named, id) && !id.empty())
        return id;
    std::error_code ec;
    std::string link = std::filesystem::read_symlink("/etc/localtime", ec).string();
    size_t at = link.rfind(marker);
    // A link that cannot be read, or one that points outside a zoneinfo folder, gives an empty id.
    return ec || at == std::string::npos ? std::string() : link.substr(at + marker.size());
}

} // namespace velmora
