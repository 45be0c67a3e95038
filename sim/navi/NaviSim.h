// The navigation simulator: the program the shell starts as the unit's navigation (or its updater).
// It shows a full-screen window with a map-like picture and runs one busy thread, and publishes what
// was done to it (its window's visibility, place, size, topmost and foreground state, its threads'
// priorities) for `velmora-sim ROOT navi status`. It takes hide, show and quit through a named event,
// and ends by itself after the behaviour's time, on quit, or when the program that started it has gone.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "NaviBehaviour.h"
#include "sim/frame/WindowProgram.h"
#include "windows.h"

namespace velmora::sim {

class NaviMapPicture;

class NaviSim : public WindowProgram {
public:
    enum Command : DWORD { Hide = 1, Show = 2, Quit = 3 };

    // name: the program's name without extension ("Navi"), which names its window, its event and
    // its publication.
    NaviSim(std::string name, NaviBehaviour behaviour);
    ~NaviSim() override;
    int Run();

    static std::u16string EventName(const std::string& name);
    static constexpr const char16_t* kWindowClass = u"VelmoraNaviSim";

private:
    bool MakeWindow();
    void Busy();
    bool Due() const;
    // Takes a command from the event, or waits out the time.
    void Await(DWORD ms) override;
    bool Over() const override;
    // The threads' lines; the busy thread's priority is logged when it changes.
    std::string More(std::vector<std::string>* changes) override;
    void Paint(HDC dc, int width, int height) override;

    NaviBehaviour behaviour_;
    DWORD startTick_ = 0;
    HANDLE event_ = nullptr;
    NaviMapPicture* picture_ = nullptr;
    std::thread busy_;
    std::vector<std::string> lastThreads_;
};

} // namespace velmora::sim
