/*
 * Decides what the candidate slots offer, in one of two modes. In character mode a look-up of the
 * typed pinyin fills pages of fixed size; Pick switches to continuation mode, where words of
 * varying width are packed into a row. NextPage and PreviousPage act by m_iMode, and the next
 * letter or deletion returns to characters. The slots and the two page flags are the result, to be
 * read again after each call.
 */
#include "CandidateList.h"

#include <algorithm>

namespace {

constexpr int kFirstCharacterX = -231;
constexpr int kCharacterPitch = 66;
// The left edge of the row: a one-character word is 64 px wide, so its center falls on -231, like
// the first character.
constexpr int kFirstWordX = -263;
constexpr int kWordGap = 2;
// Each character of a word gets this many pixels, and one more share for the margins.
constexpr int kWidthPerCharacter = 32;

} // namespace

void CCandidateList::AddLetter(WCHAR ch) {
    // At full length a further letter is dropped, but the look-up still runs and brings back the
    // first page.
    if (m_strPinyin.GetLength() < kMaxPinyin) {
        WCHAR letter[2] = {ch, 0};
        m_strPinyin.Append(letter);
    }
    Lookup();
}

// A count below 1 clears the whole input.
void CCandidateList::DeleteLetters(int n) {
    if (n >= 1)
        m_strPinyin.DeleteTail(n);
    else
        m_strPinyin = nullptr;
    Lookup();
}

const WCHAR* CCandidateList::GetPinyin() const {
    return m_strPinyin.GetLength() > 0 ? m_strPinyin.GetBuffer() : nullptr;
}

void CCandidateList::HideSlots() {
    for (CandidateSlot& slot : m_slots)
        slot.visible = false;
}

void CCandidateList::HideAll() {
    HideSlots();
    m_bNextShown = false;
    m_bPreviousShown = false;
}

void CCandidateList::Lookup() {
    m_iMode = kCharacters;
    // Emptied before the search, so that after a miss there are no old characters left to page
    // through.
    m_strCandidates = nullptr;
    m_iPage = 0;
    HideAll();
    const PinyinEntry* entry = m_pTable ? m_pTable->FindSyllable(GetPinyin()) : nullptr;
    if (!entry)
        return;
    m_strCandidates = entry->strCharacters;
    ShowCharacterPage();
    m_bNextShown = HasNextCharacterPage();
}

bool CCandidateList::HasNextCharacterPage() const {
    // With 20 characters and 8 slots, pages 0 and 1 have a successor (8 and 16 are below 20) and
    // page 2 shows the last 4.
    return (m_iPage + 1) * kSlotCount < m_strCandidates.GetLength();
}

void CCandidateList::ShowCharacterPage() {
    int first = m_iPage * kSlotCount;
    int shown = std::min(kSlotCount, m_strCandidates.GetLength() - first);
    for (int j = 0; j < shown; ++j) {
        WCHAR ch = m_strCandidates.GetBuffer()[first + j];
        WCHAR caption[2] = {ch, 0};
        // The character doubles as the id, which Pick uses to find the words that follow it.
        m_slots[j] = {caption, ch, kCharacterWidth, kFirstCharacterX + kCharacterPitch * j, true};
    }
}

void CCandidateList::ShowContinuations(WCHAR ch) {
    m_iMode = kContinuations;
    m_iFirstWord = 0;
    m_iLastWord = 0;
    HideAll();
    m_pCurWordEntry = m_pTable ? m_pTable->FindWords(ch) : nullptr;
    if (!m_pCurWordEntry)
        return;
    int used = LayOutWords(0, 1);
    if (used > 0)
        m_iLastWord = std::min(used - 1, m_pCurWordEntry->GetCount() - 1);
    m_bNextShown = m_iLastWord + 1 < m_pCurWordEntry->GetCount();
}

// Fills slots from word k0 on, forward or backward by step, and returns how many words it went
// through. An empty word counts and uses up its slot, which stays hidden, but takes no width.
int CCandidateList::LayOutWords(int k0, int step) {
    int available = step > 0 ? m_pCurWordEntry->GetCount() - k0 : k0 + 1;
    int sum = 0, used = 0;
    for (int k = 0; k < std::min(kSlotCount, available); ++k) {
        const CWideString* word = m_pCurWordEntry->GetWord(k0 + step * k);
        int length = word ? word->GetLength() : 0;
        if (length > 0) {
            int width = kWidthPerCharacter * (length + 1);
            sum += width;
            // The word that would overflow the row is not counted, so the next page starts with
            // it.
            if (sum > kMaxRowWidth)
                break;
            // The x is the word's center. Words of 1 and 2 characters are 64 and 96 px wide: the
            // first sits at -231, the second at 2 + 160 - 48 - 263 = -149, leaving a gap of 2. The
            // id is the last character, so picks can be chained.
            m_slots[k] = {*word, word->GetBuffer()[length - 1], width,
                          kWordGap * k + sum - width / 2 + kFirstWordX, true};
        }
        ++used;
    }
    return used;
}

CWideString CCandidateList::Pick(int slot) {
    if (slot < 0 || slot >= kSlotCount || !m_slots[slot].visible)
        return CWideString();
    // Copied first, because ShowContinuations refills the slots.
    CWideString picked = m_slots[slot].strCaption;
    ShowContinuations(static_cast<WCHAR>(m_slots[slot].id));
    m_strPinyin = nullptr;
    return picked;
}

void CCandidateList::NextPage() {
    if (m_iMode == kCharacters) {
        if (!HasNextCharacterPage())
            return;
        HideSlots();
        ++m_iPage;
        ShowCharacterPage();
        m_bNextShown = HasNextCharacterPage();
        m_bPreviousShown = true;
        return;
    }
    if (!m_pCurWordEntry)
        return;
    HideSlots();
    m_iFirstWord = m_iLastWord + 1;
    if (m_iFirstWord >= m_pCurWordEntry->GetCount())
        return;
    m_iLastWord = m_iFirstWord;
    int used = LayOutWords(m_iFirstWord, 1);
    if (used > 0)
        m_iLastWord = std::min(m_iFirstWord + used - 1, m_pCurWordEntry->GetCount() - 1);
    m_bNextShown = m_iLastWord + 1 < m_pCurWordEntry->GetCount();
    m_bPreviousShown = true;
}

void CCandidateList::PreviousPage() {
    if (m_iMode == kCharacters) {
        m_iPage = std::max(0, m_iPage - 1);
        HideSlots();
        ShowCharacterPage();
        m_bNextShown = HasNextCharacterPage();
        m_bPreviousShown = m_iPage > 0;
        return;
    }
    if (!m_pCurWordEntry)
        return;
    HideSlots();
    if (m_iFirstWord - 1 < 0)
        return;
    m_iFirstWord = m_iFirstWord - 1;
    m_iLastWord = m_iFirstWord;
    // Packs backward from the word before the current page, so the row is filled from its end. If
    // that page began at word 8 and 5 words fit, the new one covers words 3 to 7.
    int used = LayOutWords(m_iFirstWord, -1);
    if (used > 0)
        m_iFirstWord = std::max(0, m_iFirstWord - used + 1);
    m_bNextShown = m_iLastWord + 1 < m_pCurWordEntry->GetCount();
    m_bPreviousShown = m_iFirstWord > 0;
}
