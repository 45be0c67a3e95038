/*
 * Sets up a grid of key buttons, places them, passes touches to them and draws them with the word
 * typed so far. Build comes first, as it gives the buttons their textures and sizes; Layout then
 * positions them. Both derive from one cell width taken from the screen, so a change of screen
 * width needs both again. Positions are relative to the list, so Layout also has to follow a
 * change of its x or height.
 */
#include "ListLetterPad.h"

#include "DrawGL.h"
#include "TexManagerGL.h"
#include "TextGL.h"

namespace {

const int kGoIcon = 13;
const int kEraseIcon = 14;
const int kKeyHeight = 80;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

int Cell() {
    // The division rounds down: a screen 480 wide gives 472 / 9 = 52. Layout splits the 12 pixels
    // left over into two side margins of 6.
    return (CObjectGL::GetScreenW() - 8) / 9;
}

} // namespace

void CListLetterPad::Build(CControlGL* pList, CTexManagerGL* pTexManager, int idUp, int idDown) {
    CTextureGL* pUp = CTexManagerGL::TextureOf(pTexManager, idUp);
    CTextureGL* pDown = CTexManagerGL::TextureOf(pTexManager, idDown);
    int cell = Cell();
    for (int i = 0; i < kLetterCount; ++i) {
        CButtonGL& key = m_letters[i];
        key.Initialize(i, pList, pUp, nullptr, pDown, nullptr, nullptr, nullptr, nullptr, nullptr);
        key.SetCaptionAlign(5, 0, 0);
        key.SetCaptionColor(kWhite, nullptr);
        key.SetCaptionSize(32, 0);
        // One pixel less than the cell leaves a thin gap between neighbouring keys.
        key.SetSizeWH(cell - 1, kKeyHeight, FALSE);
        key.SetJoinParentAnimation(FALSE);
        WCHAR caption[2] = {static_cast<WCHAR>(i < kOtherLetter ? u'A' + i : u'\\'), 0};
        key.SetCaption(caption, FALSE, nullptr);
    }
    // The two side buttons differ only in icon and width. With cells of 52, go is 2 * 52 - 1 = 103
    // wide and erase 51.
    struct Side {
        CButtonGL& button;
        CImageGL& icon;
        int idIcon;
        int cells;
    } sides[] = {{m_go, m_goIcon, kGoIcon, 2}, {m_erase, m_eraseIcon, kEraseIcon, 1}};
    for (Side& s : sides) {
        s.icon.Initialize(s.idIcon, nullptr, CTexManagerGL::TextureOf(pTexManager, s.idIcon), nullptr, FALSE);
        s.button.Initialize(0, pList, pUp, nullptr, pDown, nullptr, nullptr, nullptr, nullptr, nullptr);
        s.button.SetJoinParentAnimation(FALSE);
        s.button.SetSizeWH(s.cells * cell - 1, kKeyHeight, FALSE);
        s.button.SetIcon(&s.icon, nullptr, 0.0f, 0.0f);
    }
    m_bBuilt = TRUE;
}

void CListLetterPad::Layout(float listX, int listHeight, BOOL bLow) {
    int W = CObjectGL::GetScreenW();
    int cell = Cell();
    int margin = (W - 9 * cell) / 2;
    int half = cell / 2;
    int bottom = bLow ? 170 : 200;
    int top = bLow ? 250 : 280;
    float H2 = static_cast<float>(listHeight / 2);
    for (int i = 0; i < kLetterCount; ++i) {
        int row = i / 9, column = i % 9;
        // Counted from the screen's middle, then shifted by the list's x. On a screen 480 wide the
        // first column lands at 26 + 6 - 240 = -208 and the ninth at 208.
        float x = static_cast<float>(half + margin - W / 2 + column * cell) - listX;
        // Heights count up from the list's lower edge. In the normal layout the rows' centres are
        // at 200, 120 and 40, so the last row just reaches that edge.
        m_letters[i].SetPos(x, static_cast<float>(bottom - kKeyHeight * row) - H2, 0.0f, FALSE);
    }
    m_go.SetPos(static_cast<float>(W / 2 - margin - cell) - listX, static_cast<float>(top) - H2, 0.0f, FALSE);
    // Erase ends where go begins: at width 480 go is centred on 182 and covers 130 to 234, erase
    // is centred on 104 and covers 78 to 130.
    m_erase.SetPos(static_cast<float>(W / 2 - 2 * cell - half - margin) - listX, static_cast<float>(top) - H2,
                   0.0f, FALSE);
}

void CListLetterPad::SetTextObject(CTextGL* pText) {
    for (CButtonGL& key : m_letters)
        key.SetTextObject(pText);
}

void CListLetterPad::TouchDown(const TouchPoint* pt) {
    for (CButtonGL& key : m_letters)
        key.OnTouchDown(pt);
    m_go.OnTouchDown(pt);
    m_erase.OnTouchDown(pt);
}

void CListLetterPad::TouchMove(const TouchPoint* pt) {
    for (CButtonGL& key : m_letters)
        key.OnTouchMove(pt);
}

// The first button hit ends the search. *pLetter is written only for PAD_LETTER and PAD_OTHER and
// keeps its old value otherwise.
CListLetterPad::Action CListLetterPad::TouchUp(const TouchPoint* pt, int* pLetter) {
    for (int i = 0; i < kLetterCount; ++i) {
        m_letters[i].OnTouchUp(pt);
        if (m_letters[i].HitTest(pt)) {
            *pLetter = i;
            return i == kOtherLetter ? PAD_OTHER : PAD_LETTER;
        }
    }
    m_go.OnTouchUp(pt);
    if (m_go.HitTest(pt))
        return PAD_GO;
    m_erase.OnTouchUp(pt);
    return m_erase.HitTest(pt) ? PAD_ERASE : PAD_NONE;
}

void CListLetterPad::Render(float listX, float listY, int listHeight, float alpha, CTextGL* pText,
                            const CWideString& word, BOOL bLow) {
    int W = CObjectGL::GetScreenW();
    int H = CObjectGL::GetScreenH();
    const float panel[4] = {0.0f, 0.0f, 0.0f, 0.95f};
    // Taking off the list's position fixes the panel to the screen: centred 170 above the bottom
    // edge and 340 high, it covers the lowest 340 pixels wherever the list is.
    DrawColorRect(-listX, static_cast<float>(170 - H / 2) - listY, static_cast<float>(W), 340.0f, panel);
    auto draw = [alpha](CButtonGL& button) {
        button.SetAlpha(alpha, FALSE);
        button.Render();
    };
    for (CButtonGL& key : m_letters)
        draw(key);
    draw(m_go);
    draw(m_erase);
    if (!pText || word.GetLength() == 0)
        return;
    // Colour, scale, alpha and brightness are all set here because the text object arrives with
    // whatever its last user left in it.
    pText->SetColor(kWhite, FALSE);
    pText->SetText(word.GetBuffer());
    pText->SetScale(1.5f, 1.5f);
    if (bLow)
        pText->SetFontSize(30);
    float y = static_cast<float>((bLow ? 258 : 328) - listHeight / 2);
    pText->SetPos(static_cast<float>(40 - W / 2) - listX, y, 0.0f, FALSE);
    pText->SetAlpha(1.0f, FALSE);
    pText->SetBrightness(1.0f);
    pText->Render();
}
