// A simulated program with a full-screen window of its own (the navigation simulator, the CarPlay
// client): its window's making and messages, and its watch thread, which publishes what was done to the
// window under the program's name (`velmora-sim ROOT navi status NAME`) and closes the window once the
// program is over. One a process: the window's messages go to the program that made it.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "windows.h"

namespace velmora::sim {

class WindowProgram {
public:
    static constexpr DWORD kLookMs = 200;

    static std::u16string PublicationName(const std::string& name);
    // "window visible yes, at 0,0 size 800x480, topmost no, foreground yes"; "window none" without one.
    static std::string WindowText(HWND hwnd);

    virtual ~WindowProgram();
    WindowProgram(const WindowProgram&) = delete;
    WindowProgram& operator=(const WindowProgram&) = delete;

protected:
    // name: the program's name, which names its window and its publication. The starter is the parent
    // the program has now.
    explicit WindowProgram(std::string name);

    // Registers the class and makes the full-screen popup; nullptr when it cannot be had.
    HWND MakeWindow(const char16_t* windowClass, DWORD exStyle);
    void StartWatch();
    // Dispatches the messages until the window is closed.
    static void Pump();
    // Ends the watch and destroys the window. A subclass calls it before its own parts go, as the watch
    // calls into them.
    void Finish();

    // Waits between looks.
    virtual void Await(DWORD ms) { Sleep(ms); }
    // Whether the program is over: by default once its starter has gone.
    virtual bool Over() const { return StarterGone(); }
    // The state's lines after the window's, with the log lines of what changed in them.
    virtual std::string More(std::vector<std::string>*) { return {}; }
    virtual void Paint(HDC dc, int width, int height) = 0;
    // The window's other messages; false leaves them to DefWindowProc.
    virtual bool Handle(UINT, WPARAM, LPARAM) { return false; }

    bool StarterGone() const;

    const std::string m_name;
    std::atomic<HWND> m_hwnd{nullptr};
    std::atomic<bool> m_quit{false};

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Watch();
    std::string Look(std::vector<std::string>* changes);

    const int m_parent;
    std::thread m_watch;
    std::string m_lastWindow;
};

} // namespace velmora::sim
