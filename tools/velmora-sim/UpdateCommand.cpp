/*
 * Prints the OEM sector and reads or changes the update driver's settings, working from the root
 * path alone. Run picks the action by the number of words and the word after the command:
 * PrintSector decodes the sector at fixed offsets, while status, fail and delay go through one
 * UpdateStore. Whatever fits none of the forms ends in the usage text and code 2.
 */
#include "UpdateCommand.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "sim/drivers/OemSectorDriver.h"
#include "sim/drivers/UpdateStore.h"

namespace {

// Copies the four bytes because offsets such as 46 are not aligned for a direct read. The host's
// byte order is used, and the caller must keep at + 4 within the bytes.
uint32_t Le32(const std::vector<BYTE>& bytes, size_t at) {
    uint32_t value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

} // namespace

bool UpdateCommand::Handles(const std::vector<std::string>& words) {
    return !words.empty() && (words[0] == "upd" || words[0] == "oem");
}

// One field a line, in sector order.
void UpdateCommand::PrintSector(const std::string& root, std::ostream& out) {
    const std::vector<BYTE> s =
        velmora::sim::OemSectorDriver(velmora::sim::OemSectorDriver::SectorFile(root)).Sector();
    std::string version(reinterpret_cast<const char*>(s.data()), 32);
    // Cuts the 32-byte field at its first zero byte; without one, all 32 characters stay.
    version.resize(std::strlen(version.c_str()));
    out << "VersionID " << version << "\n";
    static constexpr const char* kBytes[] = {"UpdateOEMSector", "UpdateEboot", "UpdateNK",    "UpdateLogo",
                                             "EraseFlsah",      "UpdateType",  "VersionType", "TraceType",
                                             "TouchType",       "GPSType",     "PowerStatus", "RVChannel",
                                             "LCDGamma",        "ColorSignal"};
    // The table's order is the sector's layout: its 14 names cover bytes 32 to 45, so a name added
    // or moved shifts the ones after it.
    for (size_t i = 0; i < std::size(kBytes); ++i)
        out << kBytes[i] << " " << int{s[32 + i]} << "\n";
    static constexpr const char* kInfos[] = {"SGEbootInfo", "SGLogoInfo", "SGImageInfo"};
    // Three 12-byte records of three numbers each: the second is read at 58, 62 and 66, and the
    // third ends just before byte 82.
    for (size_t i = 0; i < 3; ++i)
        out << kInfos[i] << " " << Le32(s, 46 + 12 * i) << " " << Le32(s, 50 + 12 * i) << " "
            << Le32(s, 54 + 12 * i) << "\n";
    out << "UpdateUI " << int{s[82]} << "\nsFunctionOption_t " << int{s[83]} << "\nBacklight " << int{s[84]}
        << "\n";
}

int UpdateCommand::Run(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                       std::ostream& err) {
    velmora::sim::UpdateStore store(root);
    if (words.size() == 1 && words[0] == "oem") {
        PrintSector(root, out);
        return 0;
    }
    if (words.size() == 2 && words[1] == "status") {
        for (const std::string& line : store.StatusLines())
            out << line << "\n";
        return 0;
    }
    if (words.size() == 3 && (words[1] == "fail" || words[1] == "delay")) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(words[2].c_str(), &end, 0);
        // Base 0 also takes 0x and octal forms, and *end refuses trailing text. The upper limit
        // keeps the casts below from dropping bits where unsigned long has 64. A delay of 90000 is
        // stored as 60000.
        if (!words[2].empty() && end && !*end && value <= 0xFFFFFFFFul) {
            if (words[1] == "fail")
                store.SetFailing(static_cast<uint32_t>(value));
            else
                store.SetDelayMs(static_cast<uint32_t>(std::min(value, 60000ul)));
            return 0;
        }
    }
    err << "usage: upd status | upd fail CODE (an I/O control, 0 for none) | upd delay MS | oem\n";
    return 2;
}
