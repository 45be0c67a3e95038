/*
 * Carries ticks from the multimedia timer's thread to the thread that first called Start, which
 * needs a message loop. TimerProc posts the timer's id, and WindowProc runs the work only if that
 * id is still m_idTimer. Start and Kill change the id, which makes queued ticks stale.
 */
#include "GuiThreadTimer.h"

namespace {

constexpr UINT kTickMessage = WM_USER + 1;
constexpr const WCHAR* kClassName = u"GuiThreadTimerTicks";

} // namespace

CGuiThreadTimer::CGuiThreadTimer(std::function<void()> onTick) : m_onTick(std::move(onTick)) {}

CGuiThreadTimer::~CGuiThreadTimer() {
    Kill();
    if (m_hWnd)
        DestroyWindow(m_hWnd);
}

void CGuiThreadTimer::CreateTickWindow() {
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = WindowProc;
        wc.lpszClassName = kClassName;
        return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    // Created without WS_VISIBLE; it belongs to the calling thread, and its messages are handled
    // there.
    m_hWnd = CreateWindow(kClassName, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (m_hWnd)
        SetWindowLongPtr(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void CGuiThreadTimer::Start(UINT periodMs) {
    Kill();
    if (!m_hWnd)
        CreateTickWindow();
    m_idTimer = timeSetEvent(periodMs, 1, TimerProc, reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
}

void CGuiThreadTimer::Kill() {
    // The exchange hands out an id once, so no timer is killed twice.
    if (UINT id = m_idTimer.exchange(0))
        timeKillEvent(id);
}

void CALLBACK CGuiThreadTimer::TimerProc(UINT idTimer, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR) {
    auto* self = reinterpret_cast<CGuiThreadTimer*>(dwUser);
    if (self && self->m_hWnd)
        PostMessage(self->m_hWnd, kTickMessage, idTimer, 0);
}

LRESULT CALLBACK CGuiThreadTimer::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kTickMessage)
        return DefWindowProc(hWnd, message, wParam, lParam);
    auto* self = reinterpret_cast<CGuiThreadTimer*>(GetWindowLongPtr(hWnd, GWLP_USERDATA));
    // If timer 5 was replaced by 6, a queued 5 is dropped here.
    if (self && wParam != 0 && wParam == self->m_idTimer && self->m_onTick)
        self->m_onTick();
    return 0;
}
