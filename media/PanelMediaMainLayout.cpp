// The now-playing screen's own controls on the 800 x 480 grid (centre origin, y up): the record, its
// sleeve and picture, the status line, the device icons, the play-mode buttons, the driving warning and
// the spinner; its two layouts (audio, and video around the controller's window), the track slide and
// the drawing.
#include <cmath>

#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "home/StatusBarEx.h"
#include "home/TrackScreen.h"
#include "PanelMediaMain.h"
#include "PanelMediaWrapper.h"
#include "shell/GUI_Quillon.h"
#include "shell/ResString.h"

namespace {

constexpr float kSeekVideoY = -120.0f; // video layout: under the video window
constexpr float kStatusX = 150.0f, kStatusY = 127.0f;
constexpr float kStatusVideoY = 160.0f;
constexpr float kCoverX = -216.0f, kCoverY = 54.0f;
constexpr float kSleeveX = -211.0f, kSleeveScale = 0.807f;
constexpr float kDiscX = -132.0f, kDiscScale = 0.783f;
constexpr int kVideoFrameMs = 50;
constexpr int kStillFrameMs = 500;

const WCHAR* Res(int id) {
    const WCHAR* text = GetResString(id, -1);
    return text ? text : u"";
}

} // namespace

void CPanelMediaMain::BuildImages() {
    m_imgCoverBack.Initialize(200, this, Texture(200));
    m_imgCoverBack.SetUniformScale(kDiscScale);
    m_imgCoverBack.SetPos(kDiscX, kCoverY, 0.0f, FALSE);
    m_imgCoverFrame.Initialize(201, this, Texture(201));
    m_imgCoverFrame.SetUniformScale(kSleeveScale);
    m_imgCoverFrame.SetPos(kSleeveX, kCoverY, 0.0f, FALSE);
    m_imgCover.Initialize(IDC_COVER, this, Texture(1));
    m_imgCover.SetPos(kCoverX, kCoverY, 0.0f, FALSE);
    FitCover();
    m_imgUsb.Initialize(251, this, Texture(251));
    m_imgSd.Initialize(248, this, Texture(248));
    for (CImageGL* icon : {&m_imgUsb, &m_imgSd})
        icon->SetPos(kIconX, kLineY[0], 0.0f, FALSE);
    m_imgSd.SetVisible(FALSE, FALSE);
    m_imgSpinner.Initialize(713, this, Texture(713));
    m_imgSpinner.SetUniformScale(1.2f);
    m_imgSpinner.SetPos(0.0f, 20.0f, 0.0f, FALSE);
}

BOOL CPanelMediaMain::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                                 HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                 int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    BuildButtonRow();
    BuildButton(&m_btnMode[0], IDC_MODE_NORMAL, 223, 222, 224, 240.0f, 1.0f);
    BuildButton(&m_btnMode[1], IDC_MODE_REPEAT_ONE, 212, 211, 213, 302.0f, 1.0f);
    BuildButton(&m_btnMode[2], IDC_MODE_SHUFFLE, 220, 219, 221, 364.0f, 1.0f);
    for (CButtonGL* held : {&m_btnPrevious, &m_btnNext}) {
        held->SetAutoRepeat(TRUE);
        held->EnableNotifyRelease(TRUE);
    }
    BuildCaption(&m_btnStatus, 0, kStatusX, kStatusY, 360, 24);
    BuildTrackRows();
    BuildCaption(&m_btnWarning[0], 0, 0.0f, 30.0f, 600, 40);
    BuildCaption(&m_btnWarning[1], 0, 0.0f, -20.0f, 600, 26);
    BuildImages();
    BuildProgressRow();
    PlaceVideoLayout();
    SetCaptionText(0, Res(105));
    m_btnCounter.SetCaption(u"0/0");
    m_btnWarning[0].SetCaption(Res(103));
    m_btnWarning[1].SetCaption(Res(104), TRUE);
    // The first texts and layout stay on this screen: the home tile keeps its own until a file plays.
    SetCaptionText(IDC_TITLE, m_strTitle.GetBuffer());
    SetCaptionText(IDC_ARTIST, m_strArtist.GetBuffer());
    SetCaptionText(IDC_ALBUM, m_strAlbum.GetBuffer());
    SetTimeCaption(0, 0);
    SetTimeCaption(1, 0);
    LayOut(TRUE);
    return TRUE;
}

// The picture keeps a margin inside its sleeve.
void CPanelMediaMain::FitCover() {
    CTrackScreen::FitCover(&m_imgCover, m_imgCoverFrame, 0.92f * kSleeveScale);
}

void CPanelMediaMain::PlaceVideoLayout() {
    const float seekY = m_bVideoMode ? kSeekVideoY : kSeekY;
    m_sliderProgress.SetPos(0.0f, seekY, 0.0f, FALSE);
    m_btnTime[0].SetPos(-kTimeX, seekY, 0.0f, FALSE);
    m_btnTime[1].SetPos(kTimeX, seekY, 0.0f, FALSE);
    if (m_bVideoMode)
        m_btnStatus.SetPos(0.0f, kStatusVideoY, 0.0f, FALSE);
    else
        m_btnStatus.SetPos(kStatusX, kStatusY, 0.0f, FALSE);
}

std::vector<CTrackPanelGL::SlidePart> CPanelMediaMain::SlideParts() {
    std::vector<SlidePart> parts = TrackRowSlideParts();
    for (const SlidePart& own :
         {SlidePart{&m_imgUsb, kIconX, kLineY[0]}, SlidePart{&m_imgSd, kIconX, kLineY[0]},
          SlidePart{&m_imgCoverBack, kDiscX, kCoverY}, SlidePart{&m_imgCoverFrame, kSleeveX, kCoverY},
          SlidePart{&m_imgCover, kCoverX, kCoverY}})
        parts.push_back(own);
    return parts;
}

// A slide that runs lets a second next or previous change the file without a second slide.
void CPanelMediaMain::SlideTrack(BOOL bNext) {
    if (!IsCurrentPanel() || m_bSliding)
        return;
    m_bSliding = TRUE;
    m_bSlideNext = bNext;
    SlideAway(SlideParts(), bNext ? kSlideDistance : -kSlideDistance);
}

// In from the other side to their places.
void CPanelMediaMain::ResetSlide() {
    if (!m_bSliding)
        return;
    m_bSliding = FALSE;
    SlideHome(SlideParts(), m_bSlideNext ? -kSlideDistance : kSlideDistance);
}

BOOL CPanelMediaMain::IsEngineCreated() const {
    CGUI_Quillon* owner = m_pTexManager ? m_pTexManager->GetOwner() : nullptr;
    auto* wrapper = owner ? dynamic_cast<CPanelMediaWrapper*>(owner->FindPanel(0x2ffff)) : nullptr;
    return wrapper && wrapper->GetMediaEngine() != nullptr;
}

BOOL CPanelMediaMain::IsReady() {
    if (!CPanelGL::IsReady())
        return FALSE;
    return m_bVideoMode || (m_imgCoverFrame.IsReady() && m_imgLineIcon[2].IsReady());
}

void CPanelMediaMain::RenderBackground() {
    CTrackScreen::DrawBackdrop(m_pTexManager, m_fAlpha);
}

// The audio layout's middle: the picture, the counter line (or the status in its place) and the lines.
void CPanelMediaMain::RenderTrackArea() {
    RenderTrackFrame();
    RenderAll({&m_imgCoverBack, &m_imgCoverFrame, &m_imgCover, &m_imgLine});
    if (ShowsStatusLine())
        RenderAll({&m_btnStatus});
    else
        RenderAll({&m_imgUsb, &m_imgSd, &m_btnCounter});
    RenderTrackRows();
}

void CPanelMediaMain::RenderTransportRow() {
    RenderButtonRow();
    RenderAll({&m_btnMode[0], &m_btnMode[1], &m_btnMode[2]});
    RenderProgressRow();
}

// The video layout's middle is the video window; over the UI only the status, the spinner while a video
// loads and the warning while driving.
void CPanelMediaMain::RenderVideoMessages() {
    if (m_iStatusState == STATUS_LOADING) {
        SetFrameInterval(kVideoFrameMs);
        m_fSpinnerAngle = std::fmod(m_fSpinnerAngle - 5.0f, 360.0f);
        TransformGL tf;
        m_imgSpinner.GetTransform(tf);
        tf.fRotateZ = m_fSpinnerAngle;
        m_imgSpinner.SetTransform(tf);
        RenderAll({&m_imgSpinner});
    } else {
        SetFrameInterval(kStillFrameMs);
        if (m_bDrivingWarning)
            RenderAll({&m_btnWarning[0], &m_btnWarning[1]});
    }
    if (ShowsStatusLine())
        RenderAll({&m_btnStatus});
}

void CPanelMediaMain::Render() {
    if (!BeginRender())
        return;
    const BOOL bVideo = m_bVideoMode && IsEngineCreated();
    RenderBackground();
    if (bVideo) {
        RenderVideoMessages();
    } else {
        SetFrameInterval(kStillFrameMs);
        RenderTrackArea();
    }
    if (!bVideo || !m_bFullScreen || m_bDrivingWarning)
        RenderTransportRow();
    if (!bVideo && m_bShowStatusBar && m_pStatusBar) {
        m_pStatusBar->SetAlpha(m_fAlpha, FALSE);
        m_pStatusBar->Render();
    }
    if (IsAnimationDone())
        CheckEnterRequests();
    EndRender();
}
