/*
 * Keeps registry keys and values as rows of an SQLite file and finds them by folded name, one path
 * part at a time. Open connects, has a damaged file mended and brings the schema up to date; the
 * key and value methods need it to have succeeded. They run their SQL as a body inside Transact,
 * which begins, commits or rolls back, while Batch joins several such calls into one transaction.
 * The object takes no lock of its own, so threads that share it need one around their calls, as
 * RegistryHandles holds.
 */
#include "RegistryStore.h"

#include <chrono>
#include <thread>

#include "RegistryRecovery.h"
#include "RegistrySchema.h"
#include "SqliteStatement.h"
#include "velmora/CaseFold.h"
#include "velmora/PrivateFolder.h"
#include "velmora/UnitPath.h"
#include "windebug.h"
#include "winreg.h"
#include "winstring.h"

namespace velmora {
namespace {

// In UTF-16 units, for each part of a path and not for the whole.
constexpr size_t kMaxKeyNameLength = 255;

std::string Utf8(std::u16string_view s) {
    return Utf16ToUtf8(s);
}

std::string Folded(std::u16string_view s) {
    return Utf16ToUtf8(CaseFold::Fold(s));
}

// Empty parts are skipped, so leading, doubled and trailing backslashes do no harm, and an empty
// path gives no parts, which means the starting key itself. False when a part is too long.
bool SplitKeyPath(std::u16string_view path, std::vector<std::u16string>* parts) {
    size_t start = 0;
    // Runs one step past the end so that the last part is cut off like the others. For "A\B", i =
    // 1 gives "A" and moves start to 2, then i = 3 gives "B".
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == u'\\') {
            if (i - start > kMaxKeyNameLength)
                return false;
            if (i > start)
                parts->emplace_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return true;
}

int64_t NowAsFileTime() {
    using namespace std::chrono;
    // FILETIME counts steps of 100 ns from 1601, so the nanoseconds are divided by 100 and the
    // span from 1601 to 1970 is added.
    auto since1970 = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
    return 116444736000000000LL + since1970;
}

FILETIME ToFileTime(int64_t v) {
    // Low half first, then the high half: 0x100000002 becomes low 2, high 1.
    return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(static_cast<uint64_t>(v) >> 32)};
}

// Callers size their buffers in UTF-16 units, not in stored bytes: "é" takes two bytes in UTF-8
// but counts as 1.
DWORD Utf16Length(const std::string& utf8) {
    return static_cast<DWORD>(Utf8ToUtf16(utf8).size());
}

// The row of a "SELECT name, type, data FROM vals".
void ReadValue(const SqliteStatement& s, RegistryValue* value) {
    value->name = Utf8ToUtf16(s.Text(0));
    value->type = static_cast<DWORD>(s.Int(1));
    value->data = s.Blob(2);
}

} // namespace

RegistryStore::~RegistryStore() {
    Close();
}

void RegistryStore::Close() {
    // Statements go before the connection, since sqlite3_close_v2 puts off the real close while
    // any are left. Calling Close again is harmless.
    m_statements.Finalize();
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// For a child after fork: SQLite forbids using an inherited connection, even to close it, so the
// pointer is dropped without any call on it.
void RegistryStore::Abandon() {
    m_statements.Forget();
    m_db = nullptr;
}

int RegistryStore::Exec(const char* sql) {
    SqliteStatement s(m_statements, m_db, sql);
    int rc = s.Step();
    // One step is enough for the statements run here; a row in answer counts as success too.
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

LONG RegistryStore::Failure(int rc, bool write) {
    NKDbgPrintfW(u"Registry store: %S\r\n", m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
    // Extended codes keep the primary one in the low byte: SQLITE_BUSY_SNAPSHOT, 517, gives 5,
    // SQLITE_BUSY.
    int primary = rc & 0xff;
    if (RegistryRecovery::IsDamage(rc))
        return ERROR_REGISTRY_CORRUPT;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return ERROR_BUSY;
    return write ? ERROR_CANTWRITE : ERROR_CANTREAD;
}

LONG RegistryStore::Open(const std::string& path) {
    if (RegistryRecovery::NeedsRun(path)) {
        LONG r = RegistryRecovery(path, m_busyTimeoutMs).Run();
        if (r != ERROR_SUCCESS)
            return r;
    }
    int rc = Connect(path);
    if (RegistryRecovery::IsDamage(rc)) {
        // Closed without its checkpoint, so the damaged file is set aside as it was found.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // Recovery opens and renames the files itself, so this connection must be gone first.
        Close();
        LONG r = RegistryRecovery(path, m_busyTimeoutMs).Run();
        if (r != ERROR_SUCCESS)
            return r;
        // Mended once only: if the store still shows damage now, the caller gets
        // ERROR_REGISTRY_CORRUPT.
        rc = Connect(path);
    }
    if (rc == SQLITE_OK)
        return ERROR_SUCCESS;
    // Before Close, because the message is read from the connection.
    LONG r = Failure(rc, false);
    Close();
    return r == ERROR_BUSY || r == ERROR_REGISTRY_CORRUPT ? r : ERROR_CANTOPEN;
}

// On failure the connection is left in m_db, so that Open can still read its message or set it up
// for recovery; Open then closes it.
int RegistryStore::Connect(const std::string& path) {
    Close();
    // Never made here: a new store is made whole beside the path first.
    int rc = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    // Settings and paired phones' keys: our user's only. SQLite gives its journal files the database's mode.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        PrivateFolder::Restrict(path + suffix);
    // Another process (the shell, velmora-reg) may hold the write lock for a moment.
    sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
    return Prepare();
}

// Switching a new file to WAL and the schema's first write can meet another process doing the same;
// SQLite answers some of those clashes at once with SQLITE_BUSY instead of waiting, so they are retried.
int RegistryStore::Prepare() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_busyTimeoutMs);
    for (;;) {
        int rc = Setup();
        int primary = rc & 0xff;
        // The deadline is looked at only after a try, so Setup runs at least once. A try may
        // itself wait for the busy time-out, so the whole can take longer than m_busyTimeoutMs.
        if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) ||
            std::chrono::steady_clock::now() > deadline)
            return rc;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Only reads when the store is sound and current, so opening never waits behind a writer.
int RegistryStore::Setup() {
    // foreign_keys is a setting of the connection, not of the file, and DeleteKey relies on it for
    // its cascades. It has no effect inside a transaction, so it is set before any begins.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"}) {
        int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    // Checked before the schema is touched, so nothing is migrated in a damaged store.
    int rc = RegistryRecovery::QuickCheck(m_db);
    return rc == SQLITE_OK ? RegistrySchema::Prepare(m_db) : rc;
}

// Runs body in a transaction of its own, or directly when a Batch is already under way. The result
// of body decides: a write that returns an error is undone.
template <typename Body> LONG RegistryStore::Transact(bool write, Body body) {
    if (!m_db)
        return ERROR_CANTOPEN;
    if (m_batchDepth > 0)
        return body();
    // A write takes the lock at once. Starting as a reader and upgrading later could fail halfway
    // when another process has written in between.
    int rc = Exec(write ? "BEGIN IMMEDIATE" : "BEGIN");
    if (rc != SQLITE_OK)
        return Failure(rc, write);
    LONG r = body();
    // A read that found nothing has nothing to undo: it goes on to COMMIT, which just ends the
    // transaction, and its result is still returned.
    if (r != ERROR_SUCCESS && write) {
        Exec("ROLLBACK");
        return r;
    }
    if ((rc = Exec("COMMIT")) != SQLITE_OK) {
        // Failure reads the connection's last message, so it comes before the ROLLBACK. Without
        // that ROLLBACK a failed COMMIT could leave the transaction open and the next BEGIN would
        // fail.
        LONG failure = Failure(rc, write);
        Exec("ROLLBACK");
        return failure;
    }
    return r;
}

// Calls made by body join this one transaction. A call that fails inside is not undone by itself:
// body must return the error, and then everything is rolled back.
LONG RegistryStore::Batch(const std::function<LONG()>& body) {
    return Transact(true, [&]() -> LONG {
        // Raised only once BEGIN has succeeded, and lowered before Transact commits.
        ++m_batchDepth;
        LONG r = body();
        --m_batchDepth;
        return r;
    });
}

// The key is checked in the same transaction as body, so no other process can delete it between
// the two.
template <typename Body> LONG RegistryStore::TransactOnKey(int64_t key, bool write, Body body) {
    return Transact(write, [&]() -> LONG {
        LONG r = CheckKey(key);
        return r != ERROR_SUCCESS ? r : body();
    });
}

// SQLITE_DONE means the query matched nothing; the caller says which error that is.
LONG RegistryStore::RowResult(int rc, LONG missing) {
    if (rc == SQLITE_ROW)
        return ERROR_SUCCESS;
    return rc == SQLITE_DONE ? missing : Failure(rc, false);
}

LONG RegistryStore::CheckKey(int64_t id) {
    SqliteStatement s(m_statements, m_db, "SELECT 1 FROM keys WHERE id = ?");
    return RowResult(s.Bind(1, id).Step(), ERROR_KEY_DELETED);
}

// Starts no transaction, so callers run it inside theirs. "Drivers\Active" takes two queries, the
// second under the id found by the first. An empty path gives parent itself, and id is left alone
// on failure.
LONG RegistryStore::Walk(int64_t parent, const std::vector<std::u16string>& path, int64_t* id) {
    int64_t at = parent;
    for (const auto& part : path) {
        SqliteStatement s(m_statements, m_db, "SELECT id FROM keys WHERE parent = ? AND folded = ?");
        LONG r = RowResult(s.Bind(1, at).Bind(2, Folded(part)).Step(), ERROR_FILE_NOT_FOUND);
        if (r != ERROR_SUCCESS)
            return r;
        at = s.Int(0);
    }
    *id = at;
    return ERROR_SUCCESS;
}

// Part of the caller's transaction, so the new time is kept or undone together with the change it
// records.
LONG RegistryStore::Touch(int64_t key) {
    SqliteStatement s(m_statements, m_db, "UPDATE keys SET written = ? WHERE id = ?");
    int rc = s.Bind(1, NowAsFileTime()).Bind(2, key).Step();
    return rc == SQLITE_DONE ? ERROR_SUCCESS : Failure(rc, true);
}

LONG RegistryStore::OpenKey(int64_t parent, std::u16string_view subKey, int64_t* id) {
    std::vector<std::u16string> path;
    // Split before the transaction begins, so a bad path takes no lock.
    if (!SplitKeyPath(subKey, &path))
        return ERROR_INVALID_PARAMETER;
    return TransactOnKey(parent, false, [&] { return Walk(parent, path, id); });
}

// Opens the parts that exist and inserts the rest. For "A\B\C" with only A there, B is made with
// an empty class, then C with cls, and created ends up true. If C exists already, its class stays
// as it is and created is false.
LONG RegistryStore::CreateKey(int64_t parent, std::u16string_view subKey, std::u16string_view cls,
                              int64_t* id, bool* created) {
    std::vector<std::u16string> path;
    if (!SplitKeyPath(subKey, &path))
        return ERROR_INVALID_PARAMETER;
    return TransactOnKey(parent, true, [&]() -> LONG {
        int64_t at = parent;
        *created = false;
        for (size_t i = 0; i < path.size(); ++i) {
            int64_t next = 0;
            // One part at a time, so that a missing one can be inserted under the key reached so
            // far.
            LONG r = Walk(at, {path[i]}, &next);
            if (r == ERROR_FILE_NOT_FOUND) {
                bool last = i + 1 == path.size();
                SqliteStatement s(
                    m_statements, m_db,
                    "INSERT INTO keys(parent, name, folded, class, written) VALUES(?, ?, ?, ?, ?)");
                int rc = s.Bind(1, at)
                             .Bind(2, Utf8(path[i]))
                             .Bind(3, Folded(path[i]))
                             .Bind(4, last ? Utf8(cls) : std::string())
                             .Bind(5, NowAsFileTime())
                             .Step();
                if (rc != SQLITE_DONE)
                    return Failure(rc, true);
                next = sqlite3_last_insert_rowid(m_db);
                // A new subkey counts as a change of the key that holds it.
                if ((r = Touch(at)) != ERROR_SUCCESS)
                    return r;
                *created = last;
            } else if (r != ERROR_SUCCESS) {
                return r;
            }
            at = next;
        }
        *id = at;
        return ERROR_SUCCESS;
    });
}

LONG RegistryStore::DeleteKey(int64_t parent, std::u16string_view subKey) {
    std::vector<std::u16string> path;
    if (!SplitKeyPath(subKey, &path))
        return ERROR_INVALID_PARAMETER;
    // Also the case for a path of backslashes alone, which splits into no parts.
    if (path.empty())
        return ERROR_INVALID_PARAMETER; // a key is deleted from its parent, never itself
    return TransactOnKey(parent, true, [&]() -> LONG {
        int64_t id = 0;
        LONG r = Walk(parent, path, &id);
        if (r != ERROR_SUCCESS)
            return r;
        // Subkeys and values go with it through the cascades of the schema.
        SqliteStatement s(m_statements, m_db, "DELETE FROM keys WHERE id = ?");
        int rc = s.Bind(1, id).Step();
        if (rc != SQLITE_DONE)
            return Failure(rc, true);
        return Touch(parent);
    });
}

// Any case of the name finds the value, and the name handed back is the one stored. value is left
// alone when there is none.
LONG RegistryStore::GetValue(int64_t key, std::u16string_view name, RegistryValue* value) {
    return TransactOnKey(key, false, [&]() -> LONG {
        SqliteStatement s(m_statements, m_db,
                          "SELECT name, type, data FROM vals WHERE key = ? AND folded = ?");
        LONG r = RowResult(s.Bind(1, key).Bind(2, Folded(name)).Step(), ERROR_FILE_NOT_FOUND);
        if (r == ERROR_SUCCESS)
            ReadValue(s, value);
        return r;
    });
}

LONG RegistryStore::SetValue(int64_t key, std::u16string_view name, DWORD type, const BYTE* data,
                             DWORD size) {
    return TransactOnKey(key, true, [&]() -> LONG {
        // An existing value keeps its place in the enumeration and the case of its name.
        SqliteStatement s(
            m_statements, m_db,
            "INSERT INTO vals(key, name, folded, type, data) VALUES(?, ?, ?, ?, ?)"
            " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data");
        int rc = s.Bind(1, key)
                     .Bind(2, Utf8(name))
                     .Bind(3, Folded(name))
                     .Bind(4, type)
                     .BindBlob(5, data, size)
                     .Step();
        if (rc != SQLITE_DONE)
            return Failure(rc, true);
        return Touch(key);
    });
}

LONG RegistryStore::DeleteValue(int64_t key, std::u16string_view name) {
    return TransactOnKey(key, true, [&]() -> LONG {
        SqliteStatement s(m_statements, m_db, "DELETE FROM vals WHERE key = ? AND folded = ?");
        int rc = s.Bind(1, key).Bind(2, Folded(name)).Step();
        if (rc != SQLITE_DONE)
            return Failure(rc, true);
        // A DELETE that matches no row also ends in SQLITE_DONE, so only the count tells. It is
        // read before Touch, whose UPDATE would replace it.
        if (sqlite3_changes(m_db) == 0)
            return ERROR_FILE_NOT_FOUND;
        return Touch(key);
    });
}

// Subkeys come in the order of their folded names: with three of them, indexes 0 to 2 answer and 3
// gives ERROR_NO_MORE_ITEMS. Each call looks afresh, so a key made or deleted between calls can
// shift the rest.
LONG RegistryStore::SubKeyAt(int64_t key, DWORD index, RegistrySubKey* subKey) {
    return TransactOnKey(key, false, [&]() -> LONG {
        SqliteStatement s(m_statements, m_db,
                          "SELECT name, class, written FROM keys WHERE parent = ?"
                          " ORDER BY folded, name LIMIT 1 OFFSET ?");
        LONG r = RowResult(s.Bind(1, key).Bind(2, static_cast<int64_t>(index)).Step(), ERROR_NO_MORE_ITEMS);
        if (r != ERROR_SUCCESS)
            return r;
        subKey->name = Utf8ToUtf16(s.Text(0));
        subKey->cls = Utf8ToUtf16(s.Text(1));
        subKey->written = ToFileTime(s.Int(2));
        return ERROR_SUCCESS;
    });
}

// Ordered by id, so values come in the order they were first set; overwriting one does not move
// it.
LONG RegistryStore::ValueAt(int64_t key, DWORD index, RegistryValue* value) {
    return TransactOnKey(key, false, [&]() -> LONG {
        SqliteStatement s(m_statements, m_db,
                          "SELECT name, type, data FROM vals WHERE key = ? ORDER BY id LIMIT 1 OFFSET ?");
        LONG r = RowResult(s.Bind(1, key).Bind(2, static_cast<int64_t>(index)).Step(), ERROR_NO_MORE_ITEMS);
        if (r == ERROR_SUCCESS)
            ReadValue(s, value);
        return r;
    });
}

LONG RegistryStore::Info(int64_t key, RegistryKeyInfo* info) {
    // Needs no CheckKey, as the first query shows whether the key exists. One transaction covers
    // all three queries, so counts and lengths describe the same moment.
    return Transact(false, [&]() -> LONG {
        SqliteStatement k(m_statements, m_db, "SELECT class, written FROM keys WHERE id = ?");
        LONG r = RowResult(k.Bind(1, key).Step(), ERROR_KEY_DELETED);
        if (r != ERROR_SUCCESS)
            return r;
        *info = RegistryKeyInfo{};
        info->cls = Utf8ToUtf16(k.Text(0));
        info->written = ToFileTime(k.Int(1));
        SqliteStatement subs(m_statements, m_db, "SELECT name, class FROM keys WHERE parent = ?");
        subs.Bind(1, key);
        int rc;
        while ((rc = subs.Step()) == SQLITE_ROW) {
            ++info->subKeys;
            // Lengths are without a terminator; a caller adds room for it.
            info->maxSubKeyLen = std::max(info->maxSubKeyLen, Utf16Length(subs.Text(0)));
            info->maxClassLen = std::max(info->maxClassLen, Utf16Length(subs.Text(1)));
        }
        // The loop stops at anything but a row, so a read error must be told from the normal end.
        if (rc != SQLITE_DONE)
            return Failure(rc, false);
        // SQLite gives a blob's length in bytes, so the data itself is not copied out.
        SqliteStatement vals(m_statements, m_db, "SELECT name, length(data) FROM vals WHERE key = ?");
        vals.Bind(1, key);
        while ((rc = vals.Step()) == SQLITE_ROW) {
            ++info->values;
            info->maxValueNameLen = std::max(info->maxValueNameLen, Utf16Length(vals.Text(0)));
            info->maxValueLen = std::max(info->maxValueLen, static_cast<DWORD>(vals.Int(1)));
        }
        return rc == SQLITE_DONE ? ERROR_SUCCESS : Failure(rc, false);
    });
}

// One finding a line, or just "ok" for a sound store. If the check itself breaks off, the error
// text replaces the findings so far.
std::string RegistryStore::IntegrityCheck() {
    if (!m_db)
        return "not open";
    SqliteStatement s(m_db, "PRAGMA integrity_check");
    std::string out;
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW) {
        if (!out.empty())
            out += '\n';
        out += s.Text(0);
    }
    return rc == SQLITE_DONE ? out : std::string(sqlite3_errstr(rc));
}

} // namespace velmora
