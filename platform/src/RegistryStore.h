// The registry's keys and values in one SQLite database: each call is one transaction, in WAL mode
// with full sync, so a process killed at any moment leaves every value old or new and the file intact.
// A store found damaged on open is replaced by a fresh one with what could still be read of it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "StatementCache.h"
#include "wintypes.h"

struct sqlite3;

namespace velmora {

struct RegistryValue {
    std::u16string name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

struct RegistrySubKey {
    std::u16string name;
    std::u16string cls;
    FILETIME written{};
};

struct RegistryKeyInfo {
    std::u16string cls;
    DWORD subKeys = 0, maxSubKeyLen = 0, maxClassLen = 0;
    DWORD values = 0, maxValueNameLen = 0, maxValueLen = 0;
    FILETIME written{};
};

class RegistryStore {
public:
    // Ids of the root keys.
    static constexpr int64_t kClassesRoot = 1, kCurrentUser = 2, kLocalMachine = 3, kUsers = 4;

    // How long a call waits for another process's write before it answers ERROR_BUSY.
    static constexpr int kBusyTimeoutMs = 10000;

    explicit RegistryStore(int busyTimeoutMs = kBusyTimeoutMs) : m_busyTimeoutMs(busyTimeoutMs) {}
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // ERROR_BUSY when another process held the store for longer than the busy time-out.
    LONG Open(const std::string& path);
    void Close();
    // Forgets a connection inherited over fork without touching it (it belongs to the parent).
    void Abandon();
    bool IsOpen() const { return m_db != nullptr; }

    // Errors: ERROR_KEY_DELETED for a key that is gone, ERROR_FILE_NOT_FOUND for a missing key or value.
    LONG OpenKey(int64_t parent, std::u16string_view subKey, int64_t* id);
    LONG CreateKey(int64_t parent, std::u16string_view subKey, std::u16string_view cls, int64_t* id,
                   bool* created);
    LONG DeleteKey(int64_t parent, std::u16string_view subKey);
    LONG GetValue(int64_t key, std::u16string_view name, RegistryValue* value);
    LONG SetValue(int64_t key, std::u16string_view name, DWORD type, const BYTE* data, DWORD size);
    LONG DeleteValue(int64_t key, std::u16string_view name);
    // ERROR_NO_MORE_ITEMS past the last one.
    LONG SubKeyAt(int64_t key, DWORD index, RegistrySubKey* subKey);
    LONG ValueAt(int64_t key, DWORD index, RegistryValue* value);
    LONG Info(int64_t key, RegistryKeyInfo* info);
    // Runs body as one write transaction: the calls it makes on this store commit together, or none
    // does when it fails.
    LONG Batch(const std::function<LONG()>& body);

    // "ok" when SQLite finds the file sound, else its findings.
    std::string IntegrityCheck();

private:
    template <typename Body> LONG Transact(bool write, Body body);
    // A transaction whose body runs only while the key still exists.
    template <typename Body> LONG TransactOnKey(int64_t key, bool write, Body body);
    int Connect(const std::string& path);
    int Prepare();
    int Setup();
    // SQLITE_OK, or the error.
    int Exec(const char* sql);
    LONG Failure(int rc, bool write);
    LONG CheckKey(int64_t id);
    // ERROR_SUCCESS for a row, missing when there is none.
    LONG RowResult(int rc, LONG missing);
    LONG Walk(int64_t parent, const std::vector<std::u16string>& path, int64_t* id);
    LONG Touch(int64_t key);

    sqlite3* m_db = nullptr;
    StatementCache m_statements; // of m_db
    int m_busyTimeoutMs;
    int m_batchDepth = 0; // inside Batch the calls join its transaction
};

} // namespace velmora
