// The letter pad of a list of names: 27 letter buttons (A-Z and "\" for every other character) in
// three rows of nine over a dark panel at the bottom of the screen, with erase and go buttons above
// the top row. It draws and hit-tests its buttons; the list decides what a press means.
#pragma once

#include "base/WideString.h"
#include "ButtonGL.h"
#include "ImageGL.h"

class CTexManagerGL;
class CTextGL;

class CListLetterPad {
public:
    static constexpr int kLetterCount = 27;
    static constexpr int kOtherLetter = 26;
    enum Action { PAD_NONE, PAD_LETTER, PAD_OTHER, PAD_GO, PAD_ERASE };

    void Build(CControlGL* pList, CTexManagerGL* pTexManager, int idUp, int idDown);
    BOOL IsBuilt() const { return m_bBuilt; }
    // Places the buttons for a list at x of the given height; the low layout sits 30 pixels lower.
    void Layout(float listX, int listHeight, BOOL bLow);
    void SetTextObject(CTextGL* pText);
    void EnableLetter(int i, BOOL bEnable) { m_letters[i].SetEnable(bEnable); }
    BOOL IsLetterEnabled(int i) const { return m_letters[i].IsEnabled(); }

    void TouchDown(const TouchPoint* pt);
    void TouchMove(const TouchPoint* pt);
    // The button a release lands on, letters first; *pLetter is the letter button's number.
    Action TouchUp(const TouchPoint* pt, int* pLetter);
    void Render(float listX, float listY, int listHeight, float alpha, CTextGL* pText,
                const CWideString& word, BOOL bLow);

    CButtonGL& GetLetter(int i) { return m_letters[i]; }
    CButtonGL& GetGoButton() { return m_go; }
    CButtonGL& GetEraseButton() { return m_erase; }

private:
    CButtonGL m_letters[kLetterCount];
    CButtonGL m_go;
    CButtonGL m_erase;
    CImageGL m_goIcon;
    CImageGL m_eraseIcon;
    BOOL m_bBuilt = FALSE;
};
