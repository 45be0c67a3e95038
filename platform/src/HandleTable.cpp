/*
 * Maps handle values to kernel objects and counts the open handles of each insertion. Insert
 * starts a count, Duplicate adds a handle to it, and Close takes one away, calling OnClose when
 * none is left. One mutex guards the map, the next value and the counts. The KernelObject defaults
 * fail with ERROR_INVALID_FUNCTION, so a derived object overrides the operations it supports.
 */
#include "HandleTable.h"

#include <mutex>
#include <unordered_map>

#include "winhandle.h"

namespace velmora {
namespace {

struct Entry {
    std::shared_ptr<KernelObject> object;
    std::shared_ptr<int> opens; // shared by every handle to one object
};

std::mutex g_lock;
uintptr_t g_next = 0x1000;

std::unordered_map<uintptr_t, Entry>& Table() {
    static std::unordered_map<uintptr_t, Entry> table;
    return table;
}

HANDLE NewHandleLocked(Entry entry) {
    uintptr_t value = g_next;
    g_next += 4;
    // The caller holds g_lock. The count is raised before the move below, which leaves entry.opens
    // empty.
    ++*entry.opens;
    Table()[value] = std::move(entry);
    return reinterpret_cast<HANDLE>(value);
}

} // namespace

HANDLE HandleTable::Insert(std::shared_ptr<KernelObject> object) {
    if (!object)
        return nullptr;
    std::lock_guard<std::mutex> g(g_lock);
    return NewHandleLocked(Entry{std::move(object), std::make_shared<int>(0)});
}

// The returned reference keeps the object alive if another thread closes the handle, though
// OnClose may have run by then.
std::shared_ptr<KernelObject> HandleTable::Get(HANDLE handle) {
    std::lock_guard<std::mutex> g(g_lock);
    auto it = Table().find(reinterpret_cast<uintptr_t>(handle));
    return it == Table().end() ? nullptr : it->second.object;
}

HANDLE HandleTable::Duplicate(HANDLE handle) {
    std::lock_guard<std::mutex> g(g_lock);
    auto it = Table().find(reinterpret_cast<uintptr_t>(handle));
    if (it == Table().end())
        return nullptr;
    // Copying shares both the object and its count. It is done before the insertion, which may
    // rehash the map and invalidate the iterator.
    Entry copy = it->second;
    return NewHandleLocked(std::move(copy));
}

BOOL HandleTable::Close(HANDLE handle) {
    // Declared outside the locked scope so that OnClose runs without g_lock, which is not
    // recursive, and may itself use the table.
    std::shared_ptr<KernelObject> last;
    {
        std::lock_guard<std::mutex> g(g_lock);
        auto it = Table().find(reinterpret_cast<uintptr_t>(handle));
        if (it == Table().end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (--*it->second.opens == 0)
            last = it->second.object;
        Table().erase(it);
    }
    if (last)
        last->OnClose();
    return TRUE;
}

BOOL KernelObject::Read(void*, DWORD, DWORD* read) {
    if (read)
        *read = 0;
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
}

BOOL KernelObject::Write(const void*, DWORD, DWORD* written) {
    if (written)
        *written = 0;
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
}

DWORD KernelObject::Seek(LONG, LONG*, DWORD) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return INVALID_SET_FILE_POINTER;
}

DWORD KernelObject::Size(DWORD*) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return INVALID_FILE_SIZE;
}

BOOL KernelObject::SetEnd() {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
}

BOOL KernelObject::Flush() {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
}

BOOL KernelObject::IoControl(DWORD, void*, DWORD, void*, DWORD, DWORD* returned) {
    if (returned)
        *returned = 0;
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
}

} // namespace velmora
