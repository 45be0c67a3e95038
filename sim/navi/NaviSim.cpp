/*
 * Runs the simulated navigation program: a busy thread, a watch and a window that may appear late
 * or not at all. Run opens the command event and starts the watch before any window delay, so a
 * quit can arrive during it. The shared m_quit flag ends the loops here, and Await sets it on a
 * quit command. Await, Over, More and Paint are overrides through which WindowProgram reaches this
 * class.
 */
#include "NaviSim.h"

#include <sys/prctl.h>

#include <algorithm>
#include <chrono>

#include "NaviMapPicture.h"
#include "NaviThreads.h"
#include "winstring.h"

namespace velmora::sim {

NaviSim::NaviSim(std::string name, NaviBehaviour behaviour)
    : WindowProgram(std::move(name)), behaviour_(behaviour), startTick_(GetTickCount()) {}

NaviSim::~NaviSim() {
    Finish();
    // After a full Run the thread is already joined. Destroying a std::thread that is still
    // joinable would end the program.
    if (busy_.joinable())
        busy_.join();
    if (event_)
        CloseHandle(event_);
}

std::u16string NaviSim::EventName(const std::string& name) {
    return u"VELMORA_NAVISIM_" + Utf8ToUtf16(name);
}

int NaviSim::Run() {
    busy_ = std::thread([this] { Busy(); });
    // Auto-reset and initially unset, so one signal releases one wait in Await.
    event_ = CreateEvent(nullptr, FALSE, FALSE, EventName(m_name).c_str());
    StartWatch();
    // Sleeps in 50 ms slices to notice m_quit; a delay of 120 ms takes three slices, 150 ms.
    if (behaviour_.window && behaviour_.windowDelayMs > 0)
        for (DWORD waited = 0; !m_quit && waited < static_cast<DWORD>(behaviour_.windowDelayMs); waited += 50)
            Sleep(50);
    // Lives on Run's stack, so its GL context is made and destroyed on this thread. MakeWindow and
    // Paint reach it through picture_, which is cleared before it goes.
    NaviMapPicture picture;
    picture_ = &picture;
    if (behaviour_.window && !m_quit && MakeWindow()) {
        Pump();
    } else {
        while (!m_quit)
            Sleep(50);
    }
    Finish();
    busy_.join();
    picture_ = nullptr;
    return 0;
}

bool NaviSim::MakeWindow() {
    HWND hwnd = WindowProgram::MakeWindow(kWindowClass, 0);
    if (!hwnd)
        return false;
    if (!picture_->Attach(hwnd))
        OutputDebugStringA("velmora-navisim: no GL surface, the window stays blank\n");
    ShowWindow(hwnd, SW_SHOW);
    m_hwnd = hwnd; // the watch thread may look at it from now on
    return true;
}

void NaviSim::Paint(HDC, int width, int height) {
    if (picture_)
        picture_->Draw(width, height);
}

// Spends about three quarters of its time computing, as a map renderer would.
void NaviSim::Busy() {
    prctl(PR_SET_NAME, "busy");
    volatile unsigned long sum = 0;
    while (!m_quit) {
        // 15 ms of counting and 5 ms of sleep make 15 / 20, or 75 percent. The volatile sum keeps
        // the additions from being dropped.
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(15);
        while (std::chrono::steady_clock::now() < until)
            sum = sum + 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool NaviSim::Due() const {
    // Unsigned subtraction survives a wrap of the tick count: from 0xFFFFFF00 to 0x100 is 512 ms.
    return behaviour_.endAfterS > 0 &&
           GetTickCount() - startTick_ >= static_cast<DWORD>(behaviour_.endAfterS) * 1000;
}

void NaviSim::Await(DWORD ms) {
    // Without an event the time must still pass, or the call would return at once.
    if (!event_) {
        Sleep(ms);
        return;
    }
    if (WaitForSingleObject(event_, ms) != WAIT_OBJECT_0)
        return;
    const DWORD command = GetEventData(event_);
    if (command == Quit)
        m_quit = true;
    else if (m_hwnd && (command == Hide || command == Show))
        ShowWindow(m_hwnd, command == Hide ? SW_HIDE : SW_SHOW);
}

bool NaviSim::Over() const {
    return (behaviour_.followStarter && StarterGone()) || Due();
}

std::string NaviSim::More(std::vector<std::string>* changes) {
    std::string state;
    std::vector<std::string> threads;
    for (const NaviThread& t : NaviThreads::Own()) {
        std::string line =
            "thread " + std::to_string(t.tid) + " " + t.name + " priority " + std::to_string(t.priority);
        threads.push_back(line);
        // User time goes into the state but not into line, which is compared with the last round;
        // otherwise the busy thread would seem changed whenever it used time. Its line is logged
        // on first sight too.
        state += line + " user " + std::to_string(t.userMs) + " ms\n";
        if (t.name == "busy" &&
            std::find(lastThreads_.begin(), lastThreads_.end(), line) == lastThreads_.end())
            changes->push_back(line);
    }
    lastThreads_ = threads;
    return state;
}

} // namespace velmora::sim
