// The CarPlay library's client program: a full-screen topmost window that shows the simulated phone's
// picture while the phone holds the unit's screen (the phone says "window 1|0") and gives the phone the
// touches it gets ("touch down|move|up X Y"). What was done to its window is published as the
// navigation simulator publishes its own (`velmora-sim ROOT carplay status`). It ends when the program
// that started it has gone.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "windows.h"

namespace velmora::sim {

class CarplayClient {
public:
    static constexpr const char* kName = "CarPlayClient";
    static constexpr const char16_t* kWindowClass = u"VelmoraCarPlayClient";

    explicit CarplayClient(std::string root);
    ~CarplayClient();
    int Run();

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    bool MakeWindow();
    void Link();
    void Watch();
    void Tell(const std::string& line);
    void Show(bool show);
    std::string Look(std::vector<std::string>* changes);

    std::string m_root;
    int m_parent = 0;
    std::atomic<HWND> m_hwnd{nullptr};
    std::atomic<bool> m_quit{false};
    std::mutex m_sendLock;
    int m_fd = -1;
    std::thread m_link;
    std::thread m_watch;
    std::string m_lastWindow;
};

} // namespace velmora::sim
