// The CarPlay library's client program: a full-screen topmost window that shows the simulated phone's
// picture while the phone holds the unit's screen (the phone says "window 1|0") and gives the phone the
// touches it gets ("touch down|move|up X Y"). What was done to its window is published as the
// navigation simulator publishes its own (`velmora-sim ROOT carplay status`). It ends when the program
// that started it has gone.
#pragma once

#include <mutex>
#include <string>
#include <thread>

#include "sim/frame/WindowProgram.h"
#include "windows.h"

namespace velmora::sim {

class CarplayClient : public WindowProgram {
public:
    static constexpr const char* kName = "CarPlayClient";
    static constexpr const char16_t* kWindowClass = u"VelmoraCarPlayClient";

    explicit CarplayClient(std::string root);
    ~CarplayClient() override;
    int Run();

private:
    bool MakeWindow();
    void Link();
    void Tell(const std::string& line);
    void Show(bool show);
    void Paint(HDC dc, int width, int height) override;
    bool Handle(UINT msg, WPARAM wParam, LPARAM lParam) override;

    std::string m_root;
    std::mutex m_sendLock;
    int m_fd = -1;
    std::thread m_link;
};

} // namespace velmora::sim
