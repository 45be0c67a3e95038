// The full-screen text-entry control: a title line, the edit line with a blinking cursor and a grid of
// key buttons: English letters with a digit row, symbols, Chinese pinyin through the embedded
// candidate bar, and a Turkish letter layout. The host learns of OK and close from the hit tests.
#pragma once

#include "base/WideString.h"
#include "ButtonGL.h"
#include "CandidateBarGL.h"
#include "ControlGL.h"
#include "KeyboardInputType.h"
#include "KeyboardLayout.h"
#include "KeyboardStyle.h"
#include "NodeList.h"

class CKeyBoardGL : public CControlGL {
public:
    static constexpr int kKeyCount = 128;
    static constexpr int kDefaultMaxLength = 92;
    // Slots of the keys that type no character of their own.
    enum Slot {
        SLOT_OK = 1,
        SLOT_CLOSE = 2,
        SLOT_TYPE = 3,
        SLOT_BACK = 4,
        SLOT_CAP = 11,
        SLOT_SPACE = 32,
        SLOT_TURKISH_FIRST = 97,
    };

    CKeyBoardGL();
    ~CKeyBoardGL() override;

    BOOL IsReady() override;
    void SetVisible(BOOL bVisible, BOOL bAnimated) override;
    void Render() override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint*) override { return FALSE; }
    BOOL OnMessage(void*) override { return FALSE; }

    using CControlGL::Initialize;
    BOOL Initialize(int id, CControlGL* pParent, const KeyboardStyle* pStyle, CTexManagerGL* pTexManager,
                    CTextGL* pText);

    void SetTitle(const WCHAR* pText);
    void SetText(const WCHAR* pText);
    // The edited text; an empty text, never null, while nothing is typed.
    const WCHAR* GetText() const;
    void AppendText(const WCHAR* pText) { m_strText.Append(pText); }
    void SetMaxLength(int n) { m_nMaxLength = n; }
    void SetInputType(int type);
    void SetTurkeyKeyboard();
    BOOL HitTestOK(const TouchPoint* pt) { return HitTestSlot(SLOT_OK, pt); }
    BOOL HitTestClose(const TouchPoint* pt) { return HitTestSlot(SLOT_CLOSE, pt); }

    // The edit line as drawn now: the text, the pinyin being typed, the cursor while it shows.
    CWideString GetEditLine() const;
    int GetInputType() const { return m_nInputType; }
    int GetMaxLength() const { return m_nMaxLength; }
    BOOL IsCapitals() const { return m_bCapitals; }
    const CWideString& GetTitle() const { return m_strTitle; }
    CButtonGL* GetKey(int slot) const { return slot >= 0 && slot < kKeyCount ? m_pKeys[slot] : nullptr; }
    CCandidateBarGL& GetCandidateBar() { return m_candidateBar; }
    // The key that types ch on the current page, or null.
    CButtonGL* FindKey(WCHAR ch) const;

private:
    // Set-up.
    CButtonGL* CreateKey(int slot, const WCHAR* pCaption, const KeyPlace& place, int captionSize);
    void PlaceKey(CButtonGL* pKey, const KeyPlace& place);
    void CreateLetters();
    void CreateDigitsAndSymbols();
    void CreateTurkishKeys();
    // Pages and case.
    void SetLetterCase(BOOL bCapitals, BOOL bTurkish);
    void SetTurkishCase(BOOL bCapitals);
    static void SetKeyCharacter(CNodeList::Node* pNode, WCHAR ch);
    void SetCaption(int slot, const WCHAR* pCaption);
    int NextTypeOfTypeKey() const;
    // The lists whose keys the current page shows, in touch order; answers how many.
    int PageLists(const CNodeList* lists[3]) const;
    // Touches.
    BOOL HitTestSlot(int slot, const TouchPoint* pt);
    BOOL IsInside(CButtonGL* pKey, const TouchPoint* pt);
    void TypeCharacter(WCHAR ch);
    void AppendWithinMaximum(const WCHAR* pText);
    BOOL ReleaseBack(const TouchPoint* pt);
    BOOL ReleasePageKeys(const TouchPoint* pt);
    void DeleteOne(BOOL bClearBar);
    // Drawing.
    // The keys whose rest decides whether the keyboard is ready.
    const CNodeList* KeysThatMustRest() const;
    void RenderLines();
    void RenderKey(CButtonGL* pKey);
    void StepCursor();

    CButtonGL* m_pKeys[kKeyCount] = {};
    CCandidateBarGL m_candidateBar;
    CNodeList m_listLetters;
    CNodeList m_listTurkish;
    CNodeList m_listDigits;
    CNodeList m_listSymbols;
    int m_nInputType = KEYBOARD_ENGLISH_CAPITALS;
    int m_nPrevInputType = KEYBOARD_ENGLISH_CAPITALS;
    CWideString m_strText;
    CWideString m_strTitle;
    BOOL m_bCapitals = TRUE;
    int m_nMaxLength = kDefaultMaxLength;
    float m_fCaptionColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_fPressedCaptionColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    CTextureGL* m_pKeyTexture = nullptr;
    CTextureGL* m_pPressedKeyTexture = nullptr;
    CKeyboardLayout m_layout{800, 480};
    BOOL m_bCursorOn = FALSE;
    BOOL m_bCursorStarted = FALSE;
    DWORD m_dwCursorTick = 0;
};
