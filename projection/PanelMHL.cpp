/*
 * Draws a status screen, or leaves the picture to the shared video window once the phone is
 * connected. OnMHLNotify passes the receiver's status to SetConnectStatus, which keeps it in
 * m_wStatus; Render reads it on the next frame and starts or stops the video. Render also opens
 * the driver once the panel is ready. m_bEntered, set on entering and cleared on quitting, keeps
 * the video from starting while the panel is not entered.
 */
#include "PanelMHL.h"

#include "gui/TexManagerGL.h"
#include "gui/TextGL.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "vehicle/VideoWindow.h"

namespace {

constexpr WORD kConnected = 10;
constexpr UINT kSourceInfoMsg = 0x8934;
constexpr DWORD kMhlAudioSource = 8;
constexpr int kCentred = 5; // caption alignment
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kPressed[4] = {0.465f, 0.824f, 0.965f, 1.0f};

// Handed to the video window so that gestures reported through this callback do nothing.
void IgnoreGesture(WPARAM, LPARAM, void*) {}

} // namespace

CPanelMHL::~CPanelMHL() {
    if (m_hDriver != INVALID_HANDLE_VALUE)
        CloseHandle(m_hDriver);
}

BOOL CPanelMHL::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                           HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                           int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    // Without a texture manager the controls are still set up, just with null textures.
    auto texture = [pTexManager](int idTexture) {
        return pTexManager ? pTexManager->GetTexture(idTexture) : nullptr;
    };
    m_imgPicture.Initialize(0, nullptr, texture(127));
    m_imgPicture.SetUniformScale(2.0f);
    m_imgPicture.SetPos(0.0f, 80.0f, 0.0f, FALSE);
    m_btnCancel.Initialize(kCancelButton, this, texture(47), nullptr, texture(46), nullptr, texture(47));
    m_btnCancel.SetTextObject(pText);
    m_btnCancel.SetCaption(GetResString(57, -1));
    m_btnCancel.ShowCaption(TRUE);
    m_btnCancel.SetCaptionColor(kWhite, kPressed);
    // Inside the button and the caption-only status field: the toolkit's default puts a caption below.
    m_btnCancel.SetCaptionAlign(kCentred);
    m_btnCancel.SetSizeWH(800, 120, FALSE);
    m_btnCancel.SetPos(0.0f, -180.0f, 0.0f, FALSE);
    // The panel passes itself as context; ToPanel casts it back to reach HandleControlMSG.
    m_btnCancel.SetNotify(ToPanel, this);
    m_txtStatus.Initialize(0, nullptr, nullptr);
    m_txtStatus.SetTextObject(pText);
    m_txtStatus.ShowCaption(TRUE);
    m_txtStatus.SetCaptionColor(kWhite, kWhite);
    m_txtStatus.SetCaptionAlign(kCentred);
    m_txtStatus.ShowBackground(FALSE);
    m_txtStatus.SetSizeWH(800, 32, FALSE);
    m_txtStatus.SetPos(0.0f, -70.0f, 0.0f, FALSE);
    m_txtStatus.SetCaption(GetResString(87, -1));
    // Matches the caption just set: StatusTextId(0) is 87.
    m_wStatus = 0;
    StopRunningVideo();
    return TRUE;
}

void CPanelMHL::ToPanel(int idControl, int wMsg, int wPara, LPARAM lpPara, void* pContext) {
    static_cast<CPanelMHL*>(pContext)->HandleControlMSG(idControl, wMsg, wPara, lpPara);
}

// Values without a case of their own share text 88: status 7 gives 88, while 0 and 5 both give 87.
int CPanelMHL::StatusTextId(WORD status) {
    switch (status) {
    case 0:
    case 5:
        return 87;
    case 4:
        return 90;
    case kConnected:
        return 89;
    default:
        return 88;
    }
}

void CPanelMHL::OpenDriver() {
    m_hDriver = CreateFile(u"MHL1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (m_hDriver == INVALID_HANDLE_VALUE)
        return;
    m_bDriverStarted = TRUE;
    Control(kDriverOpened);
}

// Does nothing until OpenDriver has succeeded, so callers need not check the handle; the result of
// the driver call is dropped.
void CPanelMHL::Control(DWORD code) {
    if (m_hDriver != INVALID_HANDLE_VALUE)
        DeviceIoControl(m_hDriver, code, nullptr, 0, nullptr, 0, nullptr, nullptr);
}

void CPanelMHL::StopRunningVideo() {
    if (m_pVideoWindow && m_pVideoWindow->IsRunning())
        m_pVideoWindow->StopVideo();
}

// Render calls this on connected frames again and again, so a running video is left alone. Input
// type and gesture callback are set before the start.
void CPanelMHL::StartVideoOnce() {
    if (!m_pVideoWindow || m_pVideoWindow->IsRunning())
        return;
    m_pVideoWindow->SetInputType(4, FALSE);
    m_pVideoWindow->SetGestureCallback(IgnoreGesture, this);
    m_pVideoWindow->StartVideo();
}

void CPanelMHL::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    if (idAnimation != 0) {
        SetAlpha(0.1f, FALSE);
        SetAlpha(1.0f, TRUE);
    } else {
        SetAlpha(1.0f, FALSE);
    }
    SwitchAudioSRC(kMhlAudioSource, 0, 400, 1);
    // On the first entry the driver may still be closed and this has no effect; Render then sends
    // the same code right after opening it.
    Control(kStartInput);
    PostMessage(m_hWnd, kSourceInfoMsg, 12, 16);
    if (m_pVideoWindow)
        m_pVideoWindow->SetWindowMode(0);
    m_dwEnterTick = GetTickCount();
    m_bEntered = TRUE;
}

void CPanelMHL::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnQuitPanel(iParam, idAnimation, pZoomTarget);
    SetAlpha(1.0f, FALSE);
    SetAlpha(0.0f, TRUE);
    Control(kStopInput);
    StopRunningVideo();
    // With the status still at 10, Render would otherwise start the video again during the
    // fade-out.
    m_bEntered = FALSE;
}

void CPanelMHL::OnBack() {
    SwitchPage(1, -1, 1, 0, nullptr, 0);
}

void CPanelMHL::OnGestureMsg(WPARAM wParam, LPARAM) {
    if (wParam == 52)
        SwitchPage(1, -1, 3, 0, nullptr, 0);
}

void CPanelMHL::HandleControlMSG(int idControl, int, int, LPARAM) {
    if (idControl == kCancelButton)
        SwitchPage(1, -1, 1, 0, nullptr, 0);
}

void CPanelMHL::OnMHLNotify(WPARAM value) {
    // 0x0001000A has high word 1 and sets status 10; 0x0002000A is ignored.
    if ((value >> 16) == 1)
        SetConnectStatus(static_cast<WORD>(value & 0xFFFF));
}

void CPanelMHL::SetConnectStatus(WORD status) {
    m_wStatus = status;
    m_txtStatus.SetCaption(GetResString(StatusTextId(status), -1));
    // A lost connection stops the video at once; a new one waits for Render, which also checks
    // that the panel is entered and ready.
    if (status != kConnected)
        StopRunningVideo();
}

// The driver opens with the first frame that can draw, and again on later frames while it fails.
void CPanelMHL::Render() {
    if (!BeginRender())
        return;
    if (IsReady() && !m_bDriverStarted) {
        OpenDriver();
        if (m_bDriverStarted)
            Control(kStartInput);
    }
    m_btnCancel.SetVisible(m_wStatus != kConnected, FALSE);
    if (m_wStatus != kConnected) {
        StopRunningVideo();
        m_imgPicture.Render();
        m_txtStatus.Render();
        m_btnCancel.Render();
    } else if (m_bEntered && IsReady()) {
        StartVideoOnce();
    }
    EndRender();
}
