#include "NaviSim.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "NaviMapPicture.h"
#include "NaviThreads.h"
#include "velmora/PlatformConfig.h"
#include "velmora/SharedPublication.h"
#include "winstring.h"

namespace velmora::sim {
namespace {

constexpr DWORD kLookMs = 200;
NaviMapPicture* g_picture = nullptr;

std::string WindowText(HWND hwnd) {
    if (!hwnd)
        return "window none";
    RECT r{};
    GetWindowRect(hwnd, &r);
    bool topmost = (GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    char text[160];
    std::snprintf(text, sizeof text, "window visible %s, at %ld,%ld size %ldx%ld, topmost %s, foreground %s",
                  IsWindowVisible(hwnd) ? "yes" : "no", static_cast<long>(r.left), static_cast<long>(r.top),
                  static_cast<long>(r.right - r.left), static_cast<long>(r.bottom - r.top),
                  topmost ? "yes" : "no", GetForegroundWindow() == hwnd ? "yes" : "no");
    return text;
}

} // namespace

NaviSim::NaviSim(std::string name, NaviBehaviour behaviour)
    : name_(std::move(name)), behaviour_(behaviour), parent_(getppid()), startTick_(GetTickCount()) {}

NaviSim::~NaviSim() {
    quit_ = true;
    if (busy_.joinable())
        busy_.join();
    if (watch_.joinable())
        watch_.join();
}

std::u16string NaviSim::EventName(const std::string& name) {
    return u"VELMORA_NAVISIM_" + Utf8ToUtf16(name);
}

std::u16string NaviSim::PublicationName(const std::string& name) {
    return u"VELMORA_NAVISIM_STATE_" + Utf8ToUtf16(name);
}

int NaviSim::Run() {
    busy_ = std::thread([this] { Busy(); });
    watch_ = std::thread([this] { Watch(); });
    if (behaviour_.window && behaviour_.windowDelayMs > 0)
        for (DWORD waited = 0; !quit_ && waited < static_cast<DWORD>(behaviour_.windowDelayMs); waited += 50)
            Sleep(50);
    NaviMapPicture picture;
    g_picture = &picture;
    if (behaviour_.window && !quit_ && MakeWindow()) {
        MSG m;
        while (GetMessage(&m, nullptr, 0, 0) > 0)
            DispatchMessage(&m);
    } else {
        while (!quit_)
            Sleep(50);
    }
    quit_ = true;
    watch_.join();
    busy_.join();
    if (hwnd_ && IsWindow(hwnd_))
        DestroyWindow(hwnd_.load());
    g_picture = nullptr;
    return 0;
}

bool NaviSim::MakeWindow() {
    WNDCLASS wc{};
    wc.lpfnWndProc = WndProc;
    wc.lpszClassName = kWindowClass;
    RegisterClass(&wc);
    std::u16string title = Utf8ToUtf16(name_);
    HWND hwnd = CreateWindow(kWindowClass, title.c_str(), WS_POPUP, 0, 0, Config().screenWidth,
                             Config().screenHeight, nullptr, nullptr, nullptr, nullptr);
    if (!hwnd)
        return false;
    if (!g_picture->Attach(hwnd))
        OutputDebugStringA("velmora-navisim: no GL surface, the window stays blank\n");
    ShowWindow(hwnd, SW_SHOW);
    hwnd_ = hwnd; // the watch thread may look at it from now on
    return true;
}

LRESULT CALLBACK NaviSim::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        RECT r{};
        GetClientRect(hwnd, &r);
        if (g_picture)
            g_picture->Draw(r.right, r.bottom);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// Spends about three quarters of its time computing, as a map renderer would.
void NaviSim::Busy() {
    prctl(PR_SET_NAME, "busy");
    volatile unsigned long sum = 0;
    while (!quit_) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(15);
        while (std::chrono::steady_clock::now() < until)
            sum = sum + 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool NaviSim::Due() const {
    return behaviour_.endAfterS > 0 &&
           GetTickCount() - startTick_ >= static_cast<DWORD>(behaviour_.endAfterS) * 1000;
}

// Takes the commands, watches the starter and the end time, and publishes the state.
void NaviSim::Watch() {
    prctl(PR_SET_NAME, "watch");
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, EventName(name_).c_str());
    SharedPublication publication(PublicationName(name_), 4096, 64);
    while (!quit_) {
        if (event && WaitForSingleObject(event, kLookMs) == WAIT_OBJECT_0) {
            DWORD command = GetEventData(event);
            if (command == Quit)
                quit_ = true;
            else if (hwnd_ && (command == Hide || command == Show))
                ShowWindow(hwnd_, command == Hide ? SW_HIDE : SW_SHOW);
        } else if (!event) {
            Sleep(kLookMs);
        }
        if ((behaviour_.followStarter && getppid() != parent_) || Due())
            quit_ = true;
        std::vector<std::string> changes;
        std::string state = Look(&changes);
        publication.Publish(state + (quit_ ? "ended\n" : "running\n"), changes);
    }
    if (hwnd_)
        PostMessage(hwnd_, WM_CLOSE, 0, 0);
    if (event)
        CloseHandle(event);
}

std::string NaviSim::Look(std::vector<std::string>* changes) {
    std::string state = "program " + name_ + " pid " + std::to_string(getpid()) + "\n";
    std::string window = WindowText(hwnd_);
    if (window != lastWindow_)
        changes->push_back(window);
    lastWindow_ = window;
    state += window + "\n";
    std::vector<std::string> threads;
    for (const NaviThread& t : NaviThreads::Own()) {
        std::string line =
            "thread " + std::to_string(t.tid) + " " + t.name + " priority " + std::to_string(t.priority);
        threads.push_back(line);
        state += line + " user " + std::to_string(t.userMs) + " ms\n";
        if (t.name == "busy" &&
            std::find(lastThreads_.begin(), lastThreads_.end(), line) == lastThreads_.end())
            changes->push_back(line);
    }
    lastThreads_ = threads;
    return state;
}

} // namespace velmora::sim
