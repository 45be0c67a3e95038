/*
 * Lays out an eighteen-key pad and gathers the typed characters in m_strMAC until OK hands them on
 * as a narrow string. A press arrives in HandleControlMSG, which edits the text by control id, and
 * Render draws whatever the text holds. kCaptions supplies both the labels and the typed
 * characters, so its order, the ids made by KeyId and the range test in HandleControlMSG have to
 * change together.
 */
#include "PanelSetMAC.h"

#include "base/ScreenMetrics.h"
#include "gui/TexManagerGL.h"
#include "gui/TextGL.h"
#include "home/PanelFade.h"
#include "projection/CarplayAdapter.h"
#include "shell/ShellCommands.h"

namespace {

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const float kBlue[4] = {0.38f, 0.74f, 0.89f, 1.0f};
constexpr const WCHAR* kCaptions[CPanelSetMAC::kKeys] = {u"0", u"1", u"2", u"3", u"4", u"5",
                                                         u"6", u"7", u"8", u"9", u"A", u"B",
                                                         u"C", u"D", u"E", u"F", u"←", u"OK"};

// Index 10, the "A" key, gives 1210 + 10 = 1220. The ids of delete and OK do not follow on from
// the digits, so they are picked by name.
int KeyId(int index) {
    if (index < 16)
        return CPanelSetMAC::IDC_SETMAC_BTN_DIGIT_FIRST + index;
    return index == 16 ? CPanelSetMAC::IDC_SETMAC_BTN_DELETE : CPanelSetMAC::IDC_SETMAC_BTN_OK;
}

} // namespace

BOOL CPanelSetMAC::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                              HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                              int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    // Nine columns to a row: at a width of 800 the pitch is 765 / 9 = 85, and columns -4 to 4 put
    // the keys from x = -340 to 340.
    const int pitch = (ScreenWidth - 35) / 9;
    for (int i = 0; i < kKeys; ++i) {
        CButtonGL& key = m_keys[i];
        key.Initialize(KeyId(i), this, CTexManagerGL::TextureOf(pTexManager, 521), nullptr,
                       CTexManagerGL::TextureOf(pTexManager, 522));
        key.SetCaption(kCaptions[i]);
        key.SetCaptionAlign(5, 0, 0);
        key.SetCaptionColor(kWhite, kBlack);
        key.SetCaptionSize(53, 53);
        key.SetTextObject(pText);
        key.SetNotify(CPanelFade::ToPanel, this);
        key.SetUniformScale(0.64f);
        key.SetPos(static_cast<float>((i % 9 - 4) * pitch), i < 9 ? -50.0f : -160.0f, 0.0f, FALSE);
    }
    m_keys[16].SetAutoRepeat(TRUE);
    SetShowStatusBar(FALSE);
    return TRUE;
}

void CPanelSetMAC::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    SetAlpha(0.1f, FALSE);
    SetAlpha(1.0f, TRUE);
    NKDbgPrintfW(u"MSG:[%s] \r\n", u"CPanelSetMAC::OnEnterPanel");
}

void CPanelSetMAC::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnQuitPanel(iParam, idAnimation, pZoomTarget);
    SetAlpha(0.0f, FALSE);
}

// Delete on an empty text matches none of the acting branches, and the last test lets it through,
// so it still gives the key sound. OK sounds too when ApplyMAC turns a short text down. Other ids
// return silently.
void CPanelSetMAC::HandleControlMSG(int idControl, int, int, LPARAM) {
    if (idControl >= IDC_SETMAC_BTN_DIGIT_FIRST && idControl < IDC_SETMAC_BTN_DIGIT_FIRST + 16)
        AppendDigit(kCaptions[idControl - IDC_SETMAC_BTN_DIGIT_FIRST][0]);
    else if (idControl == IDC_SETMAC_BTN_DELETE && !m_strMAC.empty())
        m_strMAC.pop_back();
    else if (idControl == IDC_SETMAC_BTN_OK)
        ApplyMAC();
    else if (idControl != IDC_SETMAC_BTN_DELETE)
        return;
    PlaySoundEffect(0);
}

void CPanelSetMAC::AppendDigit(WCHAR c) {
    // Dropping the oldest character keeps the length at twelve: "5" typed after "0123456789AB"
    // leaves "123456789AB5".
    if (m_strMAC.size() >= kDigits)
        m_strMAC.erase(0, 1);
    m_strMAC.push_back(c);
}

void CPanelSetMAC::ApplyMAC() {
    if (m_strMAC.size() < kDigits)
        return;
    std::string text;
    // The cast loses nothing for the ASCII captions of the sixteen digit keys; another caller of
    // AppendDigit must keep to ASCII as well.
    for (WCHAR c : m_strMAC)
        text.push_back(static_cast<char>(c));
    CCarplayAdapter::GetInstance()->SetMACFromString(text.c_str());
}

void CPanelSetMAC::DrawCentred(const WCHAR* pText, float y) {
    // The text has to be set before it is measured. A width of 300 puts the start at x = -150,
    // centring the line on 0.
    m_pText->SetText(pText);
    int size[2] = {};
    m_pText->GetTextSize(size);
    m_pText->SetPos(-static_cast<float>(size[0]) / 2.0f, y, 0.0f, FALSE);
    const float colour[4] = {kBlue[0], kBlue[1], kBlue[2], kBlue[3] * m_fAlpha};
    m_pText->SetColor(colour, FALSE);
    m_pText->Render();
}

void CPanelSetMAC::Render() {
    if (!BeginRender())
        return;
    if (m_pText) {
        m_pText->SetScale(1.0f, 1.0f);
        DrawCentred(u"Please Set MAC Address", 200.0f);
        if (!m_strMAC.empty())
            DrawCentred(m_strMAC.c_str(), 100.0f);
    }
    for (CButtonGL& key : m_keys) {
        key.SetAlpha(m_fAlpha, FALSE);
        key.Render();
    }
    EndRender();
}
