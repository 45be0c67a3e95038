/*
 * Shares one 64-bit window handle between processes through a named file mapping. Read, Publish
 * and Withdraw all get its address from Word(), which maps it on first use and again when the
 * configured root changes. When Word() gives null, Read returns false and the other two do
 * nothing. The mutex covers the mapping's bookkeeping, while the word itself is read and written
 * with atomic operations.
 */
#include "ForegroundCell.h"

#include <mutex>
#include <string>

#include "velmora/PlatformConfig.h"
#include "windows.h"

namespace velmora {
namespace {

// The cell of the root in force; a new root is followed (tests change roots).
struct Cell {
    std::mutex lock;
    std::string root;
    HANDLE mapping = nullptr;
    uint64_t* word = nullptr;
};

Cell& TheCell() {
    static Cell* cell = new Cell; // used until the last window goes, also at exit
    return *cell;
}

uint64_t* Word() {
    if (!Config().crossProcessWindows)
        return nullptr;
    Cell& c = TheCell();
    std::lock_guard<std::mutex> g(c.lock);
    if (c.word && c.root == Config().root)
        return c.word;
    if (c.word)
        UnmapViewOfFile(c.word);
    if (c.mapping)
        CloseHandle(c.mapping);
    // Cleared before the new attempt: if the mapping fails, the word stays null and the next call
    // tries again, even with the root unchanged.
    c.word = nullptr;
    c.root = Config().root;
    c.mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(uint64_t),
                                  u"velmora.foreground-window");
    if (c.mapping)
        c.word =
            static_cast<uint64_t*>(MapViewOfFile(c.mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(uint64_t)));
    return c.word;
}

} // namespace

bool ForegroundCell::Read(HWND* hwnd) {
    uint64_t* word = Word();
    if (!word)
        return false;
    *hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(__atomic_load_n(word, __ATOMIC_ACQUIRE)));
    return true;
}

void ForegroundCell::Publish(HWND hwnd) {
    if (uint64_t* word = Word())
        __atomic_store_n(word, reinterpret_cast<uintptr_t>(hwnd), __ATOMIC_RELEASE);
}

void ForegroundCell::Withdraw(HWND hwnd) {
    uint64_t* word = Word();
    if (!word)
        return;
    uint64_t expected = reinterpret_cast<uintptr_t>(hwnd);
    // Compare and clear in one step, so a window published meanwhile survives: withdrawing 0x10
    // when the cell already holds 0x20 leaves 0x20.
    __atomic_compare_exchange_n(word, &expected, 0, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
}

} // namespace velmora
