/*
 * Finds a character's horizontal cut in a digit strip and blends it onto a surface. Draw picks the
 * small or large table, both of which go through Find, and then uses the cut as source rectangle
 * and as reported size.
 */
#include "SmartBarGlyphs.h"

namespace {

struct Entry {
    WCHAR ch;
    SmartBarGlyphCut cut;
};

// The strip starts with 1 to 9 at equal widths, and 0 follows them. With a width of 17, the digit
// 3 starts at 17 * 2 = 34 and 0 at 17 * 9 = 153. Other characters come from the table; pCut is
// untouched when none matches.
BOOL Find(WCHAR ch, int digitWidth, int zeroOffset, const Entry* others, int count, SmartBarGlyphCut* pCut) {
    if (ch >= u'1' && ch <= u'9') {
        *pCut = SmartBarGlyphCut{digitWidth * (ch - u'1'), digitWidth};
        return TRUE;
    }
    if (ch == u'0') {
        *pCut = SmartBarGlyphCut{zeroOffset, digitWidth};
        return TRUE;
    }
    for (int i = 0; i < count; ++i)
        if (others[i].ch == ch) {
            *pCut = others[i].cut;
            return TRUE;
        }
    return FALSE;
}

} // namespace

BOOL CSmartBarGlyphs::Small(WCHAR ch, SmartBarGlyphCut* pCut) {
    static const Entry kOthers[] = {{u'*', {170, 14}}, {u'#', {184, 21}}, {u'+', {205, 20}}, {u'.', {225, 7}},
                                    {u'/', {232, 14}}, {u':', {246, 7}},  {u'-', {252, 6}}};
    return Find(ch, 17, 153, kOthers, 7, pCut);
}

BOOL CSmartBarGlyphs::Large(WCHAR ch, SmartBarGlyphCut* pCut) {
    static const Entry kOthers[] = {{u'*', {220, 18}}, {u'#', {238, 26}}, {u'+', {265, 24}}, {u'.', {291, 9}},
                                    {u'/', {300, 18}}, {u':', {318, 8}},  {u'-', {326, 17}}};
    return Find(ch, 22, 198, kOthers, 7, pCut);
}

void CSmartBarGlyphs::Draw(const SmartBarPicture& strip, BOOL bLarge, IDirectDrawSurface* pSurface, WCHAR ch,
                           int x, int y, SIZE* pSize) {
    SmartBarGlyphCut cut = {};
    const int height = bLarge ? 40 : 30;
    if (!(bLarge ? Large(ch, &cut) : Small(ch, &cut))) {
        if (pSize)
            *pSize = SIZE{0, 0};
        return;
    }
    // The size is reported even when nothing can be blended, so a null surface serves to measure
    // text.
    if (strip.pSurface && pSurface) {
        RECT src = {cut.offset, 0, cut.offset + cut.width, height};
        RECT dst = {x, y, x + cut.width, y + height};
        pSurface->AlphaBlt(&dst, strip.pSurface, &src, DDABLT_WAITNOTBUSY, nullptr);
    }
    if (pSize)
        *pSize = SIZE{cut.width, height};
}
