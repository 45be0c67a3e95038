// The navigation simulator: the program the shell starts as the unit's navigation (or its updater).
// It shows a full-screen window with a map-like picture and runs one busy thread, and publishes what
// was done to it (its window's visibility, place, size, topmost and foreground state, its threads'
// priorities) for `velmora-sim ROOT navi status`. It takes hide, show and quit through a named event,
// and ends by itself after the behaviour's time, on quit, or when the program that started it has gone.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "NaviBehaviour.h"
#include "windows.h"

namespace velmora::sim {

class NaviSim {
public:
    enum Command : DWORD { Hide = 1, Show = 2, Quit = 3 };

    // name: the program's name without extension ("Navi"), which names its window, its event and
    // its publication.
    NaviSim(std::string name, NaviBehaviour behaviour);
    ~NaviSim();
    int Run();

    static std::u16string EventName(const std::string& name);
    static std::u16string PublicationName(const std::string& name);
    static constexpr const char16_t* kWindowClass = u"VelmoraNaviSim";

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    bool MakeWindow();
    void Busy();
    void Watch();
    // The state text and the log lines of what changed since the last look.
    std::string Look(std::vector<std::string>* changes);
    bool Due() const;

    std::string name_;
    NaviBehaviour behaviour_;
    std::atomic<HWND> hwnd_{nullptr};
    std::atomic<bool> quit_{false};
    int parent_ = 0;
    DWORD startTick_ = 0;
    std::thread busy_;
    std::thread watch_;
    std::string lastWindow_;
    std::vector<std::string> lastThreads_;
};

} // namespace velmora::sim
