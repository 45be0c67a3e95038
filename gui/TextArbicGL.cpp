/*
 * Rewrites right-to-left runs in place so that drawing them left to right reads correctly.
 * ReorderRightToLeft finds each run and CloseRun treats it in order: reverse it, turn numbers and
 * marks back, then replace the letters by their joined forms. Shaping works on the reversed run,
 * so the letter read next lies at the lower address. m_pRunStart marks the lower bound for that
 * lookup and is set only while ShapeRun works.
 */
#include "TextArbicGL.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// One letter with its four presentation forms. The columns run final, initial, medial, isolated,
// which is not the order of the code points: 0x0628 has 0xFE90, 0xFE91, 0xFE92 and then 0xFE8F.
struct FormRow {
    WCHAR letter;
    WCHAR final;
    WCHAR initial;
    WCHAR medial;
    WCHAR isolated;
};

// Letters that join only to the letter before them show their isolated form where an initial one
// would stand, and their final form where a medial one would.
constexpr FormRow kFormRows[] = {
    {0x0621, 0xFE80, 0xFE80, 0xFE80, 0xFE80}, {0x0622, 0xFE82, 0xFE81, 0xFE82, 0xFE81},
    {0x0623, 0xFE84, 0xFE83, 0xFE84, 0xFE83}, {0x0624, 0xFE86, 0xFE85, 0xFE86, 0xFE85},
    {0x0625, 0xFE88, 0xFE87, 0xFE88, 0xFE87}, {0x0626, 0xFE8A, 0xFE8B, 0xFE8C, 0xFE89},
    {0x0627, 0xFE8E, 0xFE8D, 0xFE8E, 0xFE8D}, {0x0628, 0xFE90, 0xFE91, 0xFE92, 0xFE8F},
    {0x0629, 0xFE94, 0xFE93, 0xFE94, 0xFE93}, {0x062A, 0xFE96, 0xFE97, 0xFE98, 0xFE95},
    {0x062B, 0xFE9A, 0xFE9B, 0xFE9C, 0xFE99}, {0x062C, 0xFE9E, 0xFE9F, 0xFEA0, 0xFE9D},
    {0x062D, 0xFEA2, 0xFEA3, 0xFEA4, 0xFEA1}, {0x062E, 0xFEA6, 0xFEA7, 0xFEA8, 0xFEA5},
    {0x062F, 0xFEAA, 0xFEA9, 0xFEAA, 0xFEA9}, {0x0630, 0xFEAC, 0xFEAB, 0xFEAC, 0xFEAB},
    {0x0631, 0xFEAE, 0xFEAD, 0xFEAE, 0xFEAD}, {0x0632, 0xFEB0, 0xFEAF, 0xFEB0, 0xFEAF},
    {0x0633, 0xFEB2, 0xFEB3, 0xFEB4, 0xFEB1}, {0x0634, 0xFEB6, 0xFEB7, 0xFEB8, 0xFEB5},
    {0x0635, 0xFEBA, 0xFEBB, 0xFEBC, 0xFEB9}, {0x0636, 0xFEBE, 0xFEBF, 0xFEC0, 0xFEBD},
    {0x0637, 0xFEC2, 0xFEC3, 0xFEC4, 0xFEC1}, {0x0638, 0xFEC6, 0xFEC7, 0xFEC8, 0xFEC5},
    {0x0639, 0xFECA, 0xFECB, 0xFECC, 0xFEC9}, {0x063A, 0xFECE, 0xFECF, 0xFED0, 0xFECD},
    {0x063B, 0x063B, 0x063B, 0x063B, 0x063B}, {0x063C, 0x063C, 0x063C, 0x063C, 0x063C},
    {0x063D, 0x063D, 0x063D, 0x063D, 0x063D}, {0x063E, 0x063E, 0x063E, 0x063E, 0x063E},
    {0x063F, 0x063F, 0x063F, 0x063F, 0x063F}, {0x0640, 0x0640, 0x0640, 0x0640, 0x0640},
    {0x0641, 0xFED2, 0xFED3, 0xFED4, 0xFED1}, {0x0642, 0xFED6, 0xFED7, 0xFED8, 0xFED5},
    {0x0643, 0xFEDA, 0xFEDB, 0xFEDC, 0xFED9}, {0x0644, 0xFEDE, 0xFEDF, 0xFEE0, 0xFEDD},
    {0x0645, 0xFEE2, 0xFEE3, 0xFEE4, 0xFEE1}, {0x0646, 0xFEE6, 0xFEE7, 0xFEE8, 0xFEE5},
    {0x0647, 0xFEEA, 0xFEEB, 0xFEEC, 0xFEE9}, {0x0648, 0xFEEE, 0xFEED, 0xFEEE, 0xFEED},
    {0x0649, 0xFEF0, 0xFEF3, 0xFEF4, 0xFEEF}, {0x064A, 0xFEF2, 0xFEF3, 0xFEF4, 0xFEF1},
    {0x067E, 0xFB57, 0xFB58, 0xFB59, 0xFB56}, {0x0686, 0xFB7B, 0xFB7C, 0xFB7D, 0xFB7A},
    {0x0698, 0xFB8B, 0xFB8A, 0xFB8B, 0xFB8A}, {0x06A9, 0xFB8F, 0xFB90, 0xFB91, 0xFB8E},
    {0x06AF, 0xFB93, 0xFB94, 0xFB95, 0xFB92}, {0x06CC, 0xFBFD, 0xFBFE, 0xFBFF, 0xFBFC},
};

// These letters join on both sides, so both join tests use this list. 0x0698 is left out because
// it joins only the letter before it.
bool IsPersianLetter(WCHAR c) {
    return c == 0x067E || c == 0x0686 || c == 0x06A9 || c == 0x06AF || c == 0x06CC;
}

// Punctuation and signs inside the Arabic block: drawn as they are, never looked up.
bool IsArabicSign(WCHAR c) {
    return c == 0x066A || c == 0x066D || c == 0x06D4 || c == 0x06DD || c == 0x06DE || c == 0x06E9 ||
           c == 0x06FD || c == 0x06FE;
}

// FindForms searches by halves and would miss letters in an unsorted table without any error; a
// row added out of order stops the build instead.
static_assert(std::is_sorted(std::begin(kFormRows), std::end(kFormRows),
                             [](const FormRow& a, const FormRow& b) { return a.letter < b.letter; }));

// The rows are sorted by letter, so a lookup needs no table of its own per text object.
const FormRow* FindForms(WCHAR c) {
    const FormRow* row = std::lower_bound(std::begin(kFormRows), std::end(kFormRows), c,
                                          [](const FormRow& r, WCHAR letter) { return r.letter < letter; });
    // lower_bound gives the first row not below c, which may be a different letter or the end of
    // the table, so the hit has to be confirmed.
    return row != std::end(kFormRows) && row->letter == c ? row : nullptr;
}

} // namespace

bool CTextArbicGL::IsMark(WCHAR c) {
    if ((c >= 0x064B && c <= 0x065F) || c == 0x0670)
        return true;
    // 0x06E5 and 0x06E6 lie in the range of marks but stand on their own, so they do not move with
    // a letter and they do end a search for a neighbour.
    return c >= 0x06D6 && c <= 0x06ED && !IsArabicSign(c) && c != 0x06E5 && c != 0x06E6;
}

bool CTextArbicGL::IsArabicLetter(WCHAR c) {
    return c >= 0x0621 && c <= 0x06FE && !IsMark(c) && !IsDigit(c) && !IsArabicSign(c);
}

void CTextArbicGL::ReorderRightToLeft(WCHAR* pText) {
    if (!pText)
        return;
    WCHAR* pRun = nullptr;
    WCHAR* p = pText;
    for (; *p; ++p) {
        // A space neither starts nor ends a run, so words parted by spaces are reversed together
        // and their order turns too. A Latin letter or a Latin digit ends the run.
        if (IsRightToLeft(*p)) {
            if (!pRun)
                pRun = p;
        } else if (*p != u' ' && pRun) {
            // Spaces between the run and the text after it keep their place.
            WCHAR* pEnd = p;
            while (pEnd > pRun && pEnd[-1] == u' ')
                --pEnd;
            CloseRun(pRun, static_cast<int>(pEnd - pRun));
            pRun = nullptr;
        }
    }
    // A run that reaches the terminator keeps its trailing spaces, which the reversal moves to its
    // front, the end of the line in reading order.
    if (pRun)
        CloseRun(pRun, static_cast<int>(p - pRun));
}

void CTextArbicGL::CloseRun(WCHAR* pStart, int count) {
    // The reversal has to come first, because both later steps take the reversed order for
    // granted.
    ReverseRun(pStart, count);
    RestoreNumbersAndMarks(pStart, count);
    ShapeRun(pStart, count);
}

void CTextArbicGL::ReverseRun(WCHAR* pStart, int count) {
    if (!pStart || count < 2)
        return;
    std::reverse(pStart, pStart + count);
}

void CTextArbicGL::RestoreNumbersAndMarks(WCHAR* pStart, int count) {
    WCHAR* pEnd = pStart + count;
    for (WCHAR* p = pStart; p < pEnd;) {
        WCHAR* q = p;
        // The digits 1 2 3 stand as 3 2 1 after the reversal and are turned back as one group;
        // separators that IsDigit accepts move with them.
        if (IsDigit(*p)) {
            while (q < pEnd && IsDigit(*q))
                ++q;
            std::reverse(p, q);
        } else if (IsMark(*p)) {
            // Reversed, the marks came before their letter; the letter goes back in front.
            while (q < pEnd && IsMark(*q))
                ++q;
            // A letter L with marks m1 m2 stands as m2 m1 L after the reversal; taking L into the
            // group and reversing it gives L m1 m2. Marks with no letter after them here, from a
            // run that began with marks, stay as they are.
            if (q < pEnd) {
                ++q;
                std::reverse(p, q);
            }
        } else {
            ++q;
        }
        p = q;
    }
}

void CTextArbicGL::ShapeRun(WCHAR* pStart, int count) {
    if (!pStart || count <= 0)
        return;
    m_pRunStart = pStart;
    // The forms are collected in a copy because the join tests know only the plain letters: a
    // neighbour already replaced by its form would seem not to join.
    std::vector<WCHAR> shaped(pStart, pStart + count);
    for (int i = 0; i < count; ++i)
        if (IsArabicLetter(pStart[i]))
            shaped[static_cast<size_t>(i)] = TransformChar(pStart + i);
    std::copy(shaped.begin(), shaped.end(), pStart);
    // The run belongs to the caller's buffer; a later lookup must not walk back into it.
    m_pRunStart = nullptr;
}

// Steps down through memory, since the run is reversed, and stops at the run's start, so text
// before the run never affects its first letter's form.
const WCHAR* CTextArbicGL::FollowingInReading(const WCHAR* pPos) const {
    while (pPos > m_pRunStart) {
        --pPos;
        if (!IsMark(*pPos))
            return pPos;
    }
    return nullptr;
}

const WCHAR* CTextArbicGL::PrecedingInReading(const WCHAR* pPos) {
    // There is no check against the run's end: the text's terminator is not a mark, so the walk
    // stops there at the latest. The buffer must therefore be terminated.
    do
        ++pPos;
    while (IsMark(*pPos));
    return pPos;
}

WCHAR CTextArbicGL::TransformChar(const WCHAR* pPos) const {
    WCHAR c = *pPos;
    if (!m_pRunStart)
        return c;
    const FormRow* f = FindForms(c);
    if (!f) {
        NKDbgPrintfW(u"ERR:%s: Can not find 0x%04X \r\n", u"CTextArbicGL::TransformChar", c);
        return c;
    }
    // The run is reversed: the letter read after this one lies before it, the one read before it after.
    const WCHAR* pNext = FollowingInReading(pPos);
    // Only the neighbours are asked, not whether this letter can join onwards; its row settles
    // that. For 0x0628 followed by 0x0627, the first has a joining letter after it and nothing
    // before, giving the initial form 0xFE91, and the second has only a joining letter before it,
    // giving the final form 0xFE8E.
    bool nextJoins = pNext && JoinsPrevious(pNext);
    bool previousJoins = JoinsNext(PrecedingInReading(pPos));
    if (nextJoins && previousJoins)
        return f->medial;
    if (nextJoins)
        return f->initial;
    if (previousJoins)
        return f->final;
    return f->isolated;
}

BOOL CTextArbicGL::JoinsPrevious(const WCHAR* pPos) const {
    WCHAR c = *pPos;
    // 0x0621 is left out because it joins on neither side.
    return (c >= 0x0622 && c <= 0x063A) || (c >= 0x0640 && c <= 0x064A) || c == 0x0698 || IsPersianLetter(c);
}

BOOL CTextArbicGL::JoinsNext(const WCHAR* pPos) const {
    WCHAR c = *pPos;
    // Narrower than JoinsPrevious: 0x0622 to 0x0625, 0x0627, 0x0629, 0x062F to 0x0632, 0x0648 and
    // 0x0698 accept a join from the letter before but pass none on, so the letter after them
    // starts afresh.
    return c == 0x0626 || c == 0x0628 || (c >= 0x062A && c <= 0x062E) || (c >= 0x0633 && c <= 0x063A) ||
           (c >= 0x0640 && c <= 0x0647) || c == 0x0649 || c == 0x064A || IsPersianLetter(c);
}
