/*
 * Shows one question or notice at a time and reports a pressed button to the requester. Show
 * copies the request and sets up the buttons but does not switch panels itself. A press reaches
 * HandleControlMSG, and Answer passes its code to the callback; Back, Close and the time-out leave
 * without calling it. Render also drives the time-out, so a box that is not drawn does not expire.
 */
#include "PanelMessageBox.h"

#include "gui/TexManagerGL.h"
#include "gui/TextGL.h"
#include "PanelFade.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"

namespace {

constexpr int kDesignW = 800;
constexpr int kDesignH = 480;
constexpr int kAnswerYes = 1;
constexpr int kAnswerNo = 2;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

BOOL CPanelMessageBox::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                                  HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                  int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    auto texture = [pTexManager](int idTexture) {
        return pTexManager ? pTexManager->GetTexture(idTexture) : nullptr;
    };
    m_imgIcon.Initialize(956, nullptr, texture(84));
    m_imgIcon.SetPos(0.0f, 120.0f, 0.0f, FALSE);
    m_imgIcon.SetUniformScale(1.6f);
    m_btnBackground.Initialize(0, nullptr, texture(65), nullptr, texture(65));
    m_btnBackground.SetSizeWH(kDesignW, kDesignH, FALSE);
    m_btnBackground.SetPos(0.0f, 0.0f, 0.0f, FALSE);
    const WCHAR* captions[2] = {GetResString(54, -1), GetResString(55, -1)};
    CButtonGL* buttons[2] = {&m_btnYes, &m_btnNo};
    const int ids[2] = {IDC_YES, IDC_NO};
    for (int i = 0; i < 2; ++i) {
        CButtonGL* b = buttons[i];
        b->Initialize(ids[i], this, texture(1101), nullptr, texture(1102), nullptr, texture(1101));
        b->SetTextObject(pText);
        b->SetCaption(captions[i]);
        b->ShowCaption(TRUE);
        b->SetCaptionAlign(5);
        b->SetCaptionSize(28, 28);
        b->SetSubCaptionSize(22);
        b->SetCaptionColor(kWhite, kWhite);
        b->SetSizeWH(kDesignW / 2 - 10, 100, FALSE);
        // The origin is the middle of the screen. The centres lie at x -200 and 200 and y 100 -
        // 240 = -140; at 390 wide the buttons leave a gap of 10 between them.
        b->SetPos(i == 0 ? -kDesignW / 4.0f : kDesignW / 4.0f, 100.0f - kDesignH / 2.0f, 0.0f, FALSE);
        b->SetNotify(CPanelFade::ToPanel, this);
    }
    return TRUE;
}

void CPanelMessageBox::Show(const MessageBoxRequest* pRequest) {
    if (!pRequest)
        return;
    m_idReturn = pRequest->idReturn;
    m_pfnCallback = pRequest->pfnCallback;
    m_pContext = pRequest->pContext;
    m_nButtons = pRequest->nButtons;
    m_strTitle = pRequest->pszTitle;
    m_strText = pRequest->pszText;
    m_nStyle = pRequest->nStyle;
    m_dwTimeoutMs = pRequest->dwTimeoutMs;
    m_bCloseOnAnswer = pRequest->bCloseOnAnswer;
    m_dwShownTick = GetTickCount();
    m_bActive = TRUE;
    // Only -1 hides the buttons; any other value shows both.
    BOOL bButtons = m_nButtons != -1;
    m_btnYes.SetVisible(bButtons, FALSE);
    m_btnNo.SetVisible(bButtons, FALSE);
}

void CPanelMessageBox::Close() {
    m_bActive = FALSE;
    OnBack();
}

void CPanelMessageBox::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::EnterAlwaysFadeIn(this, iParam, idAnimation, pZoomTarget);
    // Restarts the clock that Show started, so the time taken by the switch does not count. A
    // request shown while the box is already up relies on the start in Show.
    m_dwShownTick = GetTickCount();
}

void CPanelMessageBox::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::QuitFadeOut(this, iParam, idAnimation, pZoomTarget);
}

void CPanelMessageBox::OnBack() {
    m_bActive = FALSE;
    CPanelFade::ReturnToPrevious(this, 0);
}

// The switch back is posted, so the callback of a closing answer still runs while the box is current.
void CPanelMessageBox::Answer(int code) {
    // Without bCloseOnAnswer the box stays active: the time-out runs on and a second press calls
    // back again, so the requester has to close it.
    if (m_bCloseOnAnswer) {
        m_bActive = FALSE;
        OnBack();
    }
    if (m_pfnCallback)
        m_pfnCallback(m_idReturn, code, 0, 0, m_pContext);
}

void CPanelMessageBox::HandleControlMSG(int idControl, int, int, LPARAM) {
    switch (idControl) {
    case IDC_YES:
        Answer(kAnswerYes);
        break;
    case IDC_NO:
        Answer(kAnswerNo);
        break;
    case IDC_BACK:
        OnBack();
        PlaySoundEffect(0);
        break;
    default:
        break;
    }
}

void CPanelMessageBox::CheckTimeout() {
    // With 5000 ms and a box shown at tick 1000, the first frame after tick 6000 leaves. A
    // time-out of 0 means almost at once, not unlimited. Clearing m_bActive keeps the frames of
    // the fade-out from asking for the return again.
    if (GetTickCount() - m_dwShownTick > m_dwTimeoutMs && m_bActive) {
        m_bActive = FALSE;
        CPanelFade::ReturnToPrevious(this, 0);
    }
}

void CPanelMessageBox::DrawLine(const CWideString& text, float scale, float y) {
    if (text.GetLength() == 0)
        return;
    CTextGL* pText = m_pText;
    pText->SetParent(this);
    pText->SetText(text.GetBuffer());
    pText->SetMaxWidth(TRUE, GetScreenW() - 60);
    pText->SetScale(scale, scale);
    int size[2] = {};
    pText->GetTextSize(size);
    pText->SetPos(-static_cast<float>(size[0]) / 2.0f, y, 0.0f, FALSE);
    pText->Render();
    // The text object is shared, so the limit is lifted again for its next user.
    pText->SetMaxWidth(FALSE, 0);
}

void CPanelMessageBox::Render() {
    if (!BeginRender())
        return;
    m_btnBackground.SetAlpha(m_fAlpha, FALSE);
    m_btnBackground.Render();
    // Only style 1 draws the picture, but any style other than 0 uses the lower text positions:
    // the title at 40 instead of 160, the message at -20 instead of 80.
    if (m_nStyle == 1) {
        m_imgIcon.SetAlpha(m_fAlpha, FALSE);
        m_imgIcon.Render();
    }
    if (m_pText && m_pText->IsInitialized()) {
        m_pText->SetColor(kWhite, FALSE);
        m_pText->SetAlpha(m_fAlpha, FALSE);
        m_pText->SetBrightness(m_fBrightness);
        DrawLine(m_strTitle, 1.0f, m_nStyle != 0 ? 40.0f : 160.0f);
        DrawLine(m_strText, 0.8f, m_nStyle != 0 ? -20.0f : 80.0f);
    }
    CheckTimeout();
    for (CButtonGL* b : {&m_btnYes, &m_btnNo}) {
        b->SetAlpha(m_fAlpha, FALSE);
        b->Render();
    }
    EndRender();
}
