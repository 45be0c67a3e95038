#include "SalvageVfs.h"

#include <sqlite3.h>

#include <cstddef>

namespace velmora {
namespace {

constexpr char kName[] = "velmora-salvage";

// Kept after the host file system's own file object: its methods and ours, which differ in the read.
struct Wrapping {
    const sqlite3_io_methods* host;
    sqlite3_io_methods ours;
};

sqlite3_vfs g_vfs;
int g_offset = 0; // of the Wrapping in a file object

Wrapping* WrappingOf(sqlite3_file* file) {
    return reinterpret_cast<Wrapping*>(reinterpret_cast<char*>(file) + g_offset);
}

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    int rc = WrappingOf(file)->host->xRead(file, buffer, amount, offset);
    return rc == SQLITE_IOERR_SHORT_READ ? SQLITE_IOERR_READ : rc;
}

// The host's file object at the start of ours, so that its own methods work on it as they are.
int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* host = static_cast<sqlite3_vfs*>(vfs->pAppData);
    int rc = host->xOpen(host, name, file, flags, outFlags);
    if (rc != SQLITE_OK || !file->pMethods || !(flags & SQLITE_OPEN_MAIN_DB))
        return rc;
    Wrapping* w = WrappingOf(file);
    w->host = file->pMethods;
    w->ours = *file->pMethods;
    w->ours.xRead = Read;
    file->pMethods = &w->ours;
    return rc;
}

bool Register() {
    sqlite3_vfs* host = sqlite3_vfs_find(nullptr);
    if (!host)
        return false;
    g_vfs = *host;
    g_offset = static_cast<int>((static_cast<size_t>(host->szOsFile) + alignof(Wrapping) - 1) /
                                alignof(Wrapping) * alignof(Wrapping));
    g_vfs.szOsFile = g_offset + static_cast<int>(sizeof(Wrapping));
    g_vfs.zName = kName;
    g_vfs.pAppData = host;
    g_vfs.pNext = nullptr;
    g_vfs.xOpen = Open;
    return sqlite3_vfs_register(&g_vfs, 0) == SQLITE_OK;
}

} // namespace

const char* SalvageVfs::Name() {
    static const bool registered = Register();
    return registered ? kName : nullptr;
}

} // namespace velmora
