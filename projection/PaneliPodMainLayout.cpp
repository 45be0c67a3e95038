// The iPod now-playing screen's controls on the 800 x 480 grid (centre origin, y up), the track slide
// and the drawing.
#include "gui/DrawGL.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "home/StatusBarEx.h"
#include "home/TrackScreen.h"
#include "PaneliPodMain.h"
#include "shell/ResString.h"

namespace {

constexpr float kRowY = -192.0f;  // the transport and mode buttons
constexpr float kSeekY = -100.0f; // progress bar and times
constexpr float kTimeX = 300.0f;
constexpr float kTextX = 240.0f;
constexpr float kIconX = 65.0f;
constexpr float kLineY[4] = {127.0f, 77.0f, 27.0f, -23.0f}; // index, title, artist, album
constexpr float kCoverX = -230.0f, kCoverY = 52.0f;
constexpr float kReflectionScale = 0.9f, kFrameScale = 0.8f;
constexpr float kSlideDistance = 1000.0f;
constexpr int kRowIcons[4] = {266, 206, 207, 214};
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

const WCHAR* Res(int id) {
    const WCHAR* text = GetResString(id, -1);
    return text ? text : u"";
}

struct Place {
    float x, y;
};

// At rest, in the order of SlideObjects.
const Place kSlideHomes[] = {{kCoverX, kCoverY},  {kCoverX, kCoverY},  {kCoverX, kCoverY},
                             {kIconX, kLineY[0]}, {kIconX, kLineY[1]}, {kIconX, kLineY[2]},
                             {kIconX, kLineY[3]}, {kTextX, kLineY[0]}, {kTextX, kLineY[1]},
                             {kTextX, kLineY[2]}, {kTextX, kLineY[3]}};

} // namespace

CTextureGL* CPaneliPodMain::Texture(int id) const {
    return CTexManagerGL::TextureOf(m_pTexManager, id);
}

void CPaneliPodMain::BuildButton(CButtonGL* pButton, int idControl, int idUp, int idDown, int idSelected,
                                 float x, float scale) {
    pButton->Initialize(idControl, this, Texture(idUp), nullptr, Texture(idDown), nullptr,
                        idSelected ? Texture(idSelected) : Texture(idDown));
    pButton->SetUniformScale(scale);
    pButton->SetPos(x, kRowY, 0.0f, FALSE);
    pButton->SetNotify(CPanelFade::ToPanel, this);
}

void CPaneliPodMain::BuildCaption(CButtonGL* pCaption, int idControl, float x, float y, int w, int size) {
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

void CPaneliPodMain::BuildImages() {
    m_imgReflection.Initialize(201, this, Texture(201));
    m_imgReflection.SetUniformScale(kReflectionScale);
    m_imgCoverFrame.Initialize(200, this, Texture(200));
    m_imgCoverFrame.SetUniformScale(kFrameScale);
    // The cover follows the size of what the controller loads into the texture.
    m_imgCover.Initialize(3, this, Texture(3), nullptr, TRUE);
    for (CImageGL* cover : {&m_imgReflection, &m_imgCoverFrame, &m_imgCover})
        cover->SetPos(kCoverX, kCoverY, 0.0f, FALSE);
    m_imgCover.SetVisible(FALSE, FALSE);
    FitCover();
    for (int i = 0; i < 4; ++i) {
        m_imgRowIcon[i].Initialize(kRowIcons[i], this, Texture(kRowIcons[i]));
        m_imgRowIcon[i].SetPos(kIconX, kLineY[i], 0.0f, FALSE);
    }
    // The line under the index row, from the icons to the frame's edge.
    m_imgLine.Initialize(460, this, Texture(460));
    m_imgLine.SetPos(170.0f, kLineY[0] - 25.0f, 0.0f, FALSE);
}

BOOL CPaneliPodMain::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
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
    BuildButton(&m_btnRepeat, IDC_REPEAT, 223, 222, 224, 300.0f, 1.0f);
    BuildButton(&m_btnRepeatOne, IDC_REPEAT_ONE, 212, 211, 213, 300.0f, 1.0f);
    BuildButton(&m_btnShuffle, IDC_SHUFFLE, 220, 219, 221, 300.0f, 1.0f);
    // Held, previous and next rewind and fast-forward until let go.
    for (CButtonGL* held : {&m_btnPrevious, &m_btnNext}) {
        held->EnableLongPress(TRUE);
        held->EnableNotifyRelease(TRUE);
    }
    m_btnPause.SetVisible(FALSE, FALSE);
    BuildCaption(&m_btnIndex, IDC_INDEX, kTextX, kLineY[0], 300, 24);
    BuildCaption(&m_btnTitle, IDC_TITLE, kTextX, kLineY[1], 300, 28);
    BuildCaption(&m_btnArtist, IDC_ARTIST, kTextX, kLineY[2], 300, 24);
    BuildCaption(&m_btnAlbum, IDC_ALBUM, kTextX, kLineY[3], 300, 24);
    BuildCaption(&m_btnTime[0], 0, -kTimeX, kSeekY, 84, 18);
    BuildCaption(&m_btnTime[1], 0, kTimeX, kSeekY, 84, 18);
    SliderParams progress = {203, 210, 202, 0, 0, 511, 16, 0, 0, 0, 0, 0, 0};
    m_sliderProgress.Initialize(IDC_PROGRESS, this, &progress, pTexManager);
    m_sliderProgress.SetRange(0, kProgressMax);
    m_sliderProgress.SetValue(0, FALSE);
    m_sliderProgress.SetPos(0.0f, kSeekY, 0.0f, FALSE);
    // It takes touches (the position then stays while held); the iPod is not sought from here.
    m_sliderProgress.SetNotify(CPanelFade::ToPanel, this);
    BuildImages();
    m_btnIndex.SetCaption(u"0/0");
    SetLine(IDC_TITLE, Res(111));
    SetLine(IDC_ARTIST, Res(107));
    SetLine(IDC_ALBUM, Res(106));
    SetTimeCaption(0, 0);
    SetTimeCaption(1, 0);
    SetModeIndicator(kModeOff);
    return TRUE;
}

// The picture keeps a margin inside its frame.
void CPaneliPodMain::FitCover() {
    m_imgCover.SetUniformScale(1.0f);
    CTrackScreen::FitCover(&m_imgCover, m_imgCoverFrame, 0.92f * kFrameScale);
}

std::vector<CObjectGL*> CPaneliPodMain::SlideObjects() {
    return {&m_imgReflection, &m_imgCoverFrame, &m_imgCover,      &m_imgRowIcon[0],
            &m_imgRowIcon[1], &m_imgRowIcon[2], &m_imgRowIcon[3], &m_btnIndex,
            &m_btnTitle,      &m_btnArtist,     &m_btnAlbum};
}

void CPaneliPodMain::SlideTrackInfo(int direction) {
    if (!IsCurrentPanel() || m_bSliding)
        return;
    m_bSliding = TRUE;
    m_slideDirection = direction;
    const float dx = direction == 1 ? kSlideDistance : -kSlideDistance;
    std::vector<CObjectGL*> objects = SlideObjects();
    for (size_t i = 0; i < objects.size(); ++i)
        objects[i]->SetPos(kSlideHomes[i].x + dx, kSlideHomes[i].y, 0.0f, TRUE);
}

// In from the other side to their places.
void CPaneliPodMain::SlideTrackInfoBack() {
    m_bSliding = FALSE;
    const float from = m_slideDirection == 1 ? -kSlideDistance : kSlideDistance;
    std::vector<CObjectGL*> objects = SlideObjects();
    for (size_t i = 0; i < objects.size(); ++i) {
        objects[i]->SetPos(kSlideHomes[i].x + from, kSlideHomes[i].y, 0.0f, FALSE);
        objects[i]->SetPos(kSlideHomes[i].x, kSlideHomes[i].y, 0.0f, TRUE);
    }
}

BOOL CPaneliPodMain::IsReady() {
    return CPanelGL::IsReady() && m_imgCoverFrame.IsReady() && m_imgRowIcon[3].IsReady();
}

void CPaneliPodMain::RenderAll(const std::vector<CObjectGL*>& objects) {
    for (CObjectGL* o : objects) {
        o->SetAlpha(m_fAlpha, FALSE);
        o->Render();
    }
}

float CPaneliPodMain::RepeatAlpha() const {
    return m_mode == kModeOff ? 0.6f * m_fAlpha : m_fAlpha;
}

void CPaneliPodMain::Render() {
    if (!m_pFrameTexture)
        m_pFrameTexture = Texture(229);
    if (!BeginRender())
        return;
    CTrackScreen::DrawBackdrop(m_pTexManager, m_fAlpha);
    const float frame[4] = {1.0f, 1.0f, 1.0f, m_fAlpha};
    DrawNinePatchTexture(m_pFrameTexture, 0.0f, 30.0f, 784.0f, 316.0f, 12.0f, frame, TRUE, GL_MODULATE, TRUE);
    DrawNinePatchTexture(m_pFrameTexture, 0.0f, kRowY, 800.0f, 96.0f, 12.0f, frame, TRUE, GL_MODULATE, TRUE);
    if (m_bSliding && IsReady())
        SlideTrackInfoBack();
    m_imgCover.SetVisible(m_bArtworkShown, FALSE);
    RenderAll({&m_imgReflection, &m_imgCoverFrame, &m_imgCover,      &m_imgLine,    &m_imgRowIcon[0],
               &m_imgRowIcon[1], &m_imgRowIcon[2], &m_imgRowIcon[3], &m_btnIndex,   &m_btnTitle,
               &m_btnArtist,     &m_btnAlbum,      &m_btnTime[0],    &m_btnTime[1], &m_sliderProgress,
               &m_btnHome,       &m_btnLibrary,    &m_btnPrevious,   &m_btnPlay,    &m_btnPause,
               &m_btnNext,       &m_btnRepeatOne,  &m_btnShuffle});
    m_btnRepeat.SetAlpha(RepeatAlpha(), FALSE);
    m_btnRepeat.Render();
    if (IsAnimationDone())
        CheckEnterRequest();
    if (m_bShowStatusBar && m_pStatusBar) {
        m_pStatusBar->SetAlpha(m_fAlpha, FALSE);
        m_pStatusBar->Render();
    }
    EndRender();
}
