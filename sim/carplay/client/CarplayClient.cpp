/*
 * Runs the window on the thread that calls Run and the phone's socket on a second thread. Requests
 * from the phone are decoded on the link thread and posted to the window as kShowMessage; touches
 * go the other way, from Handle through Tell to the socket. The two threads share the descriptor
 * m_fd, guarded by m_sendLock, and m_quit ends the link thread's loops. The window has to exist
 * before the link thread starts, as that thread posts to it.
 */
#include "CarplayClient.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "CarplayTestPicture.h"
#include "sim/carplay/link/CarplayLinkCodec.h"
#include "sim/carplay/link/CarplayLinkPaths.h"
#include "sim/frame/UnixSocket.h"
#include "velmora/RemoteWindows.h"

namespace velmora::sim {

namespace {

constexpr UINT kShowMessage = WM_APP + 1;

} // namespace

CarplayClient::CarplayClient(std::string root) : WindowProgram(kName), m_root(std::move(root)) {}

// Joins the link thread if Run has not done so already; destroying a joinable std::thread would
// end the process.
CarplayClient::~CarplayClient() {
    m_quit = true;
    if (m_link.joinable())
        m_link.join();
    Finish();
}

// Returns 1 without starting a thread if the window cannot be made. After the pump ends, the join
// can take about one kLookMs, the longest the link thread sleeps or polls before it looks at
// m_quit.
int CarplayClient::Run() {
    if (!MakeWindow())
        return 1;
    m_link = std::thread([this] { Link(); });
    StartWatch();
    Pump();
    m_quit = true;
    m_link.join();
    Finish();
    return 0;
}

bool CarplayClient::MakeWindow() {
    HWND hwnd = WindowProgram::MakeWindow(kWindowClass, WS_EX_TOPMOST);
    if (!hwnd)
        return false;
    m_hwnd = hwnd;
    // The presses on the screen come from the shell's process, which routes the pointer.
    for (UINT msg : {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP})
        AcceptFromOtherProcesses(hwnd, msg);
    return true;
}

void CarplayClient::Show(bool show) {
    HWND hwnd = m_hwnd;
    if (show) {
        SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ShowWindow(hwnd, SW_SHOW);
        SetForegroundWindow(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
    } else {
        ShowWindow(hwnd, SW_HIDE);
    }
}

void CarplayClient::Paint(HDC dc, int width, int height) {
    CarplayTestPicture::Draw(dc, width, height);
}

bool CarplayClient::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The casts to short keep the sign: a low word of 0xFFFF is x = -1, not 65535.
    const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    switch (msg) {
    case kShowMessage:
        Show(wParam != 0);
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        // Moves are told only while the left button is down; a plain hover is swallowed.
        if (msg != WM_MOUSEMOVE || (wParam & MK_LBUTTON))
            Tell(std::string("touch ") +
                 (msg == WM_LBUTTONDOWN ? "down"
                  : msg == WM_LBUTTONUP ? "up"
                                        : "move") +
                 " " + std::to_string(x) + " " + std::to_string(y) + "\n");
        return true;
    default:
        return false;
    }
}

// Called from both threads. Without a connection the line is dropped silently, and MSG_NOSIGNAL
// keeps a vanished phone from killing the process with SIGPIPE.
void CarplayClient::Tell(const std::string& line) {
    std::lock_guard<std::mutex> g(m_sendLock);
    if (m_fd >= 0 && send(m_fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
        std::fputs("velmora-carplayclient: a line to the phone was cut\n", stderr);
}

// Connects to the phone (again, while it is not there) and follows its window requests.
void CarplayClient::Link() {
    prctl(PR_SET_NAME, "link");
    const std::string path = CarplayLinkPaths::PhoneSocket(m_root);
    while (!m_quit) {
        const int fd = UnixSocket::Connect(path);
        if (fd < 0) {
            Sleep(kLookMs);
            continue;
        }
        {
            std::lock_guard<std::mutex> g(m_sendLock);
            m_fd = fd;
        }
        Tell("hello client\n");
        // New for each connection, so half a line left by a broken one is not joined to the next.
        CarplayLinkDecoder decoder;
        char buffer[1024];
        while (!m_quit) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(kLookMs)) <= 0)
                continue;
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            // Zero means the phone closed the link. An interrupted call is no break and feeds the
            // decoder nothing.
            if (n == 0 || (n < 0 && errno != EINTR))
                break;
            for (const CarplayLinkMessage& m : decoder.Feed(buffer, n > 0 ? static_cast<size_t>(n) : 0))
                if (m.verb == "window" && m.words.size() == 1)
                    PostMessage(m_hwnd, kShowMessage, m.words[0] == "1", 0);
        }
        // Closing and clearing under the lock keeps Tell from writing to a closed descriptor,
        // whose number may be in use again.
        std::lock_guard<std::mutex> g(m_sendLock);
        close(fd);
        m_fd = -1;
        // A phone that has gone no longer holds the screen, so the window is hidden.
        PostMessage(m_hwnd, kShowMessage, 0, 0);
    }
}

} // namespace velmora::sim
