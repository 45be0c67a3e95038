#include "RegistryRecovery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include "RegistryContents.h"
#include "RegistrySchema.h"
#include "SalvageVfs.h"
#include "SqliteStatement.h"
#include "windebug.h"

namespace velmora {
namespace {

// The lock file held for the whole recovery; -1 when it was not had within the time-out.
int LockWithin(const std::string& path, int timeoutMs) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > giveUp) {
            close(fd);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return fd;
}

bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// The size of the file at path; -1 when there is none.
off_t SizeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

std::string Stamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

void SyncFolder(const std::string& path) {
    std::string folder = path.substr(0, path.find_last_of('/') + 1);
    int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

} // namespace

bool RegistryRecovery::IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

int RegistryRecovery::QuickCheck(sqlite3* db, std::string* finding) {
    SqliteStatement s(db, "PRAGMA quick_check(1)");
    int rc = s.Step();
    if (rc != SQLITE_ROW) {
        if (finding)
            *finding = sqlite3_errmsg(db);
        return rc;
    }
    std::string answer = s.Text(0);
    if (answer == "ok")
        return SQLITE_OK;
    if (finding) {
        const std::string head = "*** in database main ***\n";
        *finding = answer.rfind(head, 0) == 0 ? answer.substr(head.size()) : answer;
    }
    return SQLITE_CORRUPT;
}

bool RegistryRecovery::NeedsRun(const std::string& path) {
    return SizeOf(path) <= kMaxEmptySize;
}

LONG RegistryRecovery::Run() {
    int lock = LockWithin(m_path + ".lock", m_busyTimeoutMs);
    if (lock < 0)
        return ERROR_BUSY;
    LONG r = ERROR_SUCCESS;
    off_t size = SizeOf(m_path);
    sqlite3* db = nullptr;
    if (size < 0) {
        r = Create();
    } else if (size <= kMaxEmptySize) {
        r = MendEmpty();
    } else if (sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // The damaged file and its log are set aside as they were found.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(db, m_busyTimeoutMs);
        std::string finding;
        int rc = QuickCheck(db, &finding);
        if (IsDamage(rc))
            r = Mend(true, finding);
        else if (rc != SQLITE_OK)
            r = (rc & 0xff) == SQLITE_BUSY ? ERROR_BUSY : ERROR_CANTOPEN;
    }
    sqlite3_close_v2(db); // the store that was there may be gone: nothing to mend then
    close(lock);
    return r;
}

// SQLite takes a file this short for a new store, while ours are made whole before they take the name:
// unless another program is still making it (it holds the write lock), it is damaged. Only a log beside
// it may still hold something.
LONG RegistryRecovery::MendEmpty() {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(db, m_busyTimeoutMs);
        rc = Exec(db, "BEGIN IMMEDIATE");
    }
    LONG r = (rc & 0xff) == SQLITE_BUSY ? ERROR_BUSY : rc == SQLITE_OK ? ERROR_SUCCESS : ERROR_CANTOPEN;
    off_t size = SizeOf(m_path); // the lock may have been had just after the other program's first write
    if (rc == SQLITE_OK && size >= 0 && size <= kMaxEmptySize)
        r = Mend(SizeOf(m_path + "-wal") > 0, size == 0 ? "the file is empty" : "the file holds one byte");
    sqlite3_close_v2(db); // nothing was written under the lock
    return r;
}

// The first store at the path, built beside it and linked in whole, so that the name never holds a
// store that is still being made.
LONG RegistryRecovery::Create() {
    RegistryContents none;
    std::string fresh = m_path + ".new";
    int rc = BuildFresh(fresh, none);
    bool placed = rc == SQLITE_OK && (link(fresh.c_str(), m_path.c_str()) == 0 || errno == EEXIST);
    if (!placed)
        NKDbgPrintfW(u"Registry: the store %S cannot be made: %S\r\n", m_path.c_str(),
                     rc == SQLITE_OK ? std::strerror(errno) : sqlite3_errstr(rc));
    unlink(fresh.c_str());
    if (placed)
        SyncFolder(m_path);
    return placed ? ERROR_SUCCESS : ERROR_CANTOPEN;
}

void RegistryRecovery::Salvage(RegistryContents* contents) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READWRITE, SalvageVfs::Name()) == SQLITE_OK) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(db, m_busyTimeoutMs);
        // Reads a file cut short as far as it goes, instead of refusing it for its header's page count.
        Exec(db, "PRAGMA writable_schema=ON");
        contents->Salvage(db);
    }
    sqlite3_close_v2(db);
}

LONG RegistryRecovery::Mend(bool readable, const std::string& finding) {
    RegistryContents contents;
    if (readable)
        Salvage(&contents);
    std::string fresh = m_path + ".new";
    int rc = BuildFresh(fresh, contents);
    std::string aside = rc == SQLITE_OK ? SetAside(fresh) : std::string();
    if (aside.empty()) {
        NKDbgPrintfW(u"Registry: the store %S is damaged (%S) and could not be replaced: %S\r\n",
                     m_path.c_str(), finding.c_str(),
                     rc == SQLITE_OK ? std::strerror(errno) : sqlite3_errstr(rc));
        unlink(fresh.c_str());
        return ERROR_CANTOPEN;
    }
    NKDbgPrintfW(u"Registry: the store was damaged (%S); it is kept as %S, and a fresh one carries over %d "
                 u"keys and %d values of it\r\n",
                 finding.c_str(), aside.c_str(), contents.PlacedKeys(), contents.PlacedValues());
    return ERROR_SUCCESS;
}

int RegistryRecovery::BuildFresh(const std::string& fresh, RegistryContents& contents) {
    unlink(fresh.c_str()); // left by a recovery cut short
    unlink((fresh + "-journal").c_str());
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(fresh.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        rc = Exec(db, "PRAGMA synchronous=FULL");
    if (rc == SQLITE_OK)
        rc = Exec(db, "BEGIN");
    if (rc == SQLITE_OK)
        rc = RegistrySchema::Create(db);
    if (rc == SQLITE_OK)
        rc = contents.Write(db);
    if (rc == SQLITE_OK)
        rc = Exec(db, "COMMIT");
    if (sqlite3_close(db) != SQLITE_OK && rc == SQLITE_OK)
        rc = SQLITE_IOERR;
    return rc;
}

std::string RegistryRecovery::SetAside(const std::string& fresh) {
    std::string aside = m_path + ".damaged-" + Stamp();
    for (int n = 2; Exists(aside); ++n)
        aside = m_path + ".damaged-" + Stamp() + "-" + std::to_string(n);
    // The log goes first: the fresh store must never meet the damaged one's.
    for (const char* log : {"-wal", "-journal"}) {
        if (rename((m_path + log).c_str(), (aside + log).c_str()) != 0 && errno != ENOENT)
            return {};
    }
    unlink((m_path + "-shm").c_str());
    // A second name for the damaged file, then the fresh one over the first: the path never lacks a store.
    bool linked = link(m_path.c_str(), aside.c_str()) == 0;
    if (!linked && rename(m_path.c_str(), aside.c_str()) != 0)
        return {};
    if (rename(fresh.c_str(), m_path.c_str()) != 0)
        return {};
    SyncFolder(m_path);
    return aside;
}

} // namespace velmora
