// What the candidate bar offers, without drawing: the typed pinyin, the characters of its syllable
// eight to a page, or after a pick the words that continue the picked text's last character, laid
// out as the bar's buttons show them (x of each button's centre, bar centre = 0).
#pragma once

#include "base/WideString.h"
#include "PinyinTable.h"

struct CandidateSlot {
    CWideString strCaption;
    int id = 0;
    int width = 0;
    int x = 0;
    bool visible = false;
};

class CCandidateList {
public:
    static constexpr int kSlotCount = 8;
    static constexpr int kMaxPinyin = 10;
    static constexpr int kCharacterWidth = 64;
    static constexpr int kMaxRowWidth = 512;

    enum Mode { kCharacters = 0, kContinuations = 1 };

    explicit CCandidateList(const CPinyinTable* pTable) : m_pTable(pTable) {}

    // An eleventh letter is ignored; either way the pinyin is looked up again.
    void AddLetter(WCHAR ch);
    // n >= 1 removes the last n letters, n < 1 all of them; then the pinyin is looked up again.
    void DeleteLetters(int n);
    // Null while no letter is typed.
    const WCHAR* GetPinyin() const;
    // The first page of words that continue ch; nothing shown when ch heads no word.
    void ShowContinuations(WCHAR ch);
    // The caption of a shown slot, after which the continuations of its last character are offered
    // and the pinyin is cleared. Empty for a hidden slot.
    CWideString Pick(int slot);
    void NextPage();
    void PreviousPage();

    const CandidateSlot& GetSlot(int i) const { return m_slots[i]; }
    bool IsNextShown() const { return m_bNextShown; }
    bool IsPreviousShown() const { return m_bPreviousShown; }
    int GetMode() const { return m_iMode; }
    int GetPage() const { return m_iPage; }
    const WordEntry* GetCurrentWordEntry() const { return m_pCurWordEntry; }

private:
    void Lookup();
    void HideAll();
    void HideSlots();
    void ShowCharacterPage();
    bool HasNextCharacterPage() const;
    // Lays words out from index k0 walking forward (step 1) or backward (step -1), nearest first;
    // answers how many words the page used, empty ones included.
    int LayOutWords(int k0, int step);

    const CPinyinTable* m_pTable;
    CandidateSlot m_slots[kSlotCount];
    CWideString m_strPinyin;
    CWideString m_strCandidates;
    int m_iPage = 0;
    int m_iFirstWord = 0;
    int m_iLastWord = 0;
    int m_iMode = kCharacters;
    const WordEntry* m_pCurWordEntry = nullptr;
    bool m_bNextShown = false;
    bool m_bPreviousShown = false;
};
