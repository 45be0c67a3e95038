/*
 * Starts the programs named in the init record and keeps a socket link to the service on a thread
 * of its own. Attach leads to StartPrograms, which launches Link; Link connects and lets Serve
 * read until the link ends, then tries again. Tell writes to the same socket from whichever thread
 * calls it. m_lock guards the shared state and m_sendLock the writing; where both are needed,
 * m_sendLock is taken first.
 */
#include "CarplayPhone.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "CarplayRecord.h"
#include "sim/carplay/link/CarplayLinkPaths.h"
#include "sim/frame/UnixSocket.h"
#include "velmora/UnitPath.h"

namespace velmora::sim {

namespace {

constexpr int kRetryMs = 100;

bool Start(const WCHAR* program) {
    if (!program)
        return false;
    PROCESS_INFORMATION info{};
    if (!CreateProcess(program, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info)) {
        carplay::Record("CarplayAPI could not start " + carplay::Wide(program));
        return false;
    }
    // Closing the handles does not end the program; it runs on and is not waited for.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return true;
}

} // namespace

CarplayPhone& CarplayPhone::Instance() {
    static CarplayPhone phone;
    return phone;
}

CarplayPhone::~CarplayPhone() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool CarplayPhone::Attach(const CarPlayInitRecord& record) {
    {
        // The lock ends with this block because StartPrograms takes it again. The record is
        // written once only, as a second Attach returns false here.
        std::lock_guard<std::mutex> g(m_lock);
        if (m_bAttached)
            return false;
        m_record = record;
        m_bAttached = true;
    }
    StartPrograms();
    return true;
}

void CarplayPhone::StartPrograms() {
    const bool service = Start(m_record.pszServiceProgram);
    // A client that does not start changes nothing else; only the service decides whether there is
    // a link to wait for.
    Start(m_record.pszClientProgram);
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_bServiceStarted = service;
    }
    m_changed.notify_all();
    if (service)
        m_thread = std::thread([this] { Link(); });
}

bool CarplayPhone::IsAttached() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_bAttached;
}

bool CarplayPhone::WaitServer(int timeoutMs) {
    std::unique_lock<std::mutex> g(m_lock);
    auto up = [this] { return m_bAttached && (!m_bServiceStarted || m_bLinked); };
    if (timeoutMs < 0) {
        m_changed.wait(g, up);
        return true;
    }
    // Gives the condition's value when the time is up, so a timeout of 0 is a plain check.
    return m_changed.wait_for(g, std::chrono::milliseconds(timeoutMs), up);
}

// Reconnects while the service is not (yet) there; a link that ends is a phone gone.
void CarplayPhone::Link() {
    const std::string path = CarplayLinkPaths::ServiceSocket(UnitPath::RootFolder());
    while (!m_stop) {
        const int fd = UnixSocket::Connect(path);
        if (fd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
            continue;
        }
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_fd = fd;
            m_bLinked = true;
        }
        m_changed.notify_all();
        const bool ended = Serve(fd);
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_fd = -1;
            m_bPlugged = false;
        }
        // Tell reads m_fd and sends under this lock, so the socket is not closed in the middle of
        // a send, and a later Tell finds -1 instead of a number the system may have reused.
        std::lock_guard<std::mutex> s(m_sendLock);
        close(fd);
        if (ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
    }
}

// True when the link ended (not when the library is being unloaded).
bool CarplayPhone::Serve(int fd) {
    // A new decoder for each link, so half a message from a lost link is not joined to the first
    // bytes of the next.
    CarplayLinkDecoder decoder;
    char buffer[8192];
    while (!m_stop) {
        pollfd p{fd, POLLIN, 0};
        // The short timeout lets the loop notice m_stop while the phone is silent, so that the
        // destructor's join can return.
        if (poll(&p, 1, kRetryMs) <= 0)
            continue;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
            return true;
        if (n < 0)
            continue;
        for (const CarplayLinkMessage& m : decoder.Feed(buffer, static_cast<size_t>(n)))
            Dispatch(m);
    }
    return false;
}

void CarplayPhone::Tell(const std::string& verb, std::vector<std::string> words) {
    const std::string line = CarplayLinkCodec::Encode({verb, std::move(words)});
    // Held for the whole message, so that lines from different threads do not mix when send takes
    // only part of one.
    std::lock_guard<std::mutex> s(m_sendLock);
    int fd;
    {
        std::lock_guard<std::mutex> g(m_lock);
        fd = m_fd;
    }
    for (size_t sent = 0; fd >= 0 && sent < line.size();) {
        // MSG_NOSIGNAL turns a closed peer into an error here instead of a SIGPIPE that would end
        // the process.
        const ssize_t n = send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        sent += static_cast<size_t>(n);
    }
}

void CarplayPhone::OnResourceChange(const std::vector<int>& words) {
    std::vector<std::string> text;
    for (int w : words)
        text.push_back(std::to_string(w));
    Tell("resource", text);
}

void CarplayPhone::OnRequestUI() {
    Tell("request-ui");
}

void CarplayPhone::OnShowWindow(int show) {
    Tell("show-window", {std::to_string(show)});
}

void CarplayPhone::OnIperfStart(int) {}

std::string CarplayPhone::SessionAddress() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_bPlugged ? "fe80::2" : "";
}

} // namespace velmora::sim
