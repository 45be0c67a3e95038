// What a frame shows and how long the render thread may sleep after it; the fixed GL state.
#include <GLES/gl.h>

#include <algorithm>

#include "GUI_Quillon.h"
#include "home/StatusBarEx.h"
#include "vehicle/AppConfigProxy.h"

namespace {

constexpr DWORD kLogoFrameMs = 10;
constexpr DWORD kAnimatingFrameMs = 20;
constexpr DWORD kNotOnFrameMs = 1000;
constexpr DWORD kReverseFrameMs = 500;
constexpr DWORD kNoPanelFrameMs = 500;
constexpr DWORD kStatusBarFrameMs = 40;
// A slow frame must not pile up requests behind it.
constexpr DWORD kCostMarginMs = 5;
constexpr DWORD kFrameLogGapMs = 1000;
constexpr DWORD kLogoStyle0Ms = 2000;
constexpr DWORD kLogoStyle1Ms = 1350;
constexpr DWORD kPowerOn = 1;

// The frame log: at most one line a second, counted from the first frame.
DWORD s_dwFrameLogTick = 0;
BOOL s_bFrameLogStarted = FALSE;

} // namespace

// The frame time of the frame just drawn, before the logo and the cost have their say.
static DWORD ChooseFrameTime(const CGUI_Quillon::FrameTiming& t) {
    DWORD dwFrame;
    if (t.idPowerState == kPowerOn || t.bIdleScreen)
        dwFrame = t.bAnimating ? kAnimatingFrameMs : t.dwPanelInterval;
    else
        dwFrame = t.bAnimating ? kAnimatingFrameMs : kNotOnFrameMs;
    if (dwFrame > kStatusBarFrameMs && t.bStatusBarBusy)
        dwFrame = kStatusBarFrameMs;
    return dwFrame;
}

DWORD CGUI_Quillon::ChooseFrameTimeout(const FrameTiming& t) {
    if (t.bReverse)
        return kReverseFrameMs;
    if (t.bLogoShowing)
        return kLogoFrameMs;
    return std::max(ChooseFrameTime(t), t.dwCost + kCostMarginMs);
}

void CGUI_Quillon::RenderFrame() {
    if (m_bShutdownPrepared)
        return;
    BeginFrame();
    if (RenderMacEntry())
        return;
    if (!m_pCurPanel) {
        // Before the first page there is nothing to draw; the window shows the cleared screen rather
        // than whatever its surface held.
        glClear(GL_COLOR_BUFFER_BIT);
        if (m_bSwapEnabled)
            SwapBuffers();
        SetFrameTimeout(kNoPanelFrameMs);
        return;
    }
    if (!s_bFrameLogStarted) {
        s_bFrameLogStarted = TRUE;
        s_dwFrameLogTick = GetTickCount();
    }
    DWORD dwStart = GetTickCount();
    glClear(GL_COLOR_BUFFER_BIT);
    FrameTiming timing;
    if (m_bOnReverseMode) {
        // The camera picture is the video overlay's; the GL screen stays empty.
        if (m_bSwapEnabled)
            SwapBuffers();
        timing.bReverse = 1;
        m_bFrameAfterReverseDue = 1;
        SetFrameTimeout(static_cast<int>(ChooseFrameTimeout(timing)));
        return;
    }
    if (m_bLogoShowing)
        RenderLogo();
    else
        RenderScene();
    m_bLastFrameAnimating = (!m_pCurPanel->IsReady() || m_bLogoShowing) && m_bSwapEnabled;
    timing.idPowerState = m_idPowerState;
    timing.bIdleScreen = m_pAppConfig && m_pAppConfig->GetData().dwIdleScreen != 0;
    timing.bAnimating = m_bLastFrameAnimating;
    timing.bLogoShowing = m_bLogoShowing;
    timing.bStatusBarBusy = m_pStatusBar && m_pCurPanel->IsShowStatusBar() && !m_pStatusBar->IsReady();
    timing.dwPanelInterval = m_pCurPanel->GetFrameInterval();
    if (m_bSwapEnabled)
        SwapBuffers();
    if (m_bFrameAfterReverseDue) {
        m_bFrameAfterReverseDue = 0;
        NKDbgPrintfW(u"MSG:[CGUI_Quillon::RenderFrame]: first GUI frame after reverse\r\n");
    }
    DWORD dwNow = GetTickCount();
    m_dwLastFrameCost = dwNow - dwStart;
    timing.dwCost = m_dwLastFrameCost;
    if (dwNow - s_dwFrameLogTick > kFrameLogGapMs && timing.bAnimating) {
        NKDbgPrintfW(u"## ft:%d,cost:%d,bAnimat:%d,dwFrameTime:%d\r\n", static_cast<int>(m_dwFrameTimeout),
                     static_cast<int>(m_dwLastFrameCost), timing.bAnimating,
                     static_cast<int>(ChooseFrameTime(timing)));
        s_dwFrameLogTick = dwNow;
    }
    SetFrameTimeout(static_cast<int>(ChooseFrameTimeout(timing)));
}

// With InitGLState's projection one unit is one screen pixel on the plane at z = −2 × width.
void CGUI_Quillon::LoadPanelPlane() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -2.0f * static_cast<float>(GetSystemMetrics(SM_CXSCREEN)));
}

void CGUI_Quillon::RenderScene() {
    if (!m_pCurPanel)
        return;
    LoadPanelPlane();
    m_pCurPanel->Render();
}

void CGUI_Quillon::ActivateRenderLogo(int) {
    if (m_bLogoShowing)
        return;
    m_idLogoShowStyle = m_bManualPowerOn ? 0 : 1;
    NKDbgPrintfW(u"CGUI_Quillon::ActivateRenderLogo: #@# m_idLogoShowStyle:%d\r\n",
                 static_cast<int>(m_idLogoShowStyle));
    m_bLogoShowing = 1;
    m_fLogoAlpha = m_fLogoAlpha2 = 1.0f;
    m_dwLogoStartTick = GetTickCount();
    SetFrameTimeout(static_cast<int>(kLogoFrameMs));
}

// The frame that passes the time limit still shows the logo; a logo without a picture (no file)
// ends at once. The alphas are not animated.
void CGUI_Quillon::RenderLogo() {
    const BOOL bFirstStyle = m_idLogoShowStyle == 0;
    CImageGL& image = bFirstStyle ? m_imgLogo : m_imgLogo2;
    if (!image.HasTexture()) {
        m_bLogoShowing = 0;
        return;
    }
    if (GetTickCount() - m_dwLogoStartTick > (bFirstStyle ? kLogoStyle0Ms : kLogoStyle1Ms))
        m_bLogoShowing = 0;
    LoadPanelPlane();
    image.SetAlpha(bFirstStyle ? m_fLogoAlpha : m_fLogoAlpha2, FALSE);
    image.Render();
}

BOOL CGUI_Quillon::InitGLState() {
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glDisable(GL_DEPTH_TEST);
    glClearDepthf(1.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustumf(static_cast<float>(-w / 4), static_cast<float>(w / 4), static_cast<float>(-h / 4),
               static_cast<float>(h / 4), static_cast<float>(w), 16000.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, w, h);
    const GLfloat position[] = {0, 0, 0, 1}, direction[] = {0, 0, -1};
    const GLfloat ambient[] = {1, 1, 1, 1}, diffuse[] = {0, 1, 0, 1}, specular[] = {1, 1, 1, 1};
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, direction);
    glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 20.0f);
    glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 10.0f);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    return 1;
}

void CGUI_Quillon::SetStateForTest(const RenderTestState& s) {
    m_idPowerState = s.idPowerState;
    m_bOnReverseMode = s.bOnReverseMode;
    m_bBacklightOff = s.bBacklightOff;
    m_bOnHWMute = s.bOnHWMute;
    m_bManualMute = s.bManualMute;
    m_bFadeIdle = s.bFadeIdle;
    m_bPhoneCallActive = s.bPhoneCallActive;
    m_bSpeechOn = s.bSpeechOn;
    m_bSRActive = s.bSRActive;
    m_bManualPowerOn = s.bManualPowerOn;
}
