/*
 * Builds the keyboard's keys and decides which of them belong to the current page. Initialize
 * makes the special, letter, digit and symbol keys; m_pKeys holds the buttons by slot, while the
 * node lists pair the same buttons with the characters they type. PageLists turns the input type
 * into an ordered set of those lists, and key lookup, drawing and touch all go through it. The
 * Turkish keys are added later, when that layout is first asked for.
 */
#include "KeyBoardGL.h"

#include "TexManagerGL.h"

namespace {

constexpr int kSpecialCaptionSize = 28;
constexpr int kLetterCaptionSize = 28;
constexpr int kDigitCaptionSize = 32;
constexpr int kCloseCaptionSize = 32;
constexpr int kCenteredCaption = 5;

// The printable ASCII symbols, in code order.
bool IsSymbol(int ch) {
    // The ranges skip the space, digits and letters and leave 15 + 7 + 6 + 4 = 32 symbols, which
    // fill four grid rows of ten, the last one partly.
    return (ch >= 0x21 && ch <= 0x2F) || (ch >= 0x3A && ch <= 0x40) || (ch >= 0x5B && ch <= 0x60) ||
           (ch >= 0x7B && ch <= 0x7E);
}

} // namespace

CKeyBoardGL::CKeyBoardGL() = default;

CKeyBoardGL::~CKeyBoardGL() {
    // Deletion goes through the slot array because each button, Turkish ones included, sits in
    // exactly one slot. Unused slots are null, which delete accepts.
    for (CButtonGL*& pKey : m_pKeys) {
        delete pKey;
        pKey = nullptr;
    }
}

BOOL CKeyBoardGL::Initialize(int id, CControlGL* pParent, const KeyboardStyle* pStyle,
                             CTexManagerGL* pTexManager, CTextGL* pText) {
    m_pTexManager = pTexManager;
    m_pText = pText;
    m_idControl = id;
    AttachToParent(this, pParent);
    SetSizeWH(pStyle->width, pStyle->height, FALSE);
    // Colours, textures and layout have to be in place before the first CreateKey call, which
    // takes them from these members.
    for (int i = 0; i < 4; ++i) {
        m_fCaptionColor[i] = pStyle->captionColor[i];
        m_fPressedCaptionColor[i] = pStyle->pressedCaptionColor[i];
    }
    m_pKeyTexture = CTexManagerGL::TextureOf(pTexManager, pStyle->idKeyTexture);
    m_pPressedKeyTexture = CTexManagerGL::TextureOf(pTexManager, pStyle->idPressedKeyTexture);
    m_layout = CKeyboardLayout(pStyle->width, pStyle->height);

    m_candidateBar.Initialize(0, this, pTexManager);
    m_candidateBar.SetPos(0.0f, m_layout.CandidateBarY(), 0.0f, FALSE);

    CreateKey(SLOT_TYPE, u"EN", m_layout.TypeKey(), kSpecialCaptionSize);
    CreateKey(SLOT_CAP, u"CAP", m_layout.CapKey(), kSpecialCaptionSize);
    CreateKey(SLOT_BACK, u"BACK", m_layout.BackKey(), kSpecialCaptionSize);
    CreateKey(SLOT_OK, u"OK", m_layout.OkKey(), kSpecialCaptionSize);
    CreateKey(SLOT_CLOSE, u"X", m_layout.CloseKey(), kCloseCaptionSize);
    CreateKey(SLOT_SPACE, nullptr, m_layout.SpaceKey(), 0);
    CreateLetters();
    CreateDigitsAndSymbols();

    m_candidateBar.SetTextObject(pText);
    // Slots without a key stay null. The Turkish keys do not exist yet and get the text object
    // when they are made.
    for (CButtonGL* pKey : m_pKeys) {
        if (pKey)
            pKey->SetTextObject(pText);
    }
    // The member already holds this type, but the call is still needed to show CAP and to give the
    // letters their characters and captions.
    SetInputType(KEYBOARD_ENGLISH_CAPITALS);
    return TRUE;
}

// The slot is a Slot value for special keys and the character's own code for the others, for
// example 65 for A. The two cannot collide: the special slots end at 32 and the characters start
// at 33.
CButtonGL* CKeyBoardGL::CreateKey(int slot, const WCHAR* pCaption, const KeyPlace& place, int captionSize) {
    auto* pKey = new CButtonGL();
    m_pKeys[slot] = pKey;
    pKey->Initialize(0, this, m_pKeyTexture, nullptr, m_pPressedKeyTexture);
    PlaceKey(pKey, place);
    if (!pCaption)
        return pKey; // the space key shows no caption
    pKey->SetCaption(pCaption, FALSE, nullptr);
    pKey->SetCaptionSize(captionSize, 0);
    pKey->SetCaptionAlign(kCenteredCaption, 0, 0);
    pKey->SetCaptionColor(m_fCaptionColor, m_fPressedCaptionColor);
    return pKey;
}

void CKeyBoardGL::PlaceKey(CButtonGL* pKey, const KeyPlace& place) {
    pKey->SetSizeWH(place.width, place.height, FALSE);
    pKey->SetPos(place.x, place.y, 0.0f, FALSE);
}

void CKeyBoardGL::CreateLetters() {
    for (const char* p = CKeyboardLayout::LetterOrder(); *p; ++p) {
        // Adding in LetterOrder makes a node's index equal its place in that string, and
        // SetLetterCase relies on this to find the capital.
        const WCHAR caption[2] = {static_cast<WCHAR>(*p), 0};
        m_listLetters.Add(CreateKey(*p, caption, m_layout.Letter(*p), kLetterCaptionSize), *p);
    }
}

void CKeyBoardGL::CreateDigitsAndSymbols() {
    for (int digit = 0; digit < 10; ++digit) {
        const WCHAR caption[2] = {static_cast<WCHAR>(u'0' + digit), 0};
        m_listDigits.Add(CreateKey(u'0' + digit, caption, m_layout.Digit(digit), kDigitCaptionSize),
                         u'0' + digit);
    }
    int k = 0;
    for (int ch = 0x21; ch < 0x7F; ++ch) {
        if (!IsSymbol(ch))
            continue;
        const WCHAR caption[2] = {static_cast<WCHAR>(ch), 0};
        // k counts symbols, not codes, so the grid has no holes: '/' (0x2F) takes place 14 and ':'
        // (0x3A) takes place 15.
        m_listSymbols.Add(CreateKey(ch, caption, m_layout.Symbol(k++), kDigitCaptionSize), ch);
    }
}

void CKeyBoardGL::SetTitle(const WCHAR* pText) {
    m_strTitle = pText ? pText : u"";
}

void CKeyBoardGL::SetText(const WCHAR* pText) {
    m_strText = pText ? pText : u"";
}

const WCHAR* CKeyBoardGL::GetText() const {
    // Hosts copy or compare the answer at once: an empty text must not reach them as null.
    return m_strText.GetBuffer() ? m_strText.GetBuffer() : u"";
}

// The comparison uses the character a key types now, so on the lower-case page 'a' is found and
// 'A' is not. The space and the other special keys are in no list and give null.
CButtonGL* CKeyBoardGL::FindKey(WCHAR ch) const {
    const CNodeList* lists[3] = {};
    int count = PageLists(lists);
    for (int i = 0; i < count; ++i) {
        for (const CNodeList::Node* node = lists[i]->GetHead(); node; node = node->pNext) {
            if (node->iKey == ch)
                return static_cast<CButtonGL*>(node->pData);
        }
    }
    return nullptr;
}

int CKeyBoardGL::PageLists(const CNodeList* lists[3]) const {
    switch (m_nInputType) {
    case KEYBOARD_ENGLISH_CAPITALS:
    case KEYBOARD_ENGLISH_LOWER:
        lists[0] = &m_listLetters;
        lists[1] = &m_listDigits;
        return 2;
    case KEYBOARD_SYMBOLS:
        lists[0] = &m_listSymbols;
        return 1;
    // Digits are left out here because the candidate bar takes their room: in an 800 x 480 layout
    // the digit row is centred at y = 57 and the bar is placed at 90.
    case KEYBOARD_PINYIN:
        lists[0] = &m_listLetters;
        return 1;
    case KEYBOARD_TURKISH_CAPITALS:
    case KEYBOARD_TURKISH_LOWER:
        lists[0] = &m_listLetters;
        lists[1] = &m_listTurkish;
        lists[2] = &m_listDigits;
        return 3;
    default:
        return 0;
    }
}
