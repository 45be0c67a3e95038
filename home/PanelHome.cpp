/*
 * Draws the home page in layers and passes nearly everything else on to the widget container.
 * Initialize sets up the base panel, loads the wallpaper named in the configuration and then
 * builds the container. Touches, phone state, source changes and widget operations go to the
 * container, and the page counts as ready or settled only when the container is too.
 */
#include "PanelHome.h"

#include <algorithm>

#include "base/AppConfig.h"
#include "gui/TexManagerGL.h"
#include "gui/TextureGL.h"
#include "home/StatusBarEx.h"
#include "PanelFade.h"
#include "shell/PageRequests.h"
#include "Widget.h"

namespace {

const WCHAR kDefaultWallpaper[] = u"\\ResidentFlash\\VelmoraUI\\background\\IMAGES\\VELMORA.jpg";

// A null path counts as missing. The search also matches a folder of that name, so TRUE does not
// prove a readable picture.
BOOL FileExists(const WCHAR* path) {
    WIN32_FIND_DATA found = {};
    HANDLE h = path ? FindFirstFile(path, &found) : INVALID_HANDLE_VALUE;
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    FindClose(h);
    return TRUE;
}

} // namespace

CPanelHome::~CPanelHome() {
    // The container is a member and is destroyed before the CPanelGL base, so it is taken off the
    // base's list while both still exist.
    RemoveSubPanel(&m_widgets);
}

BOOL CPanelHome::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                            HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                            int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    SetShowStatusBar(TRUE);
    SetEnterAnimation(32);
    SetQuitAnimation(30);
    SetLeaveQuitAnimation(31);
    SetLeaveEnterAnimation(33);
    // Uses the base class's texture manager and screen size, so it must follow the base
    // Initialize.
    LoadWallpaper();
    m_widgets.Initialize(m_idSubPanel, this, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    return TRUE;
}

// A missing wallpaper file falls back to the default picture, in memory only.
void CPanelHome::LoadWallpaper() {
    // Without a configuration no texture is made and the wallpaper image stays uninitialised.
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    if (!config)
        return;
    CWideString& name = config->GetData().strTexBackgroundName;
    if (!FileExists(name.GetBuffer()))
        name = kDefaultWallpaper;
    const int screenW = GetScreenW(), screenH = GetScreenH();
    // One file gives two textures: a 256 x 128 one under id 2000 and one of screen width by 512
    // under id 2001. This page draws the second.
    m_pTexManager->AddTextureFromFile(kBlurredWallpaper, name.GetBuffer(), 256, 128, FALSE, GL_LINEAR, TRUE,
                                      5);
    m_pTexManager->AddTextureFromFile(kWallpaper, name.GetBuffer(), screenW, 512, FALSE, GL_LINEAR, FALSE, 8);
    CTextureGL* picture = m_pTexManager->GetTexture(kWallpaper);
    m_imgWallpaper.Initialize(0, this, picture);
    // Stays 0 x 0 when there is no texture, which leads into the hidden case below.
    SIZE size = {};
    if (picture)
        picture->GetSize(&size);
    // A picture that could not be loaded has no size: it is not drawn, and nothing divides by it.
    if (size.cx <= 0 || size.cy <= 0) {
        m_imgWallpaper.SetVisible(FALSE, FALSE);
        return;
    }
    // Our decoders give pictures top row first, as the skin's: no flip about x is needed to show them
    // upright.
    m_imgWallpaper.SetScale(static_cast<float>(screenW) / static_cast<float>(size.cx),
                            static_cast<float>(screenH) / static_cast<float>(size.cy), 1.0f, FALSE);
}

// Both the page and its widgets must be ready.
BOOL CPanelHome::IsReady() {
    return CPanelGL::IsReady() && m_widgets.IsReady();
}

BOOL CPanelHome::IsAnimationDone() {
    return CPanelGL::IsAnimationDone() && m_widgets.IsAnimationDone();
}

// Luminance 0.5 at panel brightness 1 gives 0.6; 0.9 would give 1.08 and is cut to 1. Without a
// configuration the result is 0, a black wallpaper.
float CPanelHome::WallpaperBrightness() const {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    float luminance = config ? config->GetData().fBackLuminance : 0.0f;
    return std::min(1.0f, luminance * m_fBrightness * 1.2f);
}

void CPanelHome::Render() {
    if (!BeginRender())
        return;
    // Drawn back to front: wallpaper, widgets, status bar. Each gets the page's alpha first, so
    // all fade together.
    m_imgWallpaper.SetAlpha(m_fAlpha, FALSE);
    m_imgWallpaper.SetBrightness(WallpaperBrightness());
    m_imgWallpaper.Render();
    m_widgets.SetAlpha(m_fAlpha, FALSE);
    m_widgets.Render();
    if (m_pStatusBar && m_bShowStatusBar) {
        m_pStatusBar->SetAlpha(m_fAlpha, FALSE);
        m_pStatusBar->Render();
    }
    EndRender();
}

// The base class sees each touch first, but its answer is dropped; the container's answer decides
// whether the touch was handled. Release and move work alike.
BOOL CPanelHome::OnTouchDown(const TouchPoint* pt) {
    CPanelGL::OnTouchDown(pt);
    return m_widgets.OnTouchDown(pt);
}

BOOL CPanelHome::OnTouchUp(const TouchPoint* pt) {
    CPanelGL::OnTouchUp(pt);
    return m_widgets.OnTouchUp(pt);
}

BOOL CPanelHome::OnTouchMove(const TouchPoint* pt) {
    CPanelGL::OnTouchMove(pt);
    return m_widgets.OnTouchMove(pt);
}

void CPanelHome::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::EnterFadeIn(this, iParam, idAnimation, pZoomTarget);
}

void CPanelHome::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::QuitFadeOut(this, iParam, idAnimation, pZoomTarget);
}

void CPanelHome::OnBack() {
    CPanelFade::ReturnToPrevious(this, 1);
}

// Keeps the state here and passes both values on to the widgets.
void CPanelHome::OnPhoneCallState(int state, int value) {
    m_nPhoneCallState = state;
    m_widgets.OnPhoneCallState(state, value);
}

CObjectGL* CPanelHome::GetWidget(int idWidget) {
    return m_widgets.GetWidget(idWidget);
}

void CPanelHome::OperateWidget(int idWidget, int idControl, int idOperation, LPARAM lParam) {
    m_widgets.OperateWidget(idWidget, idControl, idOperation, lParam);
}

void CPanelHome::OnAvailableSourceChanged(int index, DWORD_PTR value) {
    m_widgets.OnAvailableSourceChanged(index, value);
}

// The page keeps its own copy for HasCanBus, so the flag should change only through here to stay
// in step with the widgets.
void CPanelHome::SetHasCanBus(BOOL bHasCanBus) {
    m_bHasCanBus = bHasCanBus;
    m_widgets.SetHasCanBus(bHasCanBus);
}
