// The CarPlay panel's page: its waiting picture, entering and leaving, and the shell's events (keys,
// reverse, power, source change, parking brake) that move screen, audio and keys to the phone and back.
#include "base/AppConfig.h"
#include "base/ShellFlags.h"
#include "CarplayAdapter.h"
#include "gui/DrawGL.h"
#include "gui/TexManagerGL.h"
#include "gui/TextureGL.h"
#include "home/SmartBarMedia.h"
#include "home/SmartBarVolume.h"
#include "ICarplayLibrary.h"
#include "PanelCarPlay.h"
#include "shell/NaviSpeech.h"
#include "shell/PageRequests.h"
#include "shell/PanelClasses.h"
#include "shell/ResString.h"

namespace {

constexpr int kConnectingString = 60;
constexpr int kCentred = 5;
// These times are milliseconds, compared with differences of unsigned tick counts, which stay
// right when the counter wraps.
constexpr DWORD kEnterSettleMs = 500;
constexpr DWORD kStartDelayMs = 400;
constexpr DWORD kVideoSettleMs = 400;
constexpr DWORD kCallCaptureMs = 2000;
constexpr int kKeyPress = 2;
constexpr int kKeyRelease = 1;
constexpr int kKeyLongPress = 16;
constexpr int kSiriKey = 250;
const float kWaitingColour[4] = {0.1f, 0.1f, 0.1f, 1.0f};
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const WCHAR* const kWallpaperFile = u"\\ResidentFlash\\VelmoraUI\\background\\IMAGES\\VELMORA.jpg";

struct KeyBit {
    int idKey;
    bool phone; // the phone-key word, else the button byte
    DWORD bit;
};
// A key not listed here is swallowed by OnKey without reaching the library. Keys 119 and 128 share
// button bit 0x10, so the library sees the same button for both.
const KeyBit kKeyBits[] = {
    {164, false, 0x01}, {407, false, 0x02}, {412, false, 0x04}, {207, false, 0x08}, {119, false, 0x10},
    {128, false, 0x10}, {624, true, 0x01},  {625, true, 0x02},  {626, true, 0x04},  {113, true, 0x08},
};

} // namespace

BOOL CPanelCarPlay::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                               HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                               int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    // An auto-reset event that starts unsignalled, so one signal releases one wait and then clears
    // itself.
    m_hEvent = CreateEvent(nullptr, FALSE, FALSE, u"EVT_GSTREAMER_CARPLAY");
    auto texture = [pTexManager](int idTexture) { return CTexManagerGL::TextureOf(pTexManager, idTexture); };
    m_imgLogo.Initialize(0, nullptr, texture(kLogoTexture));
    m_imgLogo.SetUniformScale(1.4f);
    m_imgSpinner.Initialize(0, nullptr, texture(kSpinnerTexture));
    m_imgSpinner.SetUniformScale(1.8f);
    // The wallpaper is loaded once and must be in place before the background image looks the
    // texture up. OnQuitPanel later captures the screen into this same texture, so the wallpaper
    // lasts only until the first capture.
    if (pTexManager && !pTexManager->GetTexture(kBackgroundTexture))
        pTexManager->AddTextureFromFile(kBackgroundTexture, kWallpaperFile, 800, 480, FALSE, 0, FALSE, 0);
    m_imgBackground.Initialize(0, nullptr, texture(kBackgroundTexture));
    m_imgBackground.SetSizeWH(800, 480, FALSE);
    m_btnCaption.Initialize(0, nullptr, nullptr);
    m_btnCaption.SetTextObject(pText);
    m_btnCaption.ShowBackground(FALSE);
    m_btnCaption.SetSizeWH(800, 32, FALSE);
    m_btnCaption.SetCaptionAlign(kCentred);
    m_btnCaption.SetCaptionColor(kWhite, kWhite);
    m_btnCaption.ShowCaption(TRUE);
    m_btnCaption.SetCaption(GetResString(kConnectingString, -1));
    m_btnCaption.SetPos(0.0f, -120.0f, 0.0f, FALSE);
    return TRUE;
}

BOOL CPanelCarPlay::IsReady() {
    return CPanelGL::IsReady() || m_bVideoConnected;
}

// Besides drawing, this drives the start of the phone's picture: every frame after the delay tries
// StartCarPlay until m_bStarted is set.
void CPanelCarPlay::Render() {
    if (!BeginRender())
        return;
    // A captured screen stands in while the phone's picture is awaited. On an entry that does not
    // request the UI, or before any capture, a dark rectangle is drawn instead, with logo and
    // spinner only until the control link is up.
    if (m_bScreenCaptured && m_bRequestUI) {
        m_imgBackground.Render();
    } else {
        DrawColorRect(0.0f, 0.0f, 800.0f, 480.0f, kWaitingColour);
        if (!m_bControlConnected) {
            m_fSpinnerAngle -= 5.0f;
            // Each frame turns the spinner by 5 degrees, so 72 frames reach -360 and the angle
            // starts again at 0.
            if (m_fSpinnerAngle <= -360.0f)
                m_fSpinnerAngle = 0.0f;
            TransformGL tf;
            m_imgSpinner.GetTransform(tf);
            tf.fRotateZ = m_fSpinnerAngle;
            m_imgSpinner.SetTransform(tf);
            m_imgLogo.Render();
            m_imgSpinner.Render();
            m_btnCaption.Render();
        }
    }
    // Until the link is up and the start is done, short intervals keep the spinner moving and the
    // start delay closely checked.
    SetFrameInterval(m_bControlConnected && m_bStarted ? 500 : 50);
    EndRender();
    if (m_bVideoConnected && IsActive())
        EnableSwap(0);
    if (IsActive() && !m_bStarted && GetTickCount() - m_dwEnterTick > kStartDelayMs)
        StartCarPlay();
}

// Without a control link this returns with m_bStarted still FALSE, so Render calls it again on the
// next frame.
void CPanelCarPlay::StartCarPlay() {
    if (!m_bControlConnected)
        return;
    NKDbgPrintfW(u"++++CPanelCarPlay:: StartCarPlay, requestui=%d \r\n", m_bRequestUI);
    // Set even when no UI is requested, otherwise Render would keep calling.
    m_bStarted = TRUE;
    if (!m_bRequestUI)
        return;
    m_bUIRequested = TRUE;
    // A screen still borrowed for the power state has to be given back before the phone is asked
    // to draw on it.
    if (m_bBorrowedForPower)
        ICarplayLibrary::Get().ChangeResourceMode(1, 4, 0, 0, 0, 0);
    ICarplayLibrary::Get().RequestUI("");
}

// The flags are cleared before the link check, so the next entry starts afresh even if the link
// dropped meanwhile.
void CPanelCarPlay::StopCarPlay() {
    m_bStarted = FALSE;
    m_bUIRequested = FALSE;
    if (!m_bControlConnected)
        return;
    ICarplayLibrary& library = ICarplayLibrary::Get();
    library.ShowWindow(0);
    if (m_modes[CCarplayAdapter::MODE_SCREEN] != 1)
        return;
    // With power state 1 the unit takes the screen outright. In the other states it only borrows
    // screen and main audio, and the change to state 1 hands both back through UnborrowBoth.
    if (GetPowerState() == 1) {
        NKDbgPrintfW(u"++++CPanelCarPlay:: StopCarPlay , need take screen\r\n");
        library.ChangeResourceMode(1, 1, 500, 500, 100, 0);
    } else {
        NKDbgPrintfW(u"++++CPanelCarPlay:: StopCarPlay , power off, need Borrow Screen&MainAudio\r\n");
        BorrowBoth();
    }
}

// In these requests the first argument picks the resource, 1 for the screen and 2 for main audio.
// The second picks the action: 1 takes, 3 borrows, 4 ends a borrow. Each borrow needs its matching
// 4.
void CPanelCarPlay::BorrowBoth() {
    ICarplayLibrary::Get().ChangeResourceMode(1, 3, 500, 0, 500, 0);
    ICarplayLibrary::Get().ChangeResourceMode(2, 3, 500, 0, 500, 0);
}

void CPanelCarPlay::UnborrowBoth() {
    ICarplayLibrary::Get().ChangeResourceMode(1, 4, 0, 0, 0, 0);
    ICarplayLibrary::Get().ChangeResourceMode(2, 4, 0, 0, 0, 0);
}

void CPanelCarPlay::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    if (idAnimation) {
        SetAlpha(0.1f, FALSE);
        SetAlpha(1.0f, TRUE);
    } else {
        SetAlpha(1.0f, FALSE);
    }
    SetTouchRestoreFlag(1);
    // Both the start delay in Render and the settling time in IsAvailable count from here.
    m_dwEnterTick = GetTickCount();
    // The unsigned cast makes negative parameters large: 0 requests the phone's UI, while -1
    // becomes 0xFFFFFFFF and opens the page without a request.
    m_bRequestUI = static_cast<DWORD>(iParam) < 0x10000;
    if (m_pSmartBarVolume) {
        m_pSmartBarVolume->Show(0, 5000);
        m_pSmartBarVolume->SetEnable(m_bVideoConnected);
    }
    if (m_pSmartBarMedia) {
        m_pSmartBarMedia->Show(0, 5000);
        m_pSmartBarMedia->SetEnable(FALSE);
    }
    CTexManagerGL* pTex = GetTexManager();
    // A missing texture manager or config gives 0, which counts as a setting that lets navigation
    // speech be enabled.
    DWORD naviSpeech = pTex && pTex->GetConfig() ? pTex->GetConfig()->GetData().idNaviSpeechConfig : 0;
    if (static_cast<DWORD>(GetID()) == kCarPlayPanelId && !m_bShellPhoneCall && naviSpeech != 1) {
        NKDbgPrintfW(u"MSG:[%s]: =>EnableNaviSpeech TRUE\r\n", u"CPanelCarPlay::OnEnterPanel");
        EnableNaviSpeech(1, 0);
    }
}

void CPanelCarPlay::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    NKDbgPrintfW(u"CPanelCarPlay::OnQuitPanel iParam:%d, idAni %d\r\n", iParam,
                 static_cast<int>(idAnimation));
    // No capture is taken during a call. For two seconds after m_dwCallEndTick an existing capture
    // is kept: at 1500 ms the old picture stays, at 2500 ms a new one is taken. With no earlier
    // capture, one is taken at once.
    if (m_bVideoConnected && !m_bPhoneCallActive &&
        (GetTickCount() - m_dwCallEndTick > kCallCaptureMs || !m_bScreenCaptured)) {
        CTextureGL* pTexture = CTexManagerGL::TextureOf(GetTexManager(), kBackgroundTexture);
        if (pTexture && pTexture->CaptureScreen())
            m_bScreenCaptured = TRUE;
    }
    CPanelGL::OnQuitPanel(iParam, idAnimation, pZoomTarget);
    SetAlpha(1.0f, FALSE);
    SetAlpha(0.0f, TRUE);
    // This hides the library's window, so it has to follow the capture above.
    StopCarPlay();
    ShowBars(TRUE);
    CTexManagerGL* pTex = GetTexManager();
    DWORD naviSpeech = pTex && pTex->GetConfig() ? pTex->GetConfig()->GetData().idNaviSpeechConfig : 0;
    if (static_cast<DWORD>(GetID()) == kCarPlayPanelId && naviSpeech == 2)
        EnableNaviSpeech(0, 1);
}

void CPanelCarPlay::OnBack() {
    SwitchPage(UI_CLASS_HOME, -1, 1, 0);
}

// Holds the page unavailable for 500 ms after entry and, once the UI is requested and video is
// connected, until 400 ms after m_dwVideoTick. With entry at 1000 and the video tick at 1300, the
// page becomes available at 1700.
BOOL CPanelCarPlay::IsAvailable() {
    DWORD now = GetTickCount();
    BOOL bAvailable = TRUE;
    if (now - m_dwEnterTick < kEnterSettleMs)
        bAvailable = FALSE;
    else if (m_bControlConnected && m_bUIRequested &&
             (m_bVideoConnected ? now - m_dwVideoTick < kVideoSettleMs
                                : now - m_dwEnterTick < kEnterSettleMs))
        bAvailable = FALSE;
    SetAvailable(bAvailable);
    return bAvailable;
}

// Returns TRUE for every key, so unknown keys are reported as handled too.
BOOL CPanelCarPlay::OnKey(int idKey, int event) {
    ICarplayLibrary& library = ICarplayLibrary::Get();
    // This key bypasses the bit table because its long press matters: press sends 1, long press 2
    // and release 3.
    if (idKey == kSiriKey) {
        if (event == kKeyPress)
            library.RequestSiri(1);
        else if (event == kKeyRelease)
            library.RequestSiri(3);
        else if (event == kKeyLongPress)
            library.RequestSiri(2);
        return TRUE;
    }
    if (event != kKeyPress && event != kKeyRelease)
        return TRUE;
    for (const KeyBit& key : kKeyBits) {
        if (key.idKey != idKey)
            continue;
        if (key.phone) {
            // The library gets the full set of held keys, not single events. Pressing 624 and then
            // 625 sends 0x01 and 0x03; releasing 624 sends 0x02. The button byte below works the
            // same way.
            m_phoneKeyBits = event == kKeyPress ? (m_phoneKeyBits | key.bit) : (m_phoneKeyBits & ~key.bit);
            library.PhoneKey(m_phoneKeyBits);
        } else {
            BYTE bit = static_cast<BYTE>(key.bit);
            m_buttonBits =
                static_cast<BYTE>(event == kKeyPress ? (m_buttonBits | bit) : (m_buttonBits & ~bit));
            library.ButtonKey(m_buttonBits);
        }
        break;
    }
    return TRUE;
}

void CPanelCarPlay::OnSRCChanged(int idSrc) {
    NKDbgPrintfW(u"CPanelCarPlay::OnSRCChanged 0x%x, TA:%d\r\n", idSrc, m_bTA);
    DWORD srcClass = GET_PANEL_CLASS_ID(idSrc);
    // A change to CarPlay itself must not take main audio away from the phone.
    if (srcClass == UI_CLASS_CARPLAY)
        return;
    // The saved source is only updated when one is already held, and a switch during a traffic
    // announcement does not replace it.
    if (!m_bTA && m_idSavedSource)
        m_idSavedSource = static_cast<DWORD>(idSrc);
    // The class 3 source during an announcement is the exception: audio is not taken for good
    // here.
    if (m_bControlConnected && !(m_bTA && srcClass == 3))
        ICarplayLibrary::Get().ChangeResourceMode(2, 1, 500, 500, 100, 0);
}

void CPanelCarPlay::OnReverseModeChange(BOOL bReverse) {
    CPanelGL::OnReverseModeChange(bReverse);
    if (!m_bControlConnected || GetPowerState() != 1)
        return;
    if (bReverse) {
        ICarplayLibrary::Get().ChangeResourceMode(1, 3, 500, 0, 1000, 0);
        NKDbgPrintfW(u"===CarplayAPIBorrowScreen===\r\n");
        return;
    }
    // On a page of class 37 the screen stays borrowed after reverse ends.
    if (GET_PANEL_CLASS_ID(CurrentPanel()) == 37)
        return;
    NKDbgPrintfW(u"===CarplayAPIUnborrowScreen===\r\n");
    ICarplayLibrary::Get().ChangeResourceMode(1, 4, 0, 0, 0, 0);
    if (m_bPhoneCallActive) {
        // The current panel is noted before the switch, since afterwards it would be the CarPlay
        // page.
        m_idReturnPanel = CurrentPanel();
        SwitchPage(UI_CLASS_CARPLAY, -1, 0, 0);
    }
}

// State 3 borrows and state 1 gives back whatever the flag says, which also covers a borrow made
// by StopCarPlay. State 0 gives back only what state 3 borrowed.
void CPanelCarPlay::OnSystemPowerStateDone(int iState) {
    NKDbgPrintfW(u"MSG:[CPanelCarPlay::OnSystemPowerStateDone]: idState:%d\r\n", iState);
    if (!m_bControlConnected)
        return;
    if (iState == 3) {
        m_bBorrowedForPower = TRUE;
        BorrowBoth();
    } else if (iState == 1) {
        m_bBorrowedForPower = FALSE;
        UnborrowBoth();
    } else if (iState == 0 && m_bBorrowedForPower) {
        NKDbgPrintfW(
            u"MSG:[CPanelCarPlay::OnSystemPowerStateDone]:  SYS_POWER_OFF UnBorrow Screen&MainAudio\r\n");
        m_bBorrowedForPower = FALSE;
        UnborrowBoth();
    }
}

void CPanelCarPlay::OnParkingBrakeChange(BOOL bParked) {
    CPanelGL::OnParkingBrakeChange(bParked);
    // The limit is the inverse of the brake: parked lifts it, released applies it.
    CCarplayAdapter::GetInstance()->SetLimitedUI(!bParked);
}
