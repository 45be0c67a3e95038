/*
 * Turns input lines into calls on the iPod client and prints the events that come back. Listener
 * events reach a hidden window as messages, and Pump dispatches them to WindowProc, which writes
 * each one out and appends its sub-code to m_seen. Wait pumps until the wanted code shows up in
 * that list. WindowProc is static and finds its object through g_session, so one session can be
 * live at a time.
 */
#include "IapToolSession.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "IapToolBrowseCalls.h"
#include "IapToolEvents.h"

#include "shell/UIWndProcMessages.h"

namespace {

IapToolSession* g_session = nullptr;

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Base 0 lets stol take "1001", "0x3e9" or octal "010" (8). Trailing characters such as "5ms" fail
// the used check, and stol's exceptions for non-numbers and overflow become false.
bool Number(const std::string& word, long* value) {
    try {
        size_t used = 0;
        *value = std::stol(word, &used, 0);
        return used == word.size() && *value >= 0;
    } catch (...) {
        return false;
    }
}

} // namespace

// The window has to exist before the listeners, since each is constructed with its handle.
IapToolSession::IapToolSession(std::ostream& out) : m_out(out) {
    g_session = this;
    WNDCLASS wc = {};
    wc.lpfnWndProc = &IapToolSession::WindowProc;
    wc.lpszClassName = u"VELMORA_IAP_EVENTS";
    RegisterClass(&wc);
    m_window =
        CreateWindowEx(0, u"VELMORA_IAP_EVENTS", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    m_connection = new IapConnectionListener(m_window);
    m_browser = new IapBrowserListener(m_window);
    m_player = new IapToolPlayerEvents(m_window);
    m_remote = new IapToolRemoteEvents(m_window);
}

// Pump runs after Close and before DestroyWindow, so events still queued by then are printed while
// the window and m_seen exist.
IapToolSession::~IapToolSession() {
    m_client.Close();
    Pump();
    DestroyWindow(m_window);
    g_session = nullptr;
}

LRESULT CALLBACK IapToolSession::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MSG_IPOD_EVENT && g_session) {
        g_session->m_out << IapToolEvents::Describe(wParam, lParam) << std::endl;
        g_session->m_seen.push_back(static_cast<int>(wParam));
        return 0;
    }
    if (msg == IapToolPlayerEvents::kLineMessage && g_session) {
        // The message carries ownership of a heap string in lParam; the unique_ptr frees it once
        // printed.
        std::unique_ptr<std::string> line(reinterpret_cast<std::string*>(lParam));
        g_session->m_out << *line << std::endl;
        // wParam is the line's key, such as kHid, so named waits search the same list as numeric
        // sub-codes.
        g_session->m_seen.push_back(static_cast<int>(wParam));
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Empties the thread's queue without blocking; it returns at once when nothing is waiting.
void IapToolSession::Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

// Events handled before the wait count too: sent ones are handled inside any pump, often before the
// wait line is read.
bool IapToolSession::Wait(int subCode, DWORD ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        // Pumping and searching come before the time check, so a wait of 0 ms still finds an event
        // that has already come.
        Pump();
        const auto seen = std::find(m_seen.begin(), m_seen.end(), subCode);
        if (seen != m_seen.end()) {
            // Drops the match and everything before it, so successive waits follow event order:
            // with 5, 7, 9 seen, waiting for 7 leaves 9, and a later wait for 5 needs a new event.
            m_seen.erase(m_seen.begin(), seen + 1);
            return true;
        }
        // The unsigned difference stays right when the tick count wraps to zero.
        if (GetTickCount() - start >= ms)
            return false;
        Sleep(5);
    }
}

// On true, message may hold a call's result, such as "Start 1"; on false it holds the reason. A
// blank line succeeds and does nothing.
bool IapToolSession::Run(const std::string& line, std::string* message) {
    const auto words = Words(line);
    if (words.empty())
        return true;
    const std::string& call = words[0];
    Pump();
    if (call == "wait") {
        long subCode = 0, ms = 5000;
        static const std::pair<const char*, int> kNamed[] = {{"lyrics", IapToolPlayerEvents::kLyrics},
                                                             {"voiceover", IapToolRemoteEvents::kVoiceOver},
                                                             {"hid", IapToolRemoteEvents::kHid},
                                                             {"session", IapToolRemoteEvents::kSession}};
        const auto named = std::find_if(std::begin(kNamed), std::end(kNamed), [&](const auto& n) {
            return words.size() >= 2 && words[1] == n.first;
        });
        if (named != std::end(kNamed))
            subCode = named->second;
        else if (words.size() >= 2 && !Number(words[1], &subCode))
            subCode = -1;
        // A word that is neither a known name nor a number has left -1 in subCode, which ends here
        // as a usage error.
        if (words.size() < 2 || words.size() > 3 || subCode < 0 ||
            (words.size() == 3 && !Number(words[2], &ms))) {
            *message = "usage: wait SUBCODE [MS]";
            return false;
        }
        if (Wait(static_cast<int>(subCode), static_cast<DWORD>(ms)))
            return true;
        *message = "no sub-code " + words[1] + " within " + std::to_string(ms) + " ms";
        return false;
    }
    if (call == "Connect" && words.size() <= 2) {
        m_client.Connect(words.size() == 2 && words[1] == "serial", m_connection, m_browser, m_player,
                         m_remote, m_remote);
    } else if (call == "Start" && words.size() == 1) {
        *message = "Start " + std::to_string(m_client.Start());
    } else if (call == "StartIDPS" && words.size() == 1) {
        m_client.StartIDPS();
    } else if (call == "Detach" && words.size() == 1) {
        m_client.Detach();
    } else if (call == "Close" && words.size() == 1) {
        m_client.Close();
    } else if (call == "IsDisconnected" && words.size() == 1) {
        *message = "IsDisconnected " + std::to_string(m_client.IsDisconnected());
    } else if (bool ok = true; IapToolBrowseCalls::Run(m_client, words, message, &ok)) {
        // The browse calls claimed the line; ok tells whether the call itself went well. Unclaimed
        // lines go on to the player's calls.
        return ok;
    } else if (!RunPlayCall(words, message)) {
        *message = "no such call: " + line;
        return false;
    }
    return true;
}
