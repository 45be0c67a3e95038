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
#include "sim/navi/NaviSim.h"
#include "velmora/PlatformConfig.h"
#include "velmora/RemoteWindows.h"
#include "velmora/SharedPublication.h"

namespace velmora::sim {

namespace {

constexpr UINT kShowMessage = WM_APP + 1;
constexpr int kLookMs = 200;
CarplayClient* g_client = nullptr;

std::string WindowText(HWND hwnd) {
    if (!hwnd)
        return "window none";
    RECT r{};
    GetWindowRect(hwnd, &r);
    const bool topmost = (GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    char text[160];
    std::snprintf(text, sizeof text, "window visible %s, at %ld,%ld size %ldx%ld, topmost %s, foreground %s",
                  IsWindowVisible(hwnd) ? "yes" : "no", static_cast<long>(r.left), static_cast<long>(r.top),
                  static_cast<long>(r.right - r.left), static_cast<long>(r.bottom - r.top),
                  topmost ? "yes" : "no", GetForegroundWindow() == hwnd ? "yes" : "no");
    return text;
}

} // namespace

CarplayClient::CarplayClient(std::string root) : m_root(std::move(root)), m_parent(getppid()) {}

CarplayClient::~CarplayClient() {
    m_quit = true;
    if (m_link.joinable())
        m_link.join();
    if (m_watch.joinable())
        m_watch.join();
}

int CarplayClient::Run() {
    g_client = this;
    if (!MakeWindow())
        return 1;
    m_link = std::thread([this] { Link(); });
    m_watch = std::thread([this] { Watch(); });
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0)
        DispatchMessage(&m);
    m_quit = true;
    m_link.join();
    m_watch.join();
    if (IsWindow(m_hwnd))
        DestroyWindow(m_hwnd.load());
    g_client = nullptr;
    return 0;
}

bool CarplayClient::MakeWindow() {
    WNDCLASS wc{};
    wc.lpfnWndProc = WndProc;
    wc.lpszClassName = kWindowClass;
    RegisterClass(&wc);
    HWND hwnd =
        CreateWindowEx(WS_EX_TOPMOST, kWindowClass, u"CarPlayClient", WS_POPUP, 0, 0, Config().screenWidth,
                       Config().screenHeight, nullptr, nullptr, nullptr, nullptr);
    m_hwnd = hwnd;
    // The presses on the screen come from the shell's process, which routes the pointer.
    for (UINT msg : {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP})
        AcceptFromOtherProcesses(hwnd, msg);
    return hwnd != nullptr;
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

LRESULT CALLBACK CarplayClient::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r{};
        GetClientRect(hwnd, &r);
        CarplayTestPicture::Draw(dc, r.right, r.bottom);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case kShowMessage:
        if (g_client)
            g_client->Show(wParam != 0);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        if (g_client && (msg != WM_MOUSEMOVE || (wParam & MK_LBUTTON)))
            g_client->Tell(std::string("touch ") +
                           (msg == WM_LBUTTONDOWN ? "down"
                            : msg == WM_LBUTTONUP ? "up"
                                                  : "move") +
                           " " + std::to_string(x) + " " + std::to_string(y) + "\n");
        return 0;
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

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
        CarplayLinkDecoder decoder;
        char buffer[1024];
        while (!m_quit) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, kLookMs) <= 0)
                continue;
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n == 0 || (n < 0 && errno != EINTR))
                break;
            for (const CarplayLinkMessage& m : decoder.Feed(buffer, n > 0 ? static_cast<size_t>(n) : 0))
                if (m.verb == "window" && m.words.size() == 1)
                    PostMessage(m_hwnd, kShowMessage, m.words[0] == "1", 0);
        }
        std::lock_guard<std::mutex> g(m_sendLock);
        close(fd);
        m_fd = -1;
        PostMessage(m_hwnd, kShowMessage, 0, 0);
    }
}

void CarplayClient::Watch() {
    prctl(PR_SET_NAME, "watch");
    SharedPublication publication(NaviSim::PublicationName(kName), 4096, 64);
    while (!m_quit) {
        Sleep(kLookMs);
        if (getppid() != m_parent)
            m_quit = true;
        std::vector<std::string> changes;
        std::string state = Look(&changes);
        publication.Publish(state + (m_quit ? "ended\n" : "running\n"), changes);
    }
    PostMessage(m_hwnd, WM_CLOSE, 0, 0);
}

std::string CarplayClient::Look(std::vector<std::string>* changes) {
    std::string window = WindowText(m_hwnd);
    if (window != m_lastWindow)
        changes->push_back(window);
    m_lastWindow = window;
    return "program " + std::string(kName) + " pid " + std::to_string(getpid()) + "\n" + window + "\n";
}

} // namespace velmora::sim
