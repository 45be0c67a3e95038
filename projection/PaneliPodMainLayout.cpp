// The iPod now-playing screen's own controls on the 800 x 480 grid (centre origin, y up): the cover with
// its frame and reflection, the index row's icon and the repeat/shuffle button; the track slide and the
// drawing.
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "home/StatusBarEx.h"
#include "home/TrackScreen.h"
#include "PaneliPodMain.h"
#include "shell/ResString.h"

namespace {

constexpr float kModeX = 300.0f;
constexpr float kCoverX = -230.0f, kCoverY = 52.0f;
constexpr float kReflectionScale = 0.9f, kFrameScale = 0.8f;
constexpr int kIndexIcon = 266;

const WCHAR* Res(int id) {
    const WCHAR* text = GetResString(id, -1);
    return text ? text : u"";
}

} // namespace

CPaneliPodMain::CPaneliPodMain() : CTrackPanelGL(CPanelFade::ToPanel) {}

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
    m_imgIndexIcon.Initialize(kIndexIcon, this, Texture(kIndexIcon));
    m_imgIndexIcon.SetPos(kIconX, kLineY[0], 0.0f, FALSE);
}

BOOL CPaneliPodMain::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                                HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    BuildButtonRow();
    BuildButton(&m_btnRepeat, IDC_REPEAT, 223, 222, 224, kModeX, 1.0f);
    BuildButton(&m_btnRepeatOne, IDC_REPEAT_ONE, 212, 211, 213, kModeX, 1.0f);
    BuildButton(&m_btnShuffle, IDC_SHUFFLE, 220, 219, 221, kModeX, 1.0f);
    // Held, previous and next rewind and fast-forward until let go.
    for (CButtonGL* held : {&m_btnPrevious, &m_btnNext}) {
        held->EnableLongPress(TRUE);
        held->EnableNotifyRelease(TRUE);
    }
    BuildTrackRows();
    // It takes touches (the position then stays while held); the iPod is not sought from here.
    BuildProgressRow();
    BuildImages();
    m_btnCounter.SetCaption(u"0/0");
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

std::vector<CTrackPanelGL::SlidePart> CPaneliPodMain::SlideParts() {
    std::vector<SlidePart> parts = {{&m_imgReflection, kCoverX, kCoverY},
                                    {&m_imgCoverFrame, kCoverX, kCoverY},
                                    {&m_imgCover, kCoverX, kCoverY},
                                    {&m_imgIndexIcon, kIconX, kLineY[0]}};
    for (const SlidePart& row : TrackRowSlideParts())
        parts.push_back(row);
    return parts;
}

void CPaneliPodMain::SlideTrackInfo(int direction) {
    if (!IsCurrentPanel() || m_bSliding)
        return;
    m_bSliding = TRUE;
    m_slideDirection = direction;
    SlideAway(SlideParts(), direction == 1 ? kSlideDistance : -kSlideDistance);
}

// In from the other side to their places.
void CPaneliPodMain::SlideTrackInfoBack() {
    m_bSliding = FALSE;
    SlideHome(SlideParts(), m_slideDirection == 1 ? -kSlideDistance : kSlideDistance);
}

BOOL CPaneliPodMain::IsReady() {
    return CPanelGL::IsReady() && m_imgCoverFrame.IsReady() && m_imgLineIcon[2].IsReady();
}

float CPaneliPodMain::RepeatAlpha() const {
    return m_mode == kModeOff ? 0.6f * m_fAlpha : m_fAlpha;
}

void CPaneliPodMain::Render() {
    if (!BeginRender())
        return;
    CTrackScreen::DrawBackdrop(m_pTexManager, m_fAlpha);
    RenderTrackFrame();
    if (m_bSliding && IsReady())
        SlideTrackInfoBack();
    m_imgCover.SetVisible(m_bArtworkShown, FALSE);
    RenderAll({&m_imgReflection, &m_imgCoverFrame, &m_imgCover, &m_imgLine, &m_imgIndexIcon, &m_btnCounter});
    RenderTrackRows();
    RenderProgressRow();
    RenderButtonRow();
    RenderAll({&m_btnRepeatOne, &m_btnShuffle});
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
