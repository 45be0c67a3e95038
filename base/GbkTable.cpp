/*
 * Converts between UTF-16 characters and two-byte GBK codes through two parallel resources in
 * which a character and its code share one index. A caller chains two lookups: it searches one
 * side for the index, then reads the other side at that index. Both searches run from entry 0, so
 * the first of any duplicates wins. The -1 of a failed search can go straight into the index
 * lookups, which answer 0 for it.
 */
#include "GbkTable.h"

#include "GbkTableResources.h"
#include "TxtResourceTable.h"

namespace {

// Entries of one side, bounded by what the resource really holds.
struct TableView {
    const BYTE* entries = nullptr;
    int count = 0;
};

CTxtResourceTable& UnicodeSide() {
    // Calling it also keeps the generated resources linked into every program that looks them up.
    EnsureGbkTableResources();
    static CTxtResourceTable table(kGbkUnicodeSideId);
    return table;
}

CTxtResourceTable& CodeSide() {
    EnsureGbkTableResources();
    static CTxtResourceTable table(kGbkCodeSideId);
    return table;
}

TableView Characters() {
    DWORD size = 0;
    const BYTE* bytes = UnicodeSide().Bytes(&size);
    if (!bytes || size < 2)
        return {};
    // The text opens with a byte-order mark; entry 0 is the character after it.
    if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
        // Dropping the mark keeps the sides aligned; with it, each character would sit one index
        // above its code.
        bytes += 2;
        size -= 2;
    }
    return {bytes, static_cast<int>(size / 2)};
}

TableView Codes() {
    DWORD size = 0;
    const BYTE* bytes = CodeSide().Bytes(&size);
    if (!bytes)
        return {};
    return {bytes, static_cast<int>(size / 2)};
}

WCHAR CharacterAt(const TableView& view, int i) {
    return static_cast<WCHAR>(view.entries[2 * i] | (view.entries[2 * i + 1] << 8));
}

// Codes are stored lead byte first, the reverse of the characters: bytes B0 A1 give 0xB0A1.
unsigned short CodeAt(const TableView& view, int i) {
    return static_cast<unsigned short>((view.entries[2 * i] << 8) | view.entries[2 * i + 1]);
}

} // namespace

int UnicodeToGBIndex(WCHAR ch) {
    TableView view = Characters();
    for (int i = 0; i < view.count; ++i) {
        if (CharacterAt(view, i) == ch)
            return i;
    }
    return -1;
}

int GBToTableIndex(const char* p) {
    if (!p)
        return -1;
    // Two bytes are read whatever the first one is. Without the BYTE casts a trail byte such as
    // 0xA1 would sign-extend where char is signed, and its ones would overwrite the lead byte.
    auto code = static_cast<unsigned short>((static_cast<BYTE>(p[0]) << 8) | static_cast<BYTE>(p[1]));
    TableView view = Codes();
    for (int i = 0; i < view.count; ++i) {
        if (CodeAt(view, i) == code)
            return i;
    }
    return -1;
}

WCHAR TableIndexToUnicode(int index) {
    TableView view = Characters();
    return index >= 0 && index < view.count ? CharacterAt(view, index) : 0;
}

unsigned short TableIndexToGB(int index) {
    TableView view = Codes();
    return index >= 0 && index < view.count ? CodeAt(view, index) : 0;
}
