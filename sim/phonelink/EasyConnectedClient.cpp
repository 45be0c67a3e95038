/*
 * Runs the client's window on one thread and answers its commands on the base class's server
 * thread. Run makes the window, takes a first look at its state, starts a timer for the later
 * looks, tells the shell that it has started and then pumps until Stop posts the close. Each look
 * compares a text of the window's state with the last one and records it only when it differs.
 */
#include "EasyConnectedClient.h"

#include <cstdio>

#include "EasyConnectedClientCodec.h"
#include "velmora/PlatformConfig.h"

namespace velmora::sim {
namespace {

constexpr UINT_PTR kLookTimer = 1;
constexpr UINT kLookMs = 100;
// WndProc is static and is handed no object, so it reaches the client through this. It is set only
// while Run has its window, hence the null check there.
EasyConnectedClient* g_client = nullptr;

} // namespace

EasyConnectedClient::EasyConnectedClient(std::vector<std::string> arguments)
    : PhoneLinkClient("EasyConnected", std::move(arguments)) {}

int EasyConnectedClient::Run() {
    g_client = this;
    if (!m_window.Create(kWindowClass, kWindowTitle, WndProc, Config().screenWidth, Config().screenHeight))
        return 1;
    HWND hwnd = m_window.Get();
    if (!EasyConnectedClientCodec::Hidden(Arguments()))
        ShowWindow(hwnd, SW_SHOW);
    // The last text starts out empty, so this look always records the state the window started
    // with, before the shell hears of it.
    LookAtWindow();
    SetTimer(hwnd, kLookTimer, kLookMs, nullptr);
    if (!Ending())
        Notify(EasyConnectedClientCodec::kNotify, 3, 0); // EC_PROCESS_START
    m_window.Pump();
    g_client = nullptr;
    return 0;
}

void EasyConnectedClient::Stop() {
    m_window.Close();
}

// Looks the shell's window up on each call and keeps no handle to it. False means that the window
// was not found or the post failed; a true result says only that the message was queued.
bool EasyConnectedClient::Notify(UINT message, WPARAM type, LPARAM value) {
    HWND shell = FindWindow(kShellWindow, nullptr);
    return shell && PostMessage(shell, message, type, value);
}

LRESULT CALLBACK EasyConnectedClient::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // The state is polled, so a change that is undone between two looks leaves no record.
    case WM_TIMER:
        if (g_client)
            g_client->LookAtWindow();
        return 0;
    // Ends the message loop without destroying the window; Pump does that once the loop is over.
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

std::string EasyConnectedClient::WindowText() const {
    HWND hwnd = m_window.Get();
    if (!hwnd)
        return "window none";
    bool topmost = (GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    return std::string("window EasyConnected \"EasyConnect\" visible ") +
           (IsWindowVisible(hwnd) ? "yes" : "no") + ", topmost " + (topmost ? "yes" : "no") +
           ", foreground " + (GetForegroundWindow() == hwnd ? "yes" : "no");
}

// What the shell did to the window since the last look.
void EasyConnectedClient::LookAtWindow() {
    std::string now = WindowText();
    std::lock_guard<std::mutex> g(m_lookLock);
    if (now != m_lastWindow)
        Record(now);
    m_lastWindow = now;
}

void EasyConnectedClient::AddCommands(CommandTable* table) {
    table->Add("notify", [this](const std::vector<std::string>& args) {
        EasyConnectedNotice notice;
        std::string error;
        if (!EasyConnectedClientCodec::Notice(args, &notice, &error))
            return CommandReply::Error(error);
        if (!Notify(notice.message, notice.type, static_cast<LPARAM>(notice.value)))
            return CommandReply::Error("no window HiddenEasyConnected");
        // Tests the parsed notice and not the word, so "type 4" ends the program just as "exit"
        // does. The notice is posted first, and a failed post leaves the client running.
        if (notice.message == EasyConnectedClientCodec::kNotify && notice.type == 4)
            Stop(); // EC_PROCESS_EXIT: the program ends
        return CommandReply::Ok();
    });
}

std::vector<std::string> EasyConnectedClient::State() {
    const uint32_t language = EasyConnectedClientCodec::Language(Arguments());
    return {"language " + (language ? std::to_string(language) : std::string("none")) + ", started " +
                (EasyConnectedClientCodec::Hidden(Arguments()) ? "hidden" : "visible"),
            WindowText()};
}

} // namespace velmora::sim
