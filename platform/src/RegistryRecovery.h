// A damaged registry store is set aside as registry.db.damaged-<time> (with its -wal and -journal
// files) for a fresh one that carries over every key and value that can still be read. The fresh
// store is built beside the old and takes its place in one rename, so a power cut leaves one or the
// other; processes that find the damage at once mend it one after the other under a lock file.
#pragma once

#include <sqlite3.h>

#include <string>

#include "wintypes.h"

namespace velmora {

class RegistryContents;

class RegistryRecovery {
public:
    RegistryRecovery(std::string path, int busyTimeoutMs)
        : m_path(std::move(path)), m_busyTimeoutMs(busyTimeoutMs) {}

    // ERROR_SUCCESS when the path holds a store that is not damaged (also when another process mended it,
    // or when there was none and a fresh one was made), ERROR_BUSY when the lock was not had in time,
    // ERROR_CANTOPEN when the store could not be made or replaced.
    LONG Run();
    // The path holds no store, or a file too short to be one (which SQLite would take for a new store).
    static bool NeedsRun(const std::string& path);

    // SQLite's quick check: SQLITE_CORRUPT (with its first finding) when it finds damage, else its answer.
    static int QuickCheck(sqlite3* db, std::string* finding = nullptr);
    // What SQLite answers for a damaged file.
    static bool IsDamage(int rc);

private:
    // A file this short is never one of our stores.
    static constexpr long kMaxEmptySize = 1;

    LONG Create();
    LONG MendEmpty();
    // readable: what can still be read is carried over.
    LONG Mend(bool readable, const std::string& finding);
    void Salvage(RegistryContents* contents);
    int BuildFresh(const std::string& fresh, RegistryContents& contents);
    // The damaged files' new name; empty when they could not be moved.
    std::string SetAside(const std::string& fresh);

    std::string m_path;
    int m_busyTimeoutMs;
};

} // namespace velmora
