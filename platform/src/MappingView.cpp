/*
 * Maps ranges of a mapping's descriptor and records each view in one process-wide table, keyed by
 * the address handed to the caller. Unmap takes a record out by that exact address, while Flush
 * finds the view that covers an address. Both pass the view's bytes to the mapping's WriteBack,
 * and one lock guards the table.
 */
#include "MappingView.h"

#include <map>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

#include "winbase.h"

namespace velmora {
namespace {

struct View {
    // The start and length given to munmap; the caller's pointer may lie further in, so neither
    // can be taken from the table key.
    void* mapBase;
    size_t mapLength;
    uint64_t offset; // of the view's first byte in the mapping
    size_t bytes;
    std::shared_ptr<FileMapping> mapping; // keeps a named mapping's name alive, as on the unit
};

std::mutex& ViewLock() {
    // Never deleted, so the lock outlives static destructors that may still unmap views at exit.
    // The table below is kept the same way.
    static auto* m = new std::mutex;
    return *m;
}

std::map<uintptr_t, View>& Views() {
    static auto* views = new std::map<uintptr_t, View>;
    return *views;
}

} // namespace

void* MappingView::Map(std::shared_ptr<FileMapping> mapping, uint64_t offset, size_t bytes) {
    uint64_t size = mapping->SizeBytes();
    // Compares with what is left after offset, because offset + bytes could overflow. With size
    // 0x3000 and offset 0x1000, up to 0x2000 bytes pass. Zero bytes means the rest, so it is
    // refused at the very end, where nothing is left.
    if (offset > size || (bytes == 0 && offset == size) || bytes > size - offset) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (bytes == 0)
        bytes = static_cast<size_t>(size - offset);
    const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    // mmap takes only page-aligned offsets. With 0x1000 pages, offset 0x1234 and 0x100 bytes, base
    // is 0x1000, length is 0x334 and the caller gets p + 0x234.
    const uint64_t base = offset & ~(page - 1);
    const size_t length = static_cast<size_t>(offset - base) + bytes;
    void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, mapping->Descriptor(),
                   static_cast<off_t>(base));
    if (p == MAP_FAILED) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* first = static_cast<char*>(p) + (offset - base);
    std::lock_guard<std::mutex> g(ViewLock());
    Views()[reinterpret_cast<uintptr_t>(first)] = View{p, length, offset, bytes, std::move(mapping)};
    return first;
}

bool MappingView::Unmap(const void* base) {
    View view;
    {
        std::lock_guard<std::mutex> g(ViewLock());
        auto it = Views().find(reinterpret_cast<uintptr_t>(base));
        if (it == Views().end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return false;
        }
        view = std::move(it->second);
        Views().erase(it);
    }
    // The write-back reads through base, so it must come before munmap. The record has already
    // left the table, so a second Unmap of this address fails at the lookup.
    view.mapping->WriteBack(view.offset, base, view.bytes);
    munmap(view.mapBase, view.mapLength);
    return true;
}

bool MappingView::Flush(const void* address, size_t bytes) {
    auto at = reinterpret_cast<uintptr_t>(address);
    std::lock_guard<std::mutex> g(ViewLock());
    // Finds the first view that starts beyond the address; the one before it is the only view that
    // can hold it. If there is none before, the address lies below every view.
    auto it = Views().upper_bound(at);
    if (it == Views().begin()) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return false;
    }
    --it;
    const View& view = it->second;
    size_t into = at - it->first;
    if (into >= view.bytes) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return false;
    }
    // Clamped to the view's end: 0xF00 into a view of 0x1000 bytes, a request for 0x200 flushes
    // 0x100.
    size_t n = bytes == 0 || bytes > view.bytes - into ? view.bytes - into : bytes;
    if (!view.mapping->WriteBack(view.offset + into, address, n)) {
        SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    return true;
}

} // namespace velmora
