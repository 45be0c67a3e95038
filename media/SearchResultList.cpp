/*
 * Copies matching rows from one list box into another in a single pass, upper-casing the search
 * word once and each row's texts as they are tested.
 */
#include "SearchResultList.h"

#include "base/WideString.h"
#include "gui/ListBoxGL.h"
#include "gui/ListItemGL.h"

namespace {

// The word must already be in upper case, as only the row's text is converted here. A null text
// never matches.
BOOL Holds(const WCHAR* text, const CWideString& upperWord) {
    if (!text)
        return FALSE;
    CWideString upper(text);
    upper.MakeUpper();
    return upper.GetBuffer() && wcsstr(upper.GetBuffer(), upperWord.GetBuffer()) != nullptr;
}

} // namespace

int SearchResultList(const WCHAR* text, CListBoxGL* pSource, CListBoxGL* pResult) {
    if (!text || !pSource || !pResult)
        return 0;
    pResult->DeleteAllItems();
    const DWORD start = GetTickCount();
    CWideString word(text);
    word.MakeUpper();
    int matches = 0;
    // If the word has no buffer the loop does not run, and the result list stays emptied with 0
    // returned.
    for (int i = 0; word.GetBuffer() && i < pSource->GetItemCount(); ++i) {
        const CListItemGL* pRow = pSource->GetItem(i);
        if (!Holds(pRow->GetText(), word) && !Holds(pRow->GetIndexText().GetBuffer(), word))
            continue;
        auto* pFound = new CListItemGL(pRow->GetText(), nullptr, nullptr, 0.0f);
        pResult->AddItem(pFound, pRow->GetIndex());
        pFound->SetData(pRow->GetData());
        ++matches;
    }
    NKDbgPrintfW(u"####SearchResultList: %s, cnt=%d, take %dms\r\n", text, matches,
                 static_cast<int>(GetTickCount() - start));
    return matches;
}
