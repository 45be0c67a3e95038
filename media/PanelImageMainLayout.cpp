// The viewer's overlay on the 800 x 480 grid (centre origin, y up, scaled): the information bar at the
// top, the bottom bar with its six buttons and the zoom slider above the slider's switch; the drawing.
#include "base/ScreenMetrics.h"
#include "gui/TexManagerGL.h"
#include "gui/TextureGL.h"
#include "home/PanelFade.h"
#include "PanelImageMain.h"
#include "shell/WinMain.h"

namespace {

constexpr int kTopBarTexture = 56;
constexpr int kBottomBarTexture = 55;
constexpr int kButtonTexture = 522;
constexpr int kButtonPressedTexture = 521;
// Icons: zoom slider switch, previous, play, pause, back, next, rotate.
constexpr int kIconTextures[7] = {3801, 3802, 3803, 3804, 3805, 3806, 3807};
constexpr int kSliderTrackTexture = 3809;
constexpr int kSliderThumbTexture = 3810;
// Bar positions are centres on the grid: 198 + 84 / 2 = 240 is the top edge, and -190 - 100 / 2 =
// -240 the bottom one. The touch code has the same borders as its own constants, 84 and 380
// counted from the top, so a change here needs one there.
constexpr float kTopBarY = 198.0f;
constexpr int kTopBarHeight = 84;
constexpr float kBottomBarY = -190.0f;
constexpr int kBottomBarHeight = 100;
// Six centres 128 apart, symmetrical about 0, in the order of the buttons array in BuildOverlay;
// the zoom slider stands above the first.
constexpr float kButtonX[6] = {-320.0f, -192.0f, -64.0f, 64.0f, 192.0f, 320.0f};
constexpr float kSliderY = -20.0f;
constexpr AnimationId kEnterAnimation = 20;
constexpr AnimationId kQuitAnimation = 26;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

float X(float x) {
    return x * static_cast<float>(ScreenScaleX);
}

float Y(float y) {
    return y * static_cast<float>(ScreenScaleY);
}

} // namespace

CTextureGL* CPanelImageMain::Texture(int id) const {
    return CTexManagerGL::TextureOf(m_pTexManager, id);
}

// The base call comes first because BuildOverlay needs the texture manager and text object handed
// to it.
BOOL CPanelImageMain::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                                 HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                 int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    // A static function has no object of its own, so the class keeps its viewer here; a second
    // viewer initialised later would replace the first.
    s_pViewer = this;
    SetEnterAnimation(kEnterAnimation);
    SetQuitAnimation(kQuitAnimation);
    BuildOverlay();
    return TRUE;
}

// Stretches the bar to the full screen width and the scaled grid height, whatever the size of its
// texture: with a vertical factor of 1.0, a texture 42 high gets the scale 2.0 for a bar of 84.
void CPanelImageMain::BuildBar(CImageGL& bar, int idTexture, float y, int height) {
    bar.Initialize(idTexture, nullptr, Texture(idTexture));
    SIZE size = {};
    if (bar.GetTexture())
        bar.GetTexture()->GetSize(&size);
    // Without a texture the size stays 0 and the scale is left alone, which also avoids a division
    // by zero.
    if (size.cx > 0 && size.cy > 0)
        bar.SetScale(static_cast<float>(ScreenWidth) / static_cast<float>(size.cx),
                     Y(static_cast<float>(height)) / static_cast<float>(size.cy), 1.0f, FALSE);
    bar.SetPos(0.0f, Y(y), 0.0f, FALSE);
}

void CPanelImageMain::BuildCaption(CButtonGL& caption, float y, int size) {
    caption.Initialize(0, this, nullptr);
    caption.SetTextObject(m_pText);
    caption.ShowBackground(FALSE);
    caption.SetCaptionColor(kWhite, kWhite);
    caption.SetCaptionAlign(5);
    caption.SetCaptionSize(size, size);
    caption.SetSizeWH(static_cast<int>(X(760.0f)), 36, FALSE);
    caption.SetPos(0.0f, Y(y), 0.0f, FALSE);
}

void CPanelImageMain::BuildButton(CButtonGL& button, int id, CImageGL& icon, float x) {
    button.Initialize(id, this, Texture(kButtonTexture), nullptr, Texture(kButtonPressedTexture));
    button.SetIcon(&icon, &icon);
    button.SetPos(X(x), Y(kBottomBarY), 0.0f, FALSE);
    button.SetNotify(CPanelFade::ToPanel, this);
}

void CPanelImageMain::BuildOverlay() {
    BuildBar(m_imgTopBar, kTopBarTexture, kTopBarY, kTopBarHeight);
    BuildBar(m_imgBottomBar, kBottomBarTexture, kBottomBarY, kBottomBarHeight);
    BuildCaption(m_btnInfo, kTopBarY + 16.0f, 26);
    BuildCaption(m_btnSize, kTopBarY - 20.0f, 20);
    // The icons are initialised before BuildButton hands them to the buttons by address.
    for (int i = 0; i < 7; ++i)
        m_imgIcons[i].Initialize(kIconTextures[i], nullptr, Texture(kIconTextures[i]));
    CButtonGL* buttons[6] = {&m_btnZoomSwitch, &m_btnPrev, &m_btnPlay, &m_btnBack, &m_btnNext, &m_btnRotate};
    const int ids[6] = {IDC_ZOOM_SWITCH, IDC_PREV, IDC_PLAY, IDC_BACK, IDC_NEXT, IDC_ROTATE};
    // Index 3, the pause icon, is left out: the play button starts with the play icon, so from
    // there on icon and button numbers differ by one.
    const int icons[6] = {0, 1, 2, 4, 5, 6};
    for (int i = 0; i < 6; ++i)
        BuildButton(*buttons[i], ids[i], m_imgIcons[icons[i]], kButtonX[i]);
    SliderParams params = {kSliderTrackTexture, 0, kSliderThumbTexture, 0, 0, 16, 200, 0, 0, 0, 0, 2, 0};
    m_sliderZoom.Initialize(IDC_ZOOM_SLIDER, this, &params, m_pTexManager);
    // One step is a tenth of zoom above the fit: 0 stands for 1.0 and 20 for 3.0, so a pinch to
    // 2.5 sets 15.
    m_sliderZoom.SetRange(0, 20);
    m_sliderZoom.SetValue(0, FALSE);
    m_sliderZoom.SetNotifyOnMove(TRUE);
    m_sliderZoom.SetNotify(CPanelFade::ToPanel, this);
    m_sliderZoom.SetPos(X(kButtonX[0]), Y(kSliderY), 0.0f, FALSE);
    m_sliderZoom.SetVisible(FALSE, FALSE);
}

void CPanelImageMain::Render() {
    if (!BeginRender())
        return;
    // Drawn before the overlay so that the bars and buttons lie on top.
    if (m_bPictureReady && m_pPicture)
        m_pPicture->Render();
    // The unsigned difference survives the wrap of the tick count: from 0xFFFFF000 to 0x500 it is
    // 5376, which hides the overlay. Without a ready picture the overlay stays.
    if (m_bOverlayShown && m_bPictureReady && GetTickCount() - m_dwOverlayTick > kOverlayHideMs)
        ShowOverlay(FALSE);
    CControlGL* overlay[] = {&m_imgTopBar, &m_imgBottomBar, &m_btnInfo, &m_btnSize, &m_btnZoomSwitch,
                             &m_btnPrev,   &m_btnPlay,      &m_btnBack, &m_btnNext, &m_btnRotate};
    for (CControlGL* control : overlay) {
        control->SetVisible(m_bOverlayShown, FALSE);
        if (m_bOverlayShown)
            control->Render();
    }
    // The slider keeps its own flag while the overlay is hidden, so it comes back with the overlay
    // if it was open before.
    const BOOL bSlider = m_bOverlayShown && m_bZoomSliderShown;
    m_sliderZoom.SetVisible(bSlider, FALSE);
    if (bSlider)
        m_sliderZoom.Render();
    EndRender();
}

void CPanelImageMain::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::EnterFadeIn(this, iParam, idAnimation, pZoomTarget);
    // Restarts the five seconds; with an old tick a shown overlay could vanish in the first frame.
    m_dwOverlayTick = GetTickCount();
}

void CPanelImageMain::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::QuitFadeOut(this, iParam, idAnimation, pZoomTarget);
    // The timer belongs to the UI window, not to this panel, and would go on firing after the
    // panel has left.
    KillTimer(g_hUIWnd, TIMER_SLIDE_SHOW);
}
