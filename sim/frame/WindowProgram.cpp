/*
 * Splits a windowed program over two threads: the one that made the window dispatches its messages
 * in Pump, while the watch thread samples the window, publishes its state and decides when the
 * program is over. They share the atomics m_hwnd and m_quit. The window has to be made before Pump
 * runs, and Finish has to run on the window's own thread, since Windows lets no other thread
 * destroy it.
 */
#include "sim/frame/WindowProgram.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>

#include "velmora/PlatformConfig.h"
#include "velmora/SharedPublication.h"
#include "winstring.h"

namespace velmora::sim {
namespace {

std::atomic<WindowProgram*> g_program{nullptr};

} // namespace

WindowProgram::WindowProgram(std::string name) : m_name(std::move(name)), m_parent(getppid()) {}

WindowProgram::~WindowProgram() {
    Finish();
    WindowProgram* self = this;
    // Clears the pointer only if it still names this object, so a program registered later keeps
    // its messages.
    g_program.compare_exchange_strong(self, nullptr);
}

std::u16string WindowProgram::PublicationName(const std::string& name) {
    return u"VELMORA_NAVISIM_STATE_" + Utf8ToUtf16(name);
}

std::string WindowProgram::WindowText(HWND hwnd) {
    if (!hwnd)
        return "window none";
    RECT r{};
    GetWindowRect(hwnd, &r);
    const bool topmost = (GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    char text[160];
    std::snprintf(text, sizeof text, "window visible %s, at %ld,%ld size %ldx%ld, topmost %s, foreground %s",
                  IsWindowVisible(hwnd) ? "yes" : "no", static_cast<long>(r.left), static_cast<long>(r.top),
                  static_cast<long>(r.right - r.left), static_cast<long>(r.bottom - r.top),
                  topmost ? "yes" : "no", GetForegroundWindow() == hwnd ? "yes" : "no");
    return text;
}

HWND WindowProgram::MakeWindow(const char16_t* windowClass, DWORD exStyle) {
    // Set before the window exists, because CreateWindowEx already sends messages to WndProc. The
    // new handle is only returned: Watch and Finish see the window once m_hwnd holds it.
    g_program = this;
    WNDCLASS wc{};
    wc.lpfnWndProc = WndProc;
    wc.lpszClassName = windowClass;
    RegisterClass(&wc);
    const std::u16string title = Utf8ToUtf16(m_name);
    return CreateWindowEx(exStyle, windowClass, title.c_str(), WS_POPUP, 0, 0, Config().screenWidth,
                          Config().screenHeight, nullptr, nullptr, nullptr, nullptr);
}

void WindowProgram::StartWatch() {
    m_watch = std::thread([this] { Watch(); });
}

void WindowProgram::Pump() {
    MSG m;
    // GetMessage returns 0 for WM_QUIT and -1 on an error; either ends the loop.
    while (GetMessage(&m, nullptr, 0, 0) > 0)
        DispatchMessage(&m);
}

// The order matters: the watch is told to stop and joined first, which can take as long as its
// current wait, and only then does the window go. A second call finds nothing to join and a null
// handle, so the destructor may repeat it.
void WindowProgram::Finish() {
    m_quit = true;
    if (m_watch.joinable())
        m_watch.join();
    if (m_hwnd && IsWindow(m_hwnd))
        DestroyWindow(m_hwnd.exchange(nullptr));
}

bool WindowProgram::StarterGone() const {
    // An orphaned process is given a new parent, so a changed parent id shows that the starter has
    // ended.
    return getppid() != m_parent;
}

LRESULT CALLBACK WindowProgram::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowProgram* program = g_program;
    switch (msg) {
    case WM_PAINT: {
        // BeginPaint runs even without a program, as it validates the window; otherwise WM_PAINT
        // would keep coming.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r{};
        GetClientRect(hwnd, &r);
        if (program)
            program->Paint(dc, r.right, r.bottom);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Kept from DefWindowProc, which would destroy the window here; it stays until Finish, and
    // only Pump ends.
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    default:
        return program && program->Handle(msg, wParam, lParam) ? 0 : DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// Looks at the window and the starter, and publishes the state, until the program is over.
void WindowProgram::Watch() {
    prctl(PR_SET_NAME, "watch");
    SharedPublication publication(PublicationName(m_name), 4096, 64);
    while (!m_quit) {
        Await(kLookMs);
        // The flag is only ever raised, so a stop set by Finish is not undone. The round goes on
        // after it, so the last state published says "ended".
        if (Over())
            m_quit = true;
        std::vector<std::string> changes;
        const std::string state = Look(&changes);
        publication.Publish(state + (m_quit ? "ended\n" : "running\n"), changes);
    }
    // The watch cannot destroy another thread's window, so it posts WM_CLOSE, which makes Pump
    // return.
    if (m_hwnd)
        PostMessage(m_hwnd, WM_CLOSE, 0, 0);
}

std::string WindowProgram::Look(std::vector<std::string>* changes) {
    const std::string window = WindowText(m_hwnd);
    // m_lastWindow starts empty, so the first look is always logged as a change. Only the watch
    // thread uses it, hence no lock.
    if (window != m_lastWindow)
        changes->push_back(window);
    m_lastWindow = window;
    return "program " + m_name + " pid " + std::to_string(getpid()) + "\n" + window + "\n" + More(changes);
}

} // namespace velmora::sim
