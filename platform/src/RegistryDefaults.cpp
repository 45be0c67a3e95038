/*
 * Fills the local machine part of a store with a key for each time zone, a clock setting and a
 * device name. All values go through Add, which writes only what is missing, so laying the
 * defaults again fills gaps and keeps values that were changed. Each step runs only if the one
 * before succeeded, and the whole runs inside one Batch.
 */
#include "RegistryDefaults.h"

#include <string>

#include "TimeZoneTable.h"
#include "winreg.h"

namespace velmora {
namespace {

// Sets the value when the key lacks it.
LONG Add(RegistryStore& store, int64_t key, std::u16string_view name, DWORD type, const void* data,
         size_t size) {
    RegistryValue present;
    LONG r = store.GetValue(key, name, &present);
    // Success here means that the value exists and stays as it is; other errors go to the caller
    // unchanged.
    if (r != ERROR_FILE_NOT_FOUND)
        return r;
    return store.SetValue(key, name, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size));
}

LONG AddText(RegistryStore& store, int64_t key, std::u16string_view name, const char16_t* text) {
    std::u16string s(text);
    // The size is in bytes and includes the terminating null: a text of 3 units takes (3 + 1) * 2
    // = 8.
    return Add(store, key, name, REG_SZ, s.c_str(), (s.size() + 1) * sizeof(char16_t));
}

LONG Key(RegistryStore& store, std::u16string_view path, int64_t* id) {
    bool created = false;
    // An existing key is opened instead, and callers need not know which happened.
    return store.CreateKey(RegistryStore::kLocalMachine, path, u"", id, &created);
}

LONG AddZone(RegistryStore& store, const TimeZoneEntry& zone) {
    int64_t id = 0;
    LONG r = Key(store, u"Time Zones\\" + std::u16string(zone.key), &id);
    if (r == ERROR_SUCCESS)
        r = AddText(store, id, u"Display", zone.display);
    // The zone's key name serves as its standard name too.
    if (r == ERROR_SUCCESS)
        r = AddText(store, id, u"Std", zone.key);
    if (r == ERROR_SUCCESS)
        r = AddText(store, id, u"Dlt", zone.daylightName);
    if (r == ERROR_SUCCESS)
        r = Add(store, id, u"TZI", REG_BINARY, zone.tzi, sizeof zone.tzi);
    return r;
}

LONG LayAll(RegistryStore& store) {
    for (size_t i = 0; i < TimeZoneTable::kCount; ++i)
        if (LONG r = AddZone(store, TimeZoneTable::kEntries[i]); r != ERROR_SUCCESS)
            return r;
    int64_t clock = 0, ident = 0;
    const DWORD autoDst = 0;
    LONG r = Key(store, u"Software\\Microsoft\\Clock", &clock);
    if (r == ERROR_SUCCESS)
        r = Add(store, clock, u"AutoDST", REG_DWORD, &autoDst, sizeof autoDst);
    if (r == ERROR_SUCCESS)
        r = Key(store, u"Ident", &ident);
    if (r == ERROR_SUCCESS)
        r = AddText(store, ident, u"Name", RegistryDefaults::kFactoryName);
    return r;
}

} // namespace

LONG RegistryDefaults::Lay(RegistryStore& store) {
    // LayAll's result is passed back through Batch, so a failed step is visible to it.
    return store.Batch([&] { return LayAll(store); });
}

} // namespace velmora
