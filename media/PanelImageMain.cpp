// The viewer's picture: decoding and fitting, the zoom steps, the buttons, the slide show and the
// timers that fetch the next or previous picture through the picture controller.
#include "PanelImageMain.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/AppConfig.h"
#include "base/ScreenMetrics.h"
#include "gui/TexManagerGL.h"
#include "gui/TextureGL.h"
#include "ImagePlayerCommand.h"
#include "shell/PageRequests.h"
#include "shell/PanelClasses.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "shell/SwitchPageRequest.h"
#include "shell/WinMain.h"

namespace {

constexpr int kInvalidText = 117;
constexpr PanelId kViewerId = 0x110000;
constexpr double kZoomStep = 0.05;
constexpr float kMaxZoom = 3.0f;
constexpr size_t kMaxTitle = 260;

// The result points into path and lives no longer than it. A name without a backslash comes back
// whole, and a path ending in one gives an empty name.
const WCHAR* FileNameOf(const WCHAR* path) {
    const WCHAR* slash = wcsrchr(path, u'\\');
    return slash ? slash + 1 : path;
}

} // namespace

CPanelImageMain* CPanelImageMain::s_pViewer = nullptr;

CPanelImageMain::CPanelImageMain() = default;

CPanelImageMain::~CPanelImageMain() {
    // The timers belong to the UI window and not to this object, so they would go on firing after
    // it is gone.
    for (UINT_PTR id : {TIMER_PREV, TIMER_NEXT, TIMER_SLIDE_SHOW})
        KillTimer(g_hUIWnd, id);
    // If the pointer already names another viewer, it must stay.
    if (s_pViewer == this)
        s_pViewer = nullptr;
}

BOOL CPanelImageMain::IsReady() {
    return CPanelGL::IsReady() && m_bPictureReady;
}

// A zero size stands for no picture or no texture; ShowImage takes it as a failed load, and
// FitScale must not divide by it.
SIZE CPanelImageMain::PictureSize() const {
    SIZE size = {};
    if (m_pPicture && m_pPicture->GetTexture())
        m_pPicture->GetTexture()->GetSize(&size);
    return size;
}

float CPanelImageMain::FitScale() const {
    const SIZE size = PictureSize();
    if (size.cx <= 0 || size.cy <= 0)
        return 1.0f;
    // On an 800 x 480 screen a 1600 x 1200 picture gives 0.5 and 0.4, so 0.4 fits it whole; the
    // 1.0 keeps a small picture at its own size.
    const float sx = static_cast<float>(ScreenWidth) / static_cast<float>(size.cx);
    const float sy = static_cast<float>(ScreenHeight) / static_cast<float>(size.cy);
    return std::min({sx, sy, 1.0f});
}

void CPanelImageMain::SetPictureScale(float scale) {
    if (!m_pPicture)
        return;
    // Starts from the current target so that the position stays; the rotation is written again
    // from m_fRotation, which must therefore be up to date.
    TransformGL tf;
    m_pPicture->GetTargetTransform(tf);
    tf.fScaleX = tf.fScaleY = scale;
    tf.fRotateZ = m_fRotation;
    m_pPicture->SetTransform(tf);
}

void CPanelImageMain::MovePicture(float x, float y) {
    if (m_pPicture)
        m_pPicture->SetPos(x, y, 0.0f, FALSE);
}

// Our decoders give upright pictures: no turn about x.
void CPanelImageMain::FitPicture() {
    SetPictureScale(FitScale());
    MovePicture(0.0f, 0.0f);
    m_iPosX = m_iPosY = 0;
}

void CPanelImageMain::ApplyZoom() {
    // A factor of exactly 1.0 means fitted, not full size: on an 800 x 480 screen a 1600 x 1200
    // picture goes back to 0.4 and to the centre. The equality test works because ZoomIn's lower
    // limit and slider position 0 both give exactly 1.0. Another factor is used as the scale
    // itself and leaves the position alone.
    if (m_fZoom == 1.0f) {
        FitPicture();
        m_bZoomed = FALSE;
    } else {
        SetPictureScale(m_fZoom);
        m_bZoomed = TRUE;
    }
}

void CPanelImageMain::SetInfo(const WCHAR* title, const WCHAR* info) {
    m_btnInfo.SetCaption(title);
    m_strInfo = info;
    m_btnSize.SetCaption(info);
}

// Null only shows the message and leaves the held picture as it is. Otherwise m_bPictureReady
// stays FALSE until everything is set, so the zoom steps refuse in between. After a failed load no
// picture is held and m_strCurPicture still has its earlier value.
BOOL CPanelImageMain::ShowImage(const WCHAR* path) {
    const WCHAR* invalid = GetResString(kInvalidText, -1);
    if (!path) {
        ShowOverlay(TRUE);
        SetInfo(invalid, u"");
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_bPictureReady = FALSE;
    m_bBusy = TRUE;
    m_pPicture = std::make_unique<CImageGL>();
    const BOOL bLoaded = m_pPicture->CreateFromFile(0, nullptr, path, 0, 0);
    const std::u16string title = std::u16string(FileNameOf(path)).substr(0, kMaxTitle);
    const SIZE loaded = PictureSize();
    if (!bLoaded || loaded.cx <= 0 || loaded.cy <= 0) {
        m_pPicture.reset();
        ShowOverlay(TRUE);
        SetInfo(title.c_str(), invalid);
        m_bBusy = FALSE;
        return FALSE;
    }
    m_strCurPicture = path;
    m_pPicture->SetAlpha(1.0f, TRUE);
    // Must come before FitPicture, which writes m_fRotation into the new picture; the last
    // picture's turn would carry over otherwise.
    m_fRotation = 0.0f;
    FitPicture();
    m_fZoom = FitScale();
    m_bZoomed = FALSE;
    m_sliderZoom.SetValue(0, FALSE); // a new picture starts fitted
    // Two ints of at most 11 characters, 3 for the separator and the end mark make 26, so 32 is
    // enough. The text is plain ASCII, so each char widens directly to UTF-16.
    char size[32];
    std::snprintf(size, sizeof size, "%d x %d", static_cast<int>(loaded.cx), static_cast<int>(loaded.cy));
    SetInfo(title.c_str(), std::u16string(size, size + std::strlen(size)).c_str());
    m_bBusy = FALSE;
    m_bPictureReady = TRUE;
    return TRUE;
}

void CPanelImageMain::ZoomIn() {
    if (!m_bPictureReady || m_bBusy) {
        NKDbgPrintfW(u"ERR:[%s] Not ready\r\n", u"CPanelImageMain::ZoomIn");
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_bBusy = TRUE;
    // Lowers the factor, for example from 1.20 to 1.15, and stops at 1.0, where ApplyZoom fits the
    // picture. A factor below 1.0, as a large picture has after loading, also goes to 1.0.
    m_fZoom = static_cast<float>(std::max(1.0, static_cast<double>(m_fZoom) - kZoomStep));
    ApplyZoom();
    m_bBusy = FALSE;
}

void CPanelImageMain::ZoomOut() {
    if (!m_bPictureReady || m_bBusy) {
        NKDbgPrintfW(u"ERR:[%s] Not ready\r\n", u"CPanelImageMain::ZoomOut");
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_bBusy = TRUE;
    m_fZoom =
        static_cast<float>(std::min(static_cast<double>(kMaxZoom), static_cast<double>(m_fZoom) + kZoomStep));
    // Not through ApplyZoom, which would turn a step landing on 1.0 back into the fitted scale.
    // The first step after loading starts from the fitted scale, so 0.40 becomes 0.45.
    SetPictureScale(m_fZoom);
    m_bZoomed = TRUE;
    m_bBusy = FALSE;
}

// The timer repeats until StopSlideShow, and each tick asks the picture controller for the next
// picture.
void CPanelImageMain::StartSlideShow() {
    m_bImagePlaying = TRUE;
    m_btnPlay.SetIcon(&m_imgIcons[3], &m_imgIcons[3]);
    SetTimer(g_hUIWnd, TIMER_SLIDE_SHOW, kSlideShowMs, TimerProc);
}

void CPanelImageMain::StopSlideShow() {
    if (!m_bImagePlaying)
        return;
    m_bImagePlaying = FALSE;
    m_btnPlay.SetIcon(&m_imgIcons[2], &m_imgIcons[2]);
    KillTimer(g_hUIWnd, TIMER_SLIDE_SHOW);
}

// SetTimer repeats by itself; the single shot comes from OnTimerProc, which kills the timer on its
// first tick.
void CPanelImageMain::StartOneShot(UINT_PTR id, UINT ms) {
    SetTimer(g_hUIWnd, id, ms, TimerProc);
}

void CPanelImageMain::ShowOverlay(BOOL bShow) {
    m_bOverlayShown = bShow;
    if (!bShow)
        m_bZoomSliderShown = FALSE;
}

void CPanelImageMain::HandleControlMSG(int idControl, int, int wPara, LPARAM) {
    const DWORD now = GetTickCount();
    switch (idControl) {
    case IDC_PLAY:
        if (m_bImagePlaying)
            StopSlideShow();
        else
            StartSlideShow();
        break;
    case IDC_PREV:
    case IDC_NEXT:
        m_dwOverlayTick = now;
        // The step waits for a timer, so it is taken after this handler has returned.
        StartOneShot(idControl == IDC_PREV ? TIMER_PREV : TIMER_NEXT, 10);
        m_bZoomed = FALSE;
        StopSlideShow();
        break;
    case IDC_BACK:
        SwitchPage(UI_CLASS_IMAGE, 1, 1, 0, nullptr, 0);
        StopSlideShow();
        break;
    case IDC_ZOOM_SWITCH:
        m_dwOverlayTick = now;
        m_bZoomSliderShown = !m_bZoomSliderShown;
        StopSlideShow();
        break;
    case IDC_ZOOM_SLIDER: {
        StopSlideShow();
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_pPicture) {
            m_bBusy = TRUE;
            m_bZoomSliderShown = TRUE;
            m_dwOverlayTick = now;
            // Positions 0 to 20 give 1.0 to 3.0, the same ceiling as kMaxZoom; 5 gives 1.5, and 0
            // fits the picture.
            m_fZoom = static_cast<float>(1.0 + 0.1 * std::clamp(wPara, 0, 20));
            ApplyZoom();
            m_bBusy = FALSE;
        }
        break;
    }
    case IDC_ROTATE: {
        StopSlideShow();
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_dwOverlayTick = now;
        if (m_pPicture) {
            m_fRotation += 90.0f;
            if (m_fRotation > 360.0f)
                m_fRotation = 0.0f;
            TransformGL tf;
            m_pPicture->GetTargetTransform(tf);
            tf.fRotateZ = m_fRotation;
            m_pPicture->SetTransform(tf);
        }
        break;
    }
    default:
        return;
    }
    PlaySoundEffect(0);
}

void CALLBACK CPanelImageMain::TimerProc(HWND, UINT, UINT_PTR idEvent, DWORD) {
    // A timer procedure is passed no object, so the viewer is found through s_pViewer; with none
    // the tick is dropped.
    if (s_pViewer)
        s_pViewer->OnTimerProc(idEvent);
}

void CPanelImageMain::OnTimerProc(UINT_PTR idEvent) {
    NKDbgPrintfW(u"MSG:[%s]: idEvent[%d]\r\n", u"CPanelImageMain::OnTimerProc", static_cast<int>(idEvent));
    if (idEvent == TIMER_PREV || idEvent == TIMER_NEXT) {
        KillTimer(g_hUIWnd, idEvent);
        CImagePlayerCommand::Send(CImagePlayerCommand::STEP, idEvent == TIMER_PREV
                                                                 ? CImagePlayerCommand::STEP_PREV
                                                                 : CImagePlayerCommand::STEP_NEXT);
    } else if (idEvent == TIMER_SLIDE_SHOW) {
        CImagePlayerCommand::Send(CImagePlayerCommand::STEP, CImagePlayerCommand::STEP_NEXT);
    }
}

void CPanelImageMain::ImagePlayAbort() {
    NKDbgPrintfW(u"MSG:[%s]: m_bImagePlaying[%d]\r\n", u"CPanelImageMain::ImagePlayAbort", m_bImagePlaying);
    StopSlideShow();
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    // The page is switched only while the viewer is the current panel, so that an abort does not
    // take the user away from another page.
    if (config && config->GetData().idCurPanel == kViewerId)
        SwitchPage(UI_CLASS_IMAGE, 1, 1, 0, nullptr, 0);
}

void CPanelImageMain::OnGestureMsg(WPARAM wParam, LPARAM) {
    switch (wParam) {
    case 52:
        SwitchPage(UI_CLASS_HOME, -1, 3, 0, nullptr, 0);
        break;
    case 60:
        SwitchPage(UI_CLASS_IMAGE, 1, 2, 0, nullptr, 0);
        break;
    // The zoom steps check for a ready picture and take the lock themselves.
    case 72:
        ZoomIn();
        break;
    case 73:
        ZoomOut();
        break;
    default:
        break;
    }
}

float CPanelImageMain::GetPictureScale() const {
    if (!m_pPicture)
        return 0.0f;
    TransformGL tf;
    m_pPicture->GetTargetTransform(tf);
    return tf.fScaleX;
}

float CPanelImageMain::GetPictureRotation() const {
    // Unlike a scale of 0, a rotation of 0 is also the value of an upright picture, so it does not
    // tell whether one is held.
    return m_pPicture ? m_fRotation : 0.0f;
}

float CPanelImageMain::GetPictureX() const {
    return m_pPicture ? m_pPicture->GetPosX() : 0.0f;
}

float CPanelImageMain::GetPictureY() const {
    return m_pPicture ? m_pPicture->GetPosY() : 0.0f;
}
