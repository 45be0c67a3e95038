// The now-playing screen's controls on the 800 x 480 grid (centre origin, y up), its two layouts
// (audio, and video around the controller's window), the track slide and the drawing.
#include <algorithm>
#include <cmath>

#include "base/AppConfig.h"
#include "gui/DrawGL.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "home/StatusBarEx.h"
#include "home/TrackScreen.h"
#include "PanelMediaMain.h"
#include "PanelMediaWrapper.h"
#include "shell/GUI_Quillon.h"
#include "shell/ResString.h"

namespace {

constexpr float kRowY = -192.0f;       // the transport and mode buttons
constexpr float kSeekY = -100.0f;      // seek bar and times, audio layout
constexpr float kSeekVideoY = -120.0f; // video layout: under the video window
constexpr float kTimeX = 300.0f;       // 9 px out: "599:59" beside the bar, "00:00" clear of the thumb at 0
constexpr float kStatusX = 150.0f, kStatusY = 127.0f;
constexpr float kStatusVideoY = 160.0f;
constexpr float kTextX = 240.0f;
constexpr float kIconX = 65.0f;
constexpr float kLineY[4] = {127.0f, 77.0f, 27.0f, -23.0f}; // counter, title, artist, album
constexpr float kCoverX = -216.0f, kCoverY = 54.0f;
constexpr float kSleeveX = -211.0f, kSleeveScale = 0.807f;
constexpr float kDiscX = -132.0f, kDiscScale = 0.783f;
constexpr float kSlideDistance = 1000.0f;
constexpr int kVideoFrameMs = 50;
constexpr int kStillFrameMs = 500;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

const WCHAR* Res(int id) {
    const WCHAR* text = GetResString(id, -1);
    return text ? text : u"";
}

struct Place {
    float x, y;
};

} // namespace

CTextureGL* CPanelMediaMain::Texture(int id) const {
    return CTexManagerGL::TextureOf(m_pTexManager, id);
}

void CPanelMediaMain::BuildButton(CButtonGL* pButton, int idControl, int idUp, int idDown, int idSelected,
                                  float x, float scale) {
    pButton->Initialize(idControl, this, Texture(idUp), nullptr, Texture(idDown), nullptr,
                        idSelected ? Texture(idSelected) : Texture(idDown));
    pButton->SetUniformScale(scale);
    pButton->SetPos(x, kRowY, 0.0f, FALSE);
    pButton->SetNotify(CPanelFade::ToPanel, this);
}

void CPanelMediaMain::BuildCaption(CButtonGL* pCaption, int idControl, float x, float y, int w, int size) {
    pCaption->Initialize(idControl, this, nullptr);
    pCaption->SetTextObject(m_pText);
    pCaption->ShowBackground(FALSE);
    pCaption->SetCaptionColor(kWhite, kWhite);
    pCaption->SetCaptionAlign(5);
    pCaption->SetCaptionSize(size, size);
    pCaption->SetSizeWH(w, 40, FALSE);
    // Text only: without a notify it takes no touches.
    pCaption->SetPos(x, y, 0.0f, FALSE);
}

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
    const int icons[3] = {206, 207, 214};
    for (int i = 0; i < 3; ++i) {
        m_imgLineIcon[i].Initialize(icons[i], this, Texture(icons[i]));
        m_imgLineIcon[i].SetPos(kIconX, kLineY[i + 1], 0.0f, FALSE);
    }
    // The line under the counter, from the record's right to the frame's edge.
    m_imgLine.Initialize(460, this, Texture(460));
    m_imgLine.SetPos(170.0f, kLineY[0] - 25.0f, 0.0f, FALSE);
    m_imgSpinner.Initialize(713, this, Texture(713));
    m_imgSpinner.SetUniformScale(1.2f);
    m_imgSpinner.SetPos(0.0f, 20.0f, 0.0f, FALSE);
}

void CPanelMediaMain::BuildSeekRow() {
    SliderParams seek = {203, 210, 202, 0, 0, 511, 16, 0, 0, 0, 0, 0, 0};
    m_sliderSeek.Initialize(IDC_SEEK, this, &seek, m_pTexManager);
    m_sliderSeek.SetRange(0, kSeekMax);
    m_sliderSeek.SetValue(0, FALSE);
    m_sliderSeek.SetNotify(CPanelFade::ToPanel, this);
    BuildCaption(&m_btnTime[0], 0, -kTimeX, kSeekY, 84, 18);
    BuildCaption(&m_btnTime[1], 0, kTimeX, kSeekY, 84, 18);
    PlaceVideoLayout();
}

BOOL CPanelMediaMain::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                                 HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                 int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    BuildButton(&m_btnHome, IDC_HOME, 204, 205, 0, -335.0f, 0.65f);
    BuildButton(&m_btnLibrary, IDC_LIBRARY, 215, 216, 0, -255.0f, 0.65f);
    BuildButton(&m_btnPrevious, IDC_PREVIOUS, 217, 218, 0, -104.0f, 0.85f);
    BuildButton(&m_btnPlay, IDC_PLAY, 208, 209, 0, 0.0f, 0.85f);
    BuildButton(&m_btnPause, IDC_PAUSE, 227, 228, 0, 0.0f, 0.85f);
    BuildButton(&m_btnNext, IDC_NEXT, 225, 226, 0, 104.0f, 0.85f);
    BuildButton(&m_btnMode[0], IDC_MODE_NORMAL, 223, 222, 224, 240.0f, 1.0f);
    BuildButton(&m_btnMode[1], IDC_MODE_REPEAT_ONE, 212, 211, 213, 302.0f, 1.0f);
    BuildButton(&m_btnMode[2], IDC_MODE_SHUFFLE, 220, 219, 221, 364.0f, 1.0f);
    for (CButtonGL* held : {&m_btnPrevious, &m_btnNext}) {
        held->SetAutoRepeat(TRUE);
        held->EnableNotifyRelease(TRUE);
    }
    m_btnPause.SetVisible(FALSE, FALSE);
    BuildCaption(&m_btnStatus, 0, kStatusX, kStatusY, 360, 24);
    BuildCaption(&m_btnCounter, IDC_COUNTER, kTextX, kLineY[0], 300, 24);
    BuildCaption(&m_btnTitle, IDC_TITLE, kTextX, kLineY[1], 300, 28);
    BuildCaption(&m_btnArtist, IDC_ARTIST, kTextX, kLineY[2], 300, 24);
    BuildCaption(&m_btnAlbum, IDC_ALBUM, kTextX, kLineY[3], 300, 24);
    BuildCaption(&m_btnWarning[0], 0, 0.0f, 30.0f, 600, 40);
    BuildCaption(&m_btnWarning[1], 0, 0.0f, -20.0f, 600, 26);
    BuildImages();
    BuildSeekRow();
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
    m_sliderSeek.SetPos(0.0f, seekY, 0.0f, FALSE);
    m_btnTime[0].SetPos(-kTimeX, seekY, 0.0f, FALSE);
    m_btnTime[1].SetPos(kTimeX, seekY, 0.0f, FALSE);
    if (m_bVideoMode)
        m_btnStatus.SetPos(0.0f, kStatusVideoY, 0.0f, FALSE);
    else
        m_btnStatus.SetPos(kStatusX, kStatusY, 0.0f, FALSE);
}

std::vector<CObjectGL*> CPanelMediaMain::SlideObjects() {
    return {&m_btnCounter,     &m_btnTitle,     &m_btnArtist,      &m_btnAlbum,
            &m_imgUsb,         &m_imgSd,        &m_imgLineIcon[0], &m_imgLineIcon[1],
            &m_imgLineIcon[2], &m_imgCoverBack, &m_imgCoverFrame,  &m_imgCover};
}

namespace {

// At rest, in the order of SlideObjects.
const Place kSlideHomes[] = {{kTextX, kLineY[0]}, {kTextX, kLineY[1]}, {kTextX, kLineY[2]},
                             {kTextX, kLineY[3]}, {kIconX, kLineY[0]}, {kIconX, kLineY[0]},
                             {kIconX, kLineY[1]}, {kIconX, kLineY[2]}, {kIconX, kLineY[3]},
                             {kDiscX, kCoverY},   {kSleeveX, kCoverY}, {kCoverX, kCoverY}};

} // namespace

// A slide that runs lets a second next or previous change the file without a second slide.
void CPanelMediaMain::SlideTrack(BOOL bNext) {
    if (!IsCurrentPanel() || m_bSliding)
        return;
    m_bSliding = TRUE;
    m_bSlideNext = bNext;
    const float dx = bNext ? kSlideDistance : -kSlideDistance;
    std::vector<CObjectGL*> objects = SlideObjects();
    for (size_t i = 0; i < objects.size(); ++i)
        objects[i]->SetPos(kSlideHomes[i].x + dx, kSlideHomes[i].y, 0.0f, TRUE);
}

// In from the other side to their places.
void CPanelMediaMain::ResetSlide() {
    if (!m_bSliding)
        return;
    m_bSliding = FALSE;
    const float from = m_bSlideNext ? -kSlideDistance : kSlideDistance;
    std::vector<CObjectGL*> objects = SlideObjects();
    for (size_t i = 0; i < objects.size(); ++i) {
        objects[i]->SetPos(kSlideHomes[i].x + from, kSlideHomes[i].y, 0.0f, FALSE);
        objects[i]->SetPos(kSlideHomes[i].x, kSlideHomes[i].y, 0.0f, TRUE);
    }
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

void CPanelMediaMain::RenderAll(const std::vector<CObjectGL*>& objects) {
    for (CObjectGL* o : objects) {
        o->SetAlpha(m_fAlpha, FALSE);
        o->Render();
    }
}

void CPanelMediaMain::RenderBackground() {
    CTrackScreen::DrawBackdrop(m_pTexManager, m_fAlpha);
}

// The audio layout's middle: the picture, the counter line (or the status in its place) and the lines.
void CPanelMediaMain::RenderTrackArea() {
    const float frame[4] = {1.0f, 1.0f, 1.0f, m_fAlpha};
    DrawNinePatchTexture(Texture(229), 0.0f, 30.0f, 784.0f, 316.0f, 12.0f, frame, TRUE, GL_MODULATE, TRUE);
    RenderAll({&m_imgCoverBack, &m_imgCoverFrame, &m_imgCover, &m_imgLine});
    if (ShowsStatusLine())
        RenderAll({&m_btnStatus});
    else
        RenderAll({&m_imgUsb, &m_imgSd, &m_btnCounter});
    RenderAll(
        {&m_imgLineIcon[0], &m_imgLineIcon[1], &m_imgLineIcon[2], &m_btnTitle, &m_btnArtist, &m_btnAlbum});
}

void CPanelMediaMain::RenderTransportRow() {
    const float bar[4] = {1.0f, 1.0f, 1.0f, m_fAlpha};
    DrawNinePatchTexture(Texture(229), 0.0f, kRowY, 800.0f, 96.0f, 12.0f, bar, TRUE, GL_MODULATE, TRUE);
    RenderAll({&m_btnHome, &m_btnLibrary, &m_btnPrevious, &m_btnPlay, &m_btnPause, &m_btnNext, &m_btnMode[0],
               &m_btnMode[1], &m_btnMode[2], &m_sliderSeek, &m_btnTime[0], &m_btnTime[1]});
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
