// Drawing the keyboard: the edit line with its cursor, the title and the keys.
#include "KeyBoardGL.h"

#include "TextGL.h"

namespace {

// The cursor shows and hides in turns of this length.
constexpr DWORD kCursorBlinkMs = 490;
constexpr float kTextInset = 20.0f;
// Both drops are measured down from the top edge: at height 480 the edit line sits at 240 - 70 =
// 170 and the title at 240 - 10 = 230.
constexpr float kEditLineDrop = 70.0f;
constexpr float kTitleDrop = 10.0f;
constexpr float kParentAlphaUnderKeyboard = 0.4f;
constexpr float kOpeningScale = 0.2f;
constexpr float kOpeningRotation = -180.0f;

} // namespace

// The line is put together anew for each call. Pinyin and cursor never enter m_strText, so GetText
// returns neither of them.
CWideString CKeyBoardGL::GetEditLine() const {
    CWideString line(GetText());
    if (m_nInputType == KEYBOARD_PINYIN)
        line.Append(m_candidateBar.GetPinyin());
    if (m_bCursorOn)
        line.Append(u"_");
    return line;
}

void CKeyBoardGL::StepCursor() {
    DWORD now = GetTickCount();
    // The first call just starts the clock, so the cursor stays hidden for the first turn. The
    // unsigned subtraction below stays right when GetTickCount wraps, and a long gap between
    // frames flips the cursor once, not several times.
    if (!m_bCursorStarted) {
        m_bCursorStarted = TRUE;
        m_dwCursorTick = now;
    } else if (now - m_dwCursorTick > kCursorBlinkMs) {
        m_bCursorOn = !m_bCursorOn;
        m_dwCursorTick = now;
    }
}

void CKeyBoardGL::RenderLines() {
    // Stepped before the check for a text object, so the blink keeps its time even when no text
    // can be drawn.
    StepCursor();
    if (!m_pText)
        return;
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float left = kTextInset - static_cast<float>(m_iWidth / 2);
    float top = static_cast<float>(m_iHeight / 2);
    // This local must outlive the loop below, because the first entry points into its buffer.
    CWideString line = GetEditLine();
    struct Line {
        const WCHAR* text;
        float y;
        bool shown;
    } lines[2] = {{line.GetBuffer(), top - kEditLineDrop, true},
                  {m_strTitle.GetBuffer(), top - kTitleDrop, m_strTitle.GetLength() > 0}};
    for (const Line& l : lines) {
        if (!l.shown)
            continue;
        // The keys and the candidate bar were given this same text object, so parent, place,
        // colour and alpha are set again for each line.
        m_pText->SetParent(this);
        m_pText->SetScale(1.0f, 1.0f);
        m_pText->SetPos(left, l.y, 0.0f, FALSE);
        m_pText->SetColor(white, FALSE);
        m_pText->SetBrightness(m_fBrightness);
        m_pText->SetAlpha(m_fAlpha, FALSE);
        m_pText->SetText(l.text);
        m_pText->Render();
    }
}

void CKeyBoardGL::RenderKey(CButtonGL* pKey) {
    if (!pKey)
        return;
    // Keys take the keyboard's alpha on each draw, which makes them fade in with it.
    pKey->SetAlpha(m_fAlpha, FALSE);
    pKey->Render();
}

void CKeyBoardGL::Render() {
    // EndRender is paired with a successful BeginRender, so a failed one returns at once, while a
    // hidden keyboard still passes through to EndRender.
    if (!BeginRender())
        return;
    if (m_bVisible && m_bDrawEnable) {
        RenderLines();
        const CNodeList* lists[3] = {};
        int count = PageLists(lists);
        for (int i = 0; i < count; ++i) {
            for (const CNodeList::Node* node = lists[i]->GetHead(); node; node = node->pNext)
                RenderKey(static_cast<CButtonGL*>(node->pData));
        }
        if (m_nInputType == KEYBOARD_PINYIN) {
            m_candidateBar.SetAlpha(m_fAlpha, FALSE);
            m_candidateBar.Render();
        }
        for (int slot : {SLOT_TYPE, SLOT_CAP, SLOT_BACK, SLOT_OK, SLOT_CLOSE, SLOT_SPACE})
            RenderKey(m_pKeys[slot]);
        // A held BACK deletes once per drawn frame; only pinyin goes first, the bar stays otherwise.
        if (m_pKeys[SLOT_BACK] && m_pKeys[SLOT_BACK]->IsLongPressed())
            DeleteOne(FALSE);
    }
    EndRender();
}

BOOL CKeyBoardGL::IsReady() {
    CButtonGL* pBack = m_pKeys[SLOT_BACK];
    // A pressed BACK keeps frames coming, so that its held deletion repeats.
    if (pBack && (pBack->GetStatus() == 1 || !pBack->IsReady()))
        return FALSE;
    if (!CControlGL::IsReady())
        return FALSE;
    const CNodeList* pKeys = KeysThatMustRest();
    // A page without a list to wait for gives null, and the loop is then skipped.
    for (const CNodeList::Node* node = pKeys ? pKeys->GetHead() : nullptr; node; node = node->pNext) {
        if (!static_cast<CButtonGL*>(node->pData)->IsReady())
            return FALSE;
    }
    return TRUE;
}

const CNodeList* CKeyBoardGL::KeysThatMustRest() const {
    switch (m_nInputType) {
    case KEYBOARD_ENGLISH_CAPITALS:
    case KEYBOARD_ENGLISH_LOWER:
        return &m_listLetters;
    case KEYBOARD_SYMBOLS:
        return &m_listSymbols;
    case KEYBOARD_TURKISH_CAPITALS:
    case KEYBOARD_TURKISH_LOWER:
        return &m_listTurkish;
    default:
        return nullptr; // the pinyin page's bar has buttons of its own
    }
}

void CKeyBoardGL::SetVisible(BOOL bVisible, BOOL bAnimated) {
    CControlGL::SetVisible(bVisible, bAnimated);
    // The host behind is dimmed to 0.4 while the keyboard shows and gets m_fParentAlpha back when
    // it hides.
    if (m_pParent)
        m_pParent->SetAlpha(bVisible ? kParentAlphaUnderKeyboard : m_fParentAlpha, FALSE);
    if (!bVisible || !bAnimated)
        return;
    // Starting from a copy of the current transform keeps its other values. The keyboard is first
    // set to scale 0.2 and turned by -180 degrees, then animated to full size and no rotation.
    TransformGL opening = m_tfCurrent;
    opening.fScaleX = opening.fScaleY = kOpeningScale;
    opening.fRotateX = kOpeningRotation;
    SetTransform(opening);
    TransformGL open = m_tfCurrent;
    open.fScaleX = open.fScaleY = 1.0f;
    open.fRotateX = 0.0f;
    AnimateTransformTo(open);
    // Sets the starting alpha without animation, so that the fade to 1 on the next line has
    // somewhere to start; the opening scale doubles as that alpha.
    SetAlpha(kOpeningScale, FALSE);
    SetAlpha(1.0f, TRUE);
}
