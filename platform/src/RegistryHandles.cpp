/*
 * Turns HKEY handles into key ids of one shared store and opens that store on first use. WithKey
 * looks up the handle, opens the store and runs the body, all under g_lock. Insert, Close and
 * Reset take the same lock, which is not recursive, so a body must not call them. The change
 * counter is atomic and needs no lock.
 */
#include "RegistryHandles.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>

#include "RegistryDefaults.h"
#include "velmora/PlatformConfig.h"
#include "velmora/PrivateFolder.h"
#include "velmora/UnitPath.h"
#include "windebug.h"
#include "winreg.h"

namespace velmora {
namespace {

std::mutex g_lock;
// Goes up by 4 (0x100, 0x104, ...) and is not set back by Reset, so an old handle does not come to
// mean a newer key.
uintptr_t g_nextHandle = 0x100;
// The process that opened the store; a different getpid() means the connection was inherited
// through fork.
pid_t g_storePid = 0;
std::atomic<uint64_t> g_changes{0};

RegistryStore& Store() {
    static RegistryStore store;
    return store;
}

std::map<uintptr_t, int64_t>& Keys() {
    static std::map<uintptr_t, int64_t> keys;
    return keys;
}

// The caller holds g_lock. Does nothing more once this process has the store open.
LONG EnsureOpenLocked() {
    RegistryStore& store = Store();
    // A child after fork must not use the parent's connection: it opens its own.
    if (store.IsOpen() && g_storePid != getpid())
        store.Abandon();
    if (store.IsOpen())
        return ERROR_SUCCESS;
    std::string root = UnitPath::RootFolder();
    if (root.empty()) {
        NKDbgPrintfW(u"Registry: the data root %S does not exist\r\n", Config().root.c_str());
        return ERROR_CANTOPEN;
    }
    std::string folder = PrivateFolder::Ensure(root);
    if (folder.empty()) {
        NKDbgPrintfW(u"Registry: cannot make the private folder under %S\r\n", root.c_str());
        return ERROR_CANTOPEN;
    }
    const std::string path = folder + "/registry.db";
    std::error_code ec;
    // Asked before Open, which makes the file when there is none.
    const bool fresh = !std::filesystem::exists(path, ec);
    LONG r = store.Open(path);
    if (r == ERROR_SUCCESS)
        g_storePid = getpid();
    // A store made now starts as a new unit's does; a failure here leaves it without them, still usable.
    if (r == ERROR_SUCCESS && fresh && Config().registryDefaults &&
        RegistryDefaults::Lay(store) != ERROR_SUCCESS)
        NKDbgPrintfW(u"Registry: the defaults of the new store %S could not be laid\r\n", path.c_str());
    return r;
}

bool PredefinedKey(HKEY hKey, int64_t* id) {
    switch (reinterpret_cast<uintptr_t>(hKey)) {
    case 0x80000000u:
        *id = RegistryStore::kClassesRoot;
        return true;
    case 0x80000001u:
        *id = RegistryStore::kCurrentUser;
        return true;
    case 0x80000002u:
        *id = RegistryStore::kLocalMachine;
        return true;
    case 0x80000003u:
        *id = RegistryStore::kUsers;
        return true;
    default:
        return false;
    }
}

} // namespace

LONG RegistryHandles::WithKey(HKEY hKey, const std::function<LONG(RegistryStore&, int64_t)>& body) {
    std::lock_guard<std::mutex> g(g_lock);
    int64_t key = 0;
    if (!PredefinedKey(hKey, &key)) {
        // Looked up before the store is opened, so an unknown handle gets its own error even when
        // the store cannot open.
        auto it = Keys().find(reinterpret_cast<uintptr_t>(hKey));
        if (it == Keys().end())
            return ERROR_INVALID_HANDLE;
        key = it->second;
    }
    LONG r = EnsureOpenLocked();
    return r == ERROR_SUCCESS ? body(Store(), key) : r;
}

HKEY RegistryHandles::Insert(int64_t key) {
    std::lock_guard<std::mutex> g(g_lock);
    uintptr_t value = g_nextHandle;
    g_nextHandle += 4;
    Keys()[value] = key;
    return reinterpret_cast<HKEY>(value);
}

LONG RegistryHandles::Close(HKEY hKey) {
    int64_t id = 0;
    // Predefined keys have no entry in the map: closing one succeeds and it stays usable.
    if (PredefinedKey(hKey, &id))
        return ERROR_SUCCESS;
    std::lock_guard<std::mutex> g(g_lock);
    return Keys().erase(reinterpret_cast<uintptr_t>(hKey)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

uint64_t RegistryHandles::Changes() {
    return g_changes.load();
}

void RegistryHandles::Changed() {
    ++g_changes;
}

LONG RegistryHandles::LayDefaults() {
    // The root key only serves to get through WithKey, for its lock and the open store; the body
    // ignores the id.
    return WithKey(HKEY_LOCAL_MACHINE,
                   [](RegistryStore& store, int64_t) { return RegistryDefaults::Lay(store); });
}

void RegistryHandles::Reset() {
    Changed();
    std::lock_guard<std::mutex> g(g_lock);
    // Only the process that opened the connection may close it; a forked child just lets go of it.
    // The next WithKey opens the store again.
    if (g_storePid == getpid())
        Store().Close();
    else
        Store().Abandon();
    Keys().clear();
}

} // namespace velmora
