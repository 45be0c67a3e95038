#include "StatusBarEx.h"

#include "gui/TextGL.h"
#include "shell/PageRequests.h"
#include "shell/ShellCommands.h"

namespace {

constexpr DWORD kClockUpdateMs = 1000;
constexpr int kIdleClass = 16;
constexpr int kSettingsClass = 10;
constexpr int kEqualiserPage = 27;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

float ScaleX() {
    return static_cast<float>(CObjectGL::GetScreenW()) / 800.0f;
}

float ScaleY() {
    return static_cast<float>(CObjectGL::GetScreenH()) / 480.0f;
}

} // namespace

BOOL CStatusBarEx::Initialize(DWORD id, void*, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                              HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
    CControlGL::Initialize(static_cast<int>(id), nullptr, pTexManager, pText, hWnd, hInstance, hPrevInstance,
                           lpCmdLine, nCmdShow);
    m_bInitialized = TRUE;
    return TRUE;
}

BOOL CStatusBarEx::IsReady() {
    return CControlGL::IsReady() && m_nIndicatorState != 1;
}

void CStatusBarEx::SetIndicatorState(int state) {
    m_nIndicatorState = state;
}

void CStatusBarEx::UpdateClock() {
    DWORD now = GetTickCount();
    if (m_bClockSet && now - m_dwClockTick <= kClockUpdateMs)
        return;
    m_bClockSet = TRUE;
    m_dwClockTick = now;
    SYSTEMTIME st = {};
    GetLocalTime(&st);
    swprintf(m_szClock, sizeof m_szClock / sizeof m_szClock[0], u"%02d:%02d", st.wHour, st.wMinute);
}

// The clock caption is centred on (SW / 2 − 45 × SX, SH / 2 − 25 × SY); the text object places its
// box by the top-left corner.
void CStatusBarEx::Render() {
    if (!BeginRender())
        return;
    if (m_bVisible && m_pText && m_pText->IsInitialized()) {
        UpdateClock();
        m_pText->SetParent(this); // the control that drew the shared text last may be gone
        m_pText->SetFontSize(kClockFontSize);
        m_pText->SetText(m_szClock);
        int size[2] = {};
        m_pText->GetTextSize(size);
        float cx = static_cast<float>(GetScreenW() / 2) - 45.0f * ScaleX();
        float cy = static_cast<float>(GetScreenH() / 2) - 25.0f * ScaleY();
        m_pText->SetColor(kWhite, FALSE);
        m_pText->SetAlpha(m_fAlpha, FALSE);
        m_pText->SetPos(cx - static_cast<float>(size[0] / 2), cy + static_cast<float>(size[1] / 2), 0.0f,
                        FALSE);
        m_pText->Render();
    }
    EndRender();
}

void CStatusBarEx::ComputeTouchAreas() {
    float sx = ScaleX(), sy = ScaleY();
    auto px = [](float v) { return static_cast<LONG>(v); };
    m_rcClock = RECT{px(700 * sx), 0, px(800 * sx), px(kRowHeight * sy)};
    m_rcEQ = RECT{px(620 * sx), 0, px(690 * sx), px(kRowHeight * sy)};
    m_bAreasComputed = TRUE;
}

BOOL CStatusBarEx::OnTouchDown(const TouchPoint* pt) {
    if (!pt)
        return FALSE;
    if (!m_bAreasComputed)
        ComputeTouchAreas();
    POINT p = {pt->x, pt->y};
    m_bClockTouched = PtInRect(&m_rcClock, p);
    m_bEQTouched = PtInRect(&m_rcEQ, p);
    return m_bClockTouched || m_bEQTouched;
}

// The release position is not tested: the touch-down decided.
BOOL CStatusBarEx::OnTouchUp(const TouchPoint*) {
    if (m_bClockTouched) {
        SwitchPage(kIdleClass, 0, 0, 2, nullptr, 0);
        PlaySoundEffect(0);
        return TRUE;
    }
    if (m_bEQTouched) {
        SwitchPage(kSettingsClass, 0xFFFF, 1, kEqualiserPage, nullptr, 0);
        PlaySoundEffect(0);
        return TRUE;
    }
    return FALSE;
}
