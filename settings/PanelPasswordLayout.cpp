// The PIN pad on the screen grid, relative to the pad (which stands right of the settings menu): the
// request's texts top left under a grey line, the back key top right, the title, the four boxes and two
// rows of five keys (1-5, 6-0). README "Where the controls are drawn" gives the places in screen pixels.
#include "base/ScreenMetrics.h"
#include "gui/DrawGL.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "PanelPassword.h"
#include "shell/ResString.h"

namespace {

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kLine[4] = {0.7421875f, 0.7421875f, 0.7421875f, 1.0f};
constexpr int kCentred = 5;
constexpr int kLeft = 2;

// The grid-to-screen factors are read on each call rather than kept in a namespace constant, so
// code that runs after the screen metrics are set gets the current values.
float Sx() {
    return static_cast<float>(ScreenScaleX);
}

float Sy() {
    return static_cast<float>(ScreenScaleY);
}

// 186 grid pixels is the menu's width. It is cut to whole pixels here so that the widths derived
// from it stay whole as well. On an 800-pixel screen at scale 1 the content width below is 800 -
// 24 - 186 = 590.
int MenuWidth() {
    return static_cast<int>(186.0f * Sx());
}

// The pad's content width: the screen right of the menu less a margin each side.
int ContentWidth() {
    return ScreenWidth - 2 * static_cast<int>(12.0f * Sx()) - MenuWidth();
}

int CaptionSize() {
    return static_cast<int>(30.0f * Sx());
}

} // namespace

CTextureGL* CPanelPassword::Texture(int id) const {
    return CTexManagerGL::TextureOf(m_pTexManager, id);
}

// Shared set-up for keys that can be pressed: the two textures are the raised and pressed faces,
// and notifications go through CPanelFade::ToPanel with this panel as the target. Size, place and
// caption are left to the caller, because the back key has no caption and is scaled differently.
void CPanelPassword::BuildKey(CButtonGL* pKey, int idControl, int idUp, int idDown) {
    pKey->Initialize(idControl, this, Texture(idUp), nullptr, Texture(idDown));
    pKey->SetTextObject(m_pText);
    pKey->SetNotify(CPanelFade::ToPanel, this);
}

// Makes a text-only line that sends nothing: control id 0, no notify, no background. The caption
// starts empty, and Render skips the line until some text has been put into it.
void CPanelPassword::BuildCaption(CButtonGL* pButton, float x, float y, int w, int h, int size) {
    pButton->Initialize(0, this, nullptr);
    pButton->ShowBackground(FALSE);
    pButton->SetTextObject(m_pText);
    pButton->SetCaption(u"");
    pButton->SetCaptionAlign(kLeft, 0, 0);
    pButton->SetCaptionColor(kWhite, kWhite);
    pButton->SetCaptionSize(size, size);
    pButton->SetSizeWH(w, h, FALSE);
    pButton->SetPos(x, y, 0.0f, FALSE);
}

// Builds every control once. The base class goes first, since Texture and the captions use the
// texture manager and text object handed to it. Positions count from the panel's centre with y
// upward, so ScreenHeight / 2 is the top edge and the key rows have negative y.
BOOL CPanelPassword::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                                HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    m_code.Load();
    const float sx = Sx(), sy = Sy();
    const int cw = ContentWidth(), cs = CaptionSize();
    const int padWidth = ScreenWidth - MenuWidth();
    // The backdrop covers the page's area right of the menu.
    m_btnBackground.Initialize(0, this, Texture(65), nullptr, Texture(65));
    m_btnBackground.SetSizeWH(padWidth, ScreenHeight, FALSE);
    m_btnBackground.SetPos(0.0f, 0.0f, 0.0f, FALSE);
    m_btnBackground.SetEnable(FALSE);
    SetSizeWH(padWidth, ScreenHeight, FALSE);
    s_pInstance = this;
    EnableVerticalScroll(FALSE);

    BuildKey(&m_btnBack, IDC_PASSWORD_BTN_BACK, 12, 95);
    m_btnBack.SetUniformScale(0.9f);
    m_btnBack.SetTouchScale(2.0f, 1.5f);
    // On an 800x480 screen at scale 1 this is x = 295 - 40 = 255 and y = 240 - 40 = 200, that is
    // 40 below the top edge.
    m_btnBack.SetPos(static_cast<float>(cw / 2) - 40.0f * sx,
                     static_cast<float>(ScreenHeight / 2) - 40.0f * sy, 0.0f, FALSE);

    m_btnTitle.Initialize(0, this, nullptr);
    m_btnTitle.ShowBackground(FALSE);
    m_btnTitle.SetTextObject(m_pText);
    const WCHAR* title = GetResString(289, -1);
    // A missing resource gives a null pointer, so the title falls back to an empty string.
    m_btnTitle.SetCaption(title ? title : u"");
    m_btnTitle.SetCaptionAlign(kCentred);
    m_btnTitle.SetCaptionColor(kWhite, kWhite);
    m_btnTitle.SetCaptionSize(cs, cs);
    m_btnTitle.SetSizeWH(cw, 60, FALSE);
    m_btnTitle.SetScale(sx, sy, 1.0f, FALSE);
    m_btnTitle.SetPos(0.0f, 100.0f * sy, 0.0f, FALSE);

    // Box centres are 80 apart and the boxes 70 wide, which leaves gaps of 10 and keeps the group
    // symmetrical about x = 0.
    const float boxX[kDigits] = {-120.0f, -40.0f, 40.0f, 120.0f};
    for (int box = 0; box < kDigits; ++box) {
        CButtonGL& b = m_btnBoxes[box];
        b.Initialize(0, this, Texture(606));
        b.SetTextObject(m_pText);
        b.SetCaption(u"");
        b.SetCaptionColor(kWhite, kWhite);
        b.SetCaptionSize(cs, cs);
        b.SetCaptionAlign(kCentred);
        b.SetSizeWH(70, 70, FALSE);
        b.SetScale(sx, sy, 1.0f, FALSE);
        b.SetPos(boxX[box] * sx, 10.0f * sy, 0.0f, FALSE);
    }

    // 1 2 3 4 5 over 6 7 8 9 0.
    const int x0 = static_cast<int>(-270.0f * sx), step = static_cast<int>(90.0f * sx);
    const int y1 = static_cast<int>(-80.0f * sy), y2 = y1 - static_cast<int>(90.0f * sy);
    for (int d = 0; d <= 9; ++d) {
        CButtonGL& key = m_btnKeys[d];
        // The array index is the digit itself, and the control ids must run on from
        // IDC_PASSWORD_BTN_0 in the same order.
        BuildKey(&key, IDC_PASSWORD_BTN_0 + d, 609, 608);
        const WCHAR caption[2] = {static_cast<WCHAR>(u'0' + d), 0};
        key.SetCaption(caption);
        key.SetCaptionAlign(kCentred);
        // White on the default skin's dark key face.
        key.SetCaptionColor(kWhite, kWhite);
        key.SetCaptionSize(cs, cs);
        key.SetSizeWH(80, 80, FALSE);
        key.SetScale(sx, sy, 1.0f, FALSE);
        // Zero takes the last column of the lower row; the other digits wrap after five. For 7, k
        // = 6 % 5 + 1 = 2, so at scale 1 the key sits at x = -90, y = -170.
        const int k = d == 0 ? 5 : (d - 1) % 5 + 1;
        key.SetPos(static_cast<float>(x0 + k * step), static_cast<float>(d == 0 || d > 5 ? y2 : y1), 0.0f,
                   FALSE);
    }

    // The request's texts start 10 px in from the content's left edge.
    BuildCaption(&m_btnTitleText, 0.0f, static_cast<float>(ScreenHeight / 2) - 24.0f * sy, cw - 20, 36,
                 static_cast<int>(24.0f * sx));
    // At scale 1 the first text spans 6 to 42 below the top edge and this one 44 to 72, so both
    // stay above the grey line at 80.
    BuildCaption(&m_btnSubText, 0.0f, static_cast<float>(ScreenHeight / 2) - 58.0f * sy, cw - 20, 28,
                 static_cast<int>(18.0f * sx));
    return TRUE;
}

// Draws back to front, giving each part the panel's alpha so that the pad fades as one. When
// BeginRender refuses, nothing is drawn and EndRender is not called. Once unlocked, only the
// backdrop is drawn.
void CPanelPassword::Render() {
    if (!BeginRender())
        return;
    m_btnBackground.SetAlpha(m_fAlpha, FALSE);
    m_btnBackground.Render();
    if (!m_bUnlocked) {
        // The colour is copied because its alpha has to follow the fade; the constant's own alpha
        // is not used.
        const float line[4] = {kLine[0], kLine[1], kLine[2], m_fAlpha};
        DrawColorRect(0.0f, static_cast<float>(ScreenHeight / 2) - 80.0f * Sy(),
                      static_cast<float>(ScreenWidth - 196), 1.0f, line);
        for (CButtonGL* text : {&m_btnTitleText, &m_btnSubText}) {
            // A request may leave either text out, so a null or empty caption is passed over.
            if (text->GetCaption() && text->GetCaption()[0]) {
                text->SetAlpha(m_fAlpha, FALSE);
                text->Render();
            }
        }
        m_btnBack.SetAlpha(m_fAlpha, FALSE);
        m_btnBack.Render();
        m_btnTitle.SetAlpha(m_fAlpha, FALSE);
        m_btnTitle.Render();
        for (CButtonGL& box : m_btnBoxes) {
            box.SetAlpha(m_fAlpha, FALSE);
            box.Render();
        }
        for (CButtonGL& key : m_btnKeys) {
            key.SetAlpha(m_fAlpha, FALSE);
            key.Render();
        }
    }
    EndRender();
}
