/*
 * Keeps one process-wide table of opens, each under its token, and compares a new open with the
 * entries of the same device and inode. Acquire checks and inserts under one hold of the lock, so
 * two clashing opens cannot both pass, and Release takes the entry out again. Allows and
 * AllowsDelete ask the same table without changing it.
 */
#include "FileSharing.h"

#include <map>
#include <mutex>
#include <utility>

#include "winfile.h"

namespace velmora {
namespace {

struct Open {
    uint64_t device;
    uint64_t inode;
    DWORD access;
    DWORD share;
};

std::mutex g_lock;
// Starts at 1 because Acquire returns 0 for a clash.
uint64_t g_nextToken = 1;

std::map<uint64_t, Open>& Opens() {
    static std::map<uint64_t, Open> opens;
    return opens;
}

DWORD Normalised(DWORD access) {
    if (access & GENERIC_ALL)
        access |= GENERIC_READ | GENERIC_WRITE;
    return access & (GENERIC_READ | GENERIC_WRITE);
}

// The test runs both ways. A file held with GENERIC_READ and FILE_SHARE_READ refuses a writer,
// since its share lacks FILE_SHARE_WRITE, and also refuses a reader whose own share is 0.
bool Compatible(const Open& held, DWORD access, DWORD share) {
    DWORD heldAccess = Normalised(held.access);
    if ((access & GENERIC_READ) && !(held.share & FILE_SHARE_READ))
        return false;
    if ((access & GENERIC_WRITE) && !(held.share & FILE_SHARE_WRITE))
        return false;
    if ((heldAccess & GENERIC_READ) && !(share & FILE_SHARE_READ))
        return false;
    if ((heldAccess & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE))
        return false;
    return true;
}

// The caller holds g_lock, which is not recursive, and passes an access already normalised.
bool AllowsLocked(uint64_t device, uint64_t inode, DWORD access, DWORD share) {
    for (auto& [token, open] : Opens()) {
        if (open.device == device && open.inode == inode && !Compatible(open, access, share))
            return false;
    }
    return true;
}

} // namespace

uint64_t FileSharing::Acquire(uint64_t device, uint64_t inode, DWORD access, DWORD share) {
    access = Normalised(access);
    std::lock_guard<std::mutex> g(g_lock);
    // An open that neither reads nor writes (attributes only) takes part in no sharing check.
    if (access == 0)
        return g_nextToken++;
    if (!AllowsLocked(device, inode, access, share)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return 0;
    }
    uint64_t token = g_nextToken++;
    Opens()[token] = Open{device, inode, access, share};
    return token;
}

void FileSharing::Release(uint64_t token) {
    std::lock_guard<std::mutex> g(g_lock);
    // The token of an attributes-only open was never put in the table, so erasing it does nothing.
    Opens().erase(token);
}

bool FileSharing::AllowsDelete(uint64_t device, uint64_t inode) {
    std::lock_guard<std::mutex> g(g_lock);
    for (auto& [token, open] : Opens()) {
        if (open.device == device && open.inode == inode && !(open.share & FILE_SHARE_DELETE))
            return false;
    }
    return true;
}

bool FileSharing::Allows(uint64_t device, uint64_t inode, DWORD access, DWORD share) {
    access = Normalised(access);
    std::lock_guard<std::mutex> g(g_lock);
    return access == 0 || AllowsLocked(device, inode, access, share);
}

} // namespace velmora
