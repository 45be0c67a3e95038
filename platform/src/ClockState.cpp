#include "ClockState.h"

#include <filesystem>
#include <mutex>
#include <string>

#include "ClockRecord.h"
#include "RegistryHandles.h"
#include "TimeZone.h"
#include "TimeZoneTable.h"
#include "velmora/PlatformConfig.h"
#include "velmora/PrivateFolder.h"
#include "velmora/UnitPath.h"
#include "winreg.h"

namespace velmora {
namespace {

struct State {
    std::string root;
    bool loaded = false;
    ClockRecord record;
    TIME_ZONE_INFORMATION hostZone{};
    // The daylight switch as read at a count of registry changes.
    bool daylightKnown = false;
    uint64_t daylightAt = 0;
    bool daylight = false;
};

std::mutex& Lock() {
    static auto* m = new std::mutex;
    return *m;
}

State& TheState() {
    static auto* s = new State;
    return *s;
}

// The host's zone, named as its key of the zone table when the table lists it.
TIME_ZONE_INFORMATION HostZone() {
    TIME_ZONE_INFORMATION tz = TimeZone::FromHost();
    if (const TimeZoneEntry* listed = TimeZoneTable::ForTzId(TimeZoneTable::HostTzId())) {
        std::u16string key(listed->key);
        tz.StandardName[key.copy(tz.StandardName, 31)] = 0;
    }
    return tz;
}

// The state of the root now configured, loaded when the root changed. Called with the lock held.
State& Current() {
    State& s = TheState();
    if (!s.loaded || s.root != Config().root) {
        s.root = Config().root;
        s.record = ClockRecord::Load(UnitPath::RootFolder());
        s.hostZone = HostZone();
        s.daylightKnown = false;
        s.loaded = true;
    }
    return s;
}

void Save(const State& s) {
    std::string root = UnitPath::RootFolder();
    if (!root.empty())
        s.record.Save(root);
}

bool ReadAutoDst() {
    // A root without a store has no switch: reading must not create one.
    std::error_code ec;
    std::string folder = UnitPath::PlatformFolder();
    if (folder.empty() || !std::filesystem::exists(folder + "/registry.db", ec))
        return false;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Clock", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD value = 0, type = 0, size = sizeof value;
    LONG r = RegQueryValueEx(key, u"AutoDST", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value && value != 0;
}

} // namespace

int64_t ClockState::Offset() {
    std::lock_guard<std::mutex> g(Lock());
    return Current().record.offset;
}

void ClockState::SetOffset(int64_t offset) {
    std::lock_guard<std::mutex> g(Lock());
    State& s = Current();
    s.record.offset = offset;
    Save(s);
}

TIME_ZONE_INFORMATION ClockState::Zone() {
    std::lock_guard<std::mutex> g(Lock());
    State& s = Current();
    return s.record.hasZone ? s.record.zone : s.hostZone;
}

void ClockState::SetZone(const TIME_ZONE_INFORMATION& zone) {
    std::lock_guard<std::mutex> g(Lock());
    State& s = Current();
    s.record.zone = zone;
    s.record.hasZone = true;
    Save(s);
}

void ClockState::SetZoneAndOffset(const TIME_ZONE_INFORMATION& zone, int64_t offset) {
    std::lock_guard<std::mutex> g(Lock());
    State& s = Current();
    s.record.zone = zone;
    s.record.hasZone = true;
    s.record.offset = offset;
    Save(s);
}

bool ClockState::DaylightEnabled() {
    uint64_t changes = RegistryHandles::Changes();
    {
        std::lock_guard<std::mutex> g(Lock());
        State& s = Current();
        if (s.daylightKnown && s.daylightAt == changes)
            return s.daylight;
    }
    // Read without the lock: the registry must never wait on the clock's lock.
    bool on = ReadAutoDst();
    std::lock_guard<std::mutex> g(Lock());
    State& s = Current();
    s.daylight = on;
    s.daylightAt = changes;
    s.daylightKnown = true;
    return on;
}

} // namespace velmora
