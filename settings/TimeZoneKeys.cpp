/*
 * Reads time zones from the registry. The three lookups share EachZoneKey, which opens one subkey
 * after another and hands it to a callback that answers whether to go on. The display text links
 * them: ListedDisplays supplies the texts, DisplayOfStandardName finds the text for a zone's
 * standard name, and ZoneOfDisplay turns a text back into a zone record through ReadTzi.
 */
#include "TimeZoneKeys.h"

#include <cstring>
#include <functional>

#include "base/RegistryKey.h"

namespace {

constexpr const WCHAR* kZonesKey = u"Time Zones";
constexpr DWORD kMaxKeyName = 64;
constexpr size_t kMaxDisplay = 64;
constexpr size_t kMaxName = 31; // the record's names hold 32 characters with their end

// Calls visit with each subkey that opens, in enumeration order, until it answers false or limit
// subkeys (0: all) have been looked at.
void EachZoneKey(int limit, const std::function<bool(CRegistryKey&)>& visit) {
    HKEY zones = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kZonesKey, 0, KEY_READ, &zones) != ERROR_SUCCESS)
        return;
    for (DWORD index = 0; limit == 0 || index < static_cast<DWORD>(limit); ++index) {
        WCHAR name[kMaxKeyName + 1] = {};
        // RegEnumKeyEx overwrites the length with that of the name it found, so the buffer's full
        // size is set again for each subkey.
        DWORD cch = kMaxKeyName + 1;
        const LONG result = RegEnumKeyEx(zones, index, name, &cch, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        // The index still advances, so a skipped subkey counts towards the limit.
        if (result != ERROR_SUCCESS)
            continue; // a name too long for the list is passed over
        CRegistryKey key;
        if (key.Open(zones, name, KEY_READ) && !visit(key))
            break;
    }
    RegCloseKey(zones);
}

std::u16string Text(CRegistryKey& key, const WCHAR* name, size_t maxLength) {
    const WCHAR* value = key.QueryValue(name);
    return value ? std::u16string(value).substr(0, maxLength) : std::u16string();
}

void CopyName(const std::u16string& text, WCHAR (&out)[32]) {
    // copy answers how many characters it took, at most 31, so the terminator falls within the 32.
    out[text.copy(out, kMaxName)] = 0;
}

} // namespace

std::vector<std::u16string> CTimeZoneKeys::ListedDisplays() {
    std::vector<std::u16string> out;
    EachZoneKey(kMaxListed, [&out](CRegistryKey& key) {
        if (key.QueryValue(u"Display"))
            out.push_back(Text(key, u"Display", kMaxDisplay));
        return true;
    });
    return out;
}

std::u16string CTimeZoneKeys::DisplayOfStandardName(const WCHAR* standardName) {
    std::u16string found;
    EachZoneKey(0, [&](CRegistryKey& key) {
        const WCHAR* name = key.QueryValue(u"Std");
        // The whole name is compared here, uncut; a null standardName matches no key.
        if (!name || !standardName || std::u16string(name) != standardName)
            return true;
        found = Text(key, u"Display", kMaxDisplay);
        return false;
    });
    return found;
}

BOOL CTimeZoneKeys::ZoneOfDisplay(const std::u16string& display, TIME_ZONE_INFORMATION* pZone) {
    BOOL found = FALSE;
    EachZoneKey(0, [&](CRegistryKey& key) {
        // The text is cut to 64 characters just as in ListedDisplays, so a long text taken from
        // that list still finds its key.
        if (!key.QueryValue(u"Display") || Text(key, u"Display", kMaxDisplay) != display)
            return true;
        BYTE tzi[kTziSize];
        TIME_ZONE_INFORMATION zone{};
        // A key with a malformed record does not end the search, as a later key may show the same
        // text. The caller's record is written only after a full success.
        if (!ReadTzi(tzi, key.GetBinary(u"TZI", tzi, sizeof tzi), &zone))
            return true;
        CopyName(Text(key, u"Std", kMaxName), zone.StandardName);
        CopyName(Text(key, u"Dlt", kMaxName), zone.DaylightName);
        *pZone = zone;
        found = TRUE;
        return false;
    });
    return found;
}

static_assert(sizeof(SYSTEMTIME) == 16 && sizeof(LONG) == 4, "the record's layout in TZI");

// The three biases take bytes 0 to 11, the standard date 12 to 27 and the daylight date 28 to 43.
// Copying by memcpy asks no alignment of data.
BOOL CTimeZoneKeys::ReadTzi(const BYTE* data, DWORD size, TIME_ZONE_INFORMATION* pZone) {
    if (!data || size != kTziSize || !pZone)
        return FALSE;
    LONG biases[3];
    std::memcpy(biases, data, sizeof biases);
    pZone->Bias = biases[0];
    pZone->StandardBias = biases[1];
    pZone->DaylightBias = biases[2];
    std::memcpy(&pZone->StandardDate, data + 12, sizeof(SYSTEMTIME));
    std::memcpy(&pZone->DaylightDate, data + 28, sizeof(SYSTEMTIME));
    return TRUE;
}
