#include "IndexLetter.h"

#include "GbkTable.h"
#include "IndexLetterTables.h"

namespace {

constexpr int kLevel1First = 1601;
constexpr int kLevel1Last = 5589;
// Extension characters have no initial in our tables; they file after 'Z' with those that lack one.
constexpr char kNoInitial = '[';

void StoreCode(unsigned short* gbCode, unsigned short code) {
    if (gbCode)
        *gbCode = code;
}

int ZonePosition(int lead, int trail) {
    return lead >= 0xA1 && trail >= 0xA1 ? lead * 100 + trail - 16160 : 0;
}

char Level1Letter(int zonePosition) {
    for (int i = kPinyinBoundaryCount - 1; i >= 0; --i) {
        if (kPinyinBoundaries[i].lowest <= zonePosition)
            return kPinyinBoundaries[i].letter;
    }
    return 0;
}

char LetterOfCode(unsigned short code) {
    int lead = code >> 8, trail = code & 0xFF;
    int zone = ZonePosition(lead, trail);
    if (zone >= kLevel1First && zone <= kLevel1Last)
        return Level1Letter(zone);
    int level2 = lead * 94 + trail - 20465;
    if (zone != 0 && level2 >= 0 && level2 < kLevel2LetterCount)
        return kLevel2Letters[level2];
    // A trail byte below 0x80 would read as an ASCII letter and file the character under it.
    if (trail < 0x80)
        return kNoInitial;
    return static_cast<char>(static_cast<signed char>(trail));
}

} // namespace

char GetIndexLetter(WCHAR ch, unsigned short* gbCode) {
    if (ch < 0x80) {
        StoreCode(gbCode, 0);
        return static_cast<char>(ch >= u'a' && ch <= u'z' ? ch - u'a' + u'A' : ch);
    }
    if (ch <= kFoldingLast) {
        StoreCode(gbCode, 0);
        return FoldedLatinLetter(ch);
    }
    unsigned short code = TableIndexToGB(UnicodeToGBIndex(ch));
    StoreCode(gbCode, code);
    return code ? LetterOfCode(code) : 0;
}
