/*
 * Builds the register tables on demand, a fresh vector for each call. BuiltIn picks the slot;
 * short tables are written out as rows, while the long ones are generated as evenly spaced targets
 * with value 0, in which Set then replaces single values by target.
 */
#include "Fm1388Tables.h"

#include <initializer_list>

namespace Fm1388Tables {

namespace {

using Table = std::vector<DWORD>;

Table Rows(std::initializer_list<DWORD> words) {
    return Table(words);
}

// Walks the pairs by their even indexes and changes the first match; a target that is not in the
// table changes nothing and adds no row.
void Set(Table* t, DWORD target, DWORD value) {
    for (size_t i = 0; i + 1 < t->size(); i += 2)
        if ((*t)[i] == target) {
            (*t)[i + 1] = value;
            return;
        }
}

// Entries 0 to 11 over 0x5FFDFF30.., the rest from 0x180200C2 on, all neutral; then the mode's rows.
Table FirstTable(int entries, int mode) {
    Table t;
    for (int i = 0; i < 12; ++i)
        t.insert(t.end(), {0x5FFDFF30u + 4u * static_cast<DWORD>(i), 0});
    // The step is 8 here, not 4: entry 17 is 0x180200C2 + 8 * 5 = 0x180200EA, the row that modes 2
    // and 3 set to 0x50.
    for (int i = 12; i < entries; ++i)
        t.insert(t.end(), {0x180200C2u + 8u * static_cast<DWORD>(i - 12), 0});
    if (mode == 2 || mode == 3)
        Set(&t, 0x180200EA, 0x50);
    if (mode == 2)
        for (DWORD target : {0x180201CCu, 0x180201D4u, 0x180201DCu, 0x180201E4u, 0x180201ECu})
            Set(&t, target, 0x820);
    return t;
}

Table SecondTable(int entries) {
    Table t;
    // With 137 entries the last target is 0x5FFDF720 + 4 * 136 = 0x5FFDF940, and the vector holds
    // 274 words.
    for (int i = 0; i < entries; ++i)
        t.insert(t.end(), {0x5FFDF720u + 4u * static_cast<DWORD>(i), 0});
    return t;
}

} // namespace

Table BuiltIn(int slot) {
    switch (slot) {
    case 0:
        return Rows({0x6A, 0x14,  0x6C, 0x78A,  0x6A, 0x15,   0x6C, 0x490, 0x6A, 0x38,
                     0x6C, 0xF71, 0x6A, 0x39,   0x6C, 0xF71,  0x6A, 0x3D,  0x6C, 0x3600,
                     0x6A, 0x1E,  0x6C, 0,      0x6A, 0x26,   0x6C, 3,     0xFA, 3,
                     0x81, 0x80,  0x63, 0xFDE6, 0x64, 0x1083, 0x67, 0xFFF, 0x65, 0x7FF});
    case 1:
        return Rows({0x5FFDFFEA, 1});
    case 2:
        return Rows({0x5FFDFFEA, 0});
    case 3:
        return Rows({0x180200CA, 0x7FE});
    case 4:
        return FirstTable(67, 2);
    case 5:
        return FirstTable(67, 3);
    case 6:
        return FirstTable(67, 1);
    case 7:
        return FirstTable(65, 0);
    case 8:
        return SecondTable(137);
    case 9:
    case 10:
        return SecondTable(140);
    case 12:
        return SecondTable(23);
    case 13:
        return Rows({0x5FFDF720, 1, 0x5FFDF724, 0, 0x5FFDF728, 1, 0x5FFDF72A, 3, 0x5FFDF730, 4, 0x5FFDFC60, 0,
                     0x5FFDFC1A, 0x100});
    // Slot 11 and numbers outside 0 to 13 end here, so callers must cope with an empty table.
    default:
        return {};
    }
}

} // namespace Fm1388Tables
