// The keyboard's pages: which keys show, their case and the Turkish layout.
#include "KeyBoardGL.h"

namespace {

constexpr int kTurkishCaptionSize = 28;
constexpr int kCenteredCaption = 5;
constexpr WCHAR kDotlessSmallI = 0x0131;

// The six Turkish keys in slot order: capital and lower case.
constexpr WCHAR kTurkishCapitals[CKeyboardLayout::kTurkishExtraCount] = {0x011E, 0x00DC, 0x015E,
                                                                         0x0130, 0x00D6, 0x00C7};
constexpr WCHAR kTurkishLower[CKeyboardLayout::kTurkishExtraCount] = {0x011F, 0x00FC, 0x015F,
                                                                      0x0069, 0x00F6, 0x00E7};

bool IsTurkishType(int type) {
    return type == KEYBOARD_TURKISH_CAPITALS || type == KEYBOARD_TURKISH_LOWER;
}

} // namespace

void CKeyBoardGL::SetCaption(int slot, const WCHAR* pCaption) {
    if (m_pKeys[slot])
        m_pKeys[slot]->SetCaption(pCaption, FALSE, nullptr);
}

// iKey is what a release types and what FindKey compares, so it has to change together with the
// caption; otherwise the key would show one character and type another.
void CKeyBoardGL::SetKeyCharacter(CNodeList::Node* pNode, WCHAR ch) {
    pNode->iKey = ch;
    const WCHAR caption[2] = {ch, 0};
    static_cast<CButtonGL*>(pNode->pData)->SetCaption(caption, FALSE, nullptr);
}

// Each key's character follows from the capital it was made with, so a case change
// never depends on what the key showed before.
void CKeyBoardGL::SetLetterCase(BOOL bCapitals, BOOL bTurkish) {
    for (const CNodeList::Node* node = m_listLetters.GetHead(); node; node = node->pNext) {
        // The node's index leads back to the capital: index 7 is 'I' (73), whose lower case is 73
        // + 32 = 105, 'i', or 0x0131 on the Turkish page.
        auto capital = static_cast<WCHAR>(CKeyboardLayout::LetterOrder()[node->iIndex]);
        WCHAR lower = bTurkish && capital == u'I' ? kDotlessSmallI : static_cast<WCHAR>(capital + 32);
        SetKeyCharacter(const_cast<CNodeList::Node*>(node), bCapitals ? capital : lower);
    }
    m_bCapitals = bCapitals;
}

// Walks the list in the order CreateTurkishKeys filled it, which is the order of the tables.
// Before those keys exist the list is empty and nothing happens.
void CKeyBoardGL::SetTurkishCase(BOOL bCapitals) {
    int i = 0;
    for (const CNodeList::Node* node = m_listTurkish.GetHead(); node; node = node->pNext, ++i)
        SetKeyCharacter(const_cast<CNodeList::Node*>(node),
                        bCapitals ? kTurkishCapitals[i] : kTurkishLower[i]);
}

void CKeyBoardGL::SetInputType(int type) {
    BOOL bCap = type == KEYBOARD_ENGLISH_CAPITALS || type == KEYBOARD_ENGLISH_LOWER || IsTurkishType(type);
    if (m_pKeys[SLOT_CAP])
        m_pKeys[SLOT_CAP]->SetVisible(bCap, FALSE);
    // Saved before the type changes, because the Turkish case below and NextTypeOfTypeKey both ask
    // which page came before.
    m_nPrevInputType = m_nInputType;
    switch (type) {
    case KEYBOARD_ENGLISH_CAPITALS:
    case KEYBOARD_ENGLISH_LOWER:
        SetCaption(SLOT_TYPE, u"EN");
        SetLetterCase(type == KEYBOARD_ENGLISH_CAPITALS, FALSE);
        break;
    case KEYBOARD_SYMBOLS:
        SetCaption(SLOT_TYPE, u"!@#");
        for (const CNodeList::Node* node = m_listSymbols.GetHead(); node; node = node->pNext)
            static_cast<CButtonGL*>(node->pData)->SetEnable(TRUE);
        break;
    case KEYBOARD_PINYIN:
        SetCaption(SLOT_TYPE, u"CH");
        m_candidateBar.DeleteLetters(0);
        SetLetterCase(FALSE, FALSE);
        break;
    case KEYBOARD_TURKISH_CAPITALS:
    case KEYBOARD_TURKISH_LOWER:
        // A switch between the two Turkish cases, or a return from the symbols, skips the rebuild
        // and changes characters and captions only.
        if (m_nPrevInputType != KEYBOARD_SYMBOLS && !IsTurkishType(m_nPrevInputType))
            SetTurkeyKeyboard();
        SetCaption(SLOT_TYPE, u"ABC");
        SetLetterCase(type == KEYBOARD_TURKISH_CAPITALS, TRUE);
        SetTurkishCase(type == KEYBOARD_TURKISH_CAPITALS);
        break;
    default:
        m_nInputType = KEYBOARD_ENGLISH_CAPITALS;
        return;
    }
    m_nInputType = type;
}

// The type key cycles from English to symbols, then pinyin, then English capitals. From a Turkish
// page it goes to the symbols and back to the same Turkish case, taken from m_nPrevInputType.
int CKeyBoardGL::NextTypeOfTypeKey() const {
    switch (m_nInputType) {
    case KEYBOARD_ENGLISH_CAPITALS:
    case KEYBOARD_ENGLISH_LOWER:
    case KEYBOARD_TURKISH_CAPITALS:
    case KEYBOARD_TURKISH_LOWER:
        return KEYBOARD_SYMBOLS;
    case KEYBOARD_SYMBOLS:
        return IsTurkishType(m_nPrevInputType) ? m_nPrevInputType : KEYBOARD_PINYIN;
    default:
        return KEYBOARD_ENGLISH_CAPITALS;
    }
}

// Needs the letter keys that Initialize makes, since their slots are used unchecked below. The
// extra keys must be created before SetTurkishCase, which walks their list.
void CKeyBoardGL::SetTurkeyKeyboard() {
    NKDbgPrintfW(u"APP:MSG[%s]\r\n", u"CKeyBoardGL::SetTurkeyKeyboard");
    SetCaption(SLOT_TYPE, u"ABC");
    SetCaption(SLOT_CAP, u"\u2191");
    SetCaption(SLOT_BACK, u"GER\u0130");
    SetCaption(SLOT_OK, u"TAMAM");
    CreateTurkishKeys();
    // Narrower keys make room for two extras per row. At width 800 the pitch is 80 and keys become
    // 60 wide: Q moves from -360 to -330 and P from 360 to 210, so the extras after P land at 270
    // and 330.
    for (int slot = 'A'; slot <= 'Z'; ++slot)
        PlaceKey(m_pKeys[slot], m_layout.TurkishLetter(static_cast<char>(slot)));
    SetTurkishCase(m_bCapitals);
}

void CKeyBoardGL::CreateTurkishKeys() {
    for (int i = 0; i < CKeyboardLayout::kTurkishExtraCount; ++i) {
        // These slots, 97 to 102, are free because a letter key stays in its capital's slot even
        // while it types lower case.
        int slot = SLOT_TURKISH_FIRST + i;
        if (!m_pKeys[slot]) {
            // A second build reuses the keys it made the first time.
            m_pKeys[slot] = new CButtonGL();
            m_pKeys[slot]->Initialize(0, this, m_pKeyTexture, nullptr, m_pPressedKeyTexture);
            m_listTurkish.Add(m_pKeys[slot], kTurkishCapitals[i]);
        }
        CButtonGL* pKey = m_pKeys[slot];
        PlaceKey(pKey, m_layout.TurkishExtra(i));
        pKey->SetCaptionSize(kTurkishCaptionSize, 0);
        pKey->SetCaptionAlign(kCenteredCaption, 0, 0);
        pKey->SetCaptionColor(m_fCaptionColor, m_fPressedCaptionColor);
        // Initialize handed out the text object before these keys existed, so they get it here.
        pKey->SetTextObject(m_pText);
    }
}
