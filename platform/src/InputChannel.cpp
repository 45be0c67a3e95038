#include "InputChannel.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "ShellSocketCommands.h"
#include "velmora/PlatformConfig.h"
#include "velmora/PrivateFolder.h"
#include "windebug.h"

namespace velmora {
namespace {

struct Client {
    int fd;
    std::string pending; // received, not yet a whole line
    std::string replies; // answered, not yet taken by the client
    bool ended = false;  // sends no more; kept until it has its replies
};

// A client that takes none of its replies is read no further until it does, so it holds up neither
// the other clients nor Stop().
constexpr size_t kMaxReplies = 64 * 1024;

bool MakeAddress(const std::string& path, sockaddr_un* addr, std::string* error) {
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    if (path.size() >= sizeof addr->sun_path) {
        *error = "socket path too long: " + path;
        return false;
    }
    std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// True when a live process answers on the socket; a stale file left by a crash does not.
bool SomeoneServes(const sockaddr_un& addr) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool served = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return served;
}

// Sends what the client takes now, without waiting; false when it has gone.
bool Flush(Client* client) {
    while (!client->replies.empty()) {
        ssize_t n =
            send(client->fd, client->replies.data(), client->replies.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (n <= 0)
            return false;
        client->replies.erase(0, static_cast<size_t>(n));
    }
    return true;
}

// Answers every whole line that has arrived; false when the client is to be dropped.
bool AnswerLines(const InputChannel& channel, Client* client) {
    size_t end;
    while ((end = client->pending.find('\n')) != std::string::npos) {
        client->replies += channel.Answer(std::string_view(client->pending).substr(0, end)) + "\n";
        client->pending.erase(0, end + 1);
    }
    if (client->pending.size() > InputChannel::MaxLine) {
        client->replies += "error line too long\n";
        Flush(client);
        return false;
    }
    return Flush(client);
}

short Events(const Client& client) {
    bool read = !client.ended && client.replies.size() < kMaxReplies;
    return static_cast<short>((read ? POLLIN : 0) | (client.replies.empty() ? 0 : POLLOUT));
}

// Serves one client whose socket is ready; false when it is to be dropped.
bool ServeClient(const InputChannel& channel, Client* client, short revents) {
    if ((revents & POLLOUT) && !Flush(client))
        return false;
    if (!client->ended && (revents & ~POLLOUT)) {
        char buf[512];
        ssize_t n = recv(client->fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n < 0)
            return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK;
        if (n == 0)
            client->ended = true;
        client->pending.append(buf, static_cast<size_t>(n));
        if (!AnswerLines(channel, client))
            return false;
    } else if (revents & (POLLHUP | POLLERR)) {
        return false;
    }
    return !(client->ended && client->replies.empty());
}

} // namespace

InputChannel::InputChannel(Handler handler) : handler_(std::move(handler)) {}

InputChannel::~InputChannel() {
    Stop();
}

bool InputChannel::Start(const std::string& root, std::string* error) {
    Stop();
    std::string dir = PrivateFolder::Ensure(root);
    if (dir.empty()) {
        *error = "cannot make the private folder under " + root;
        return false;
    }
    std::string path = dir + "/shell.sock";
    sockaddr_un addr;
    if (!MakeAddress(path, &addr, error))
        return false;
    if (SomeoneServes(addr)) {
        *error = "another shell serves " + path;
        return false;
    }
    unlink(path.c_str());
    listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Only our user may move the pointer, whatever the umask (connecting needs write permission).
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        chmod(path.c_str(), 0600) != 0 || listen(listenFd_, 8) != 0 || pipe2(wakeFds_, O_CLOEXEC) != 0) {
        *error = "cannot serve " + path + ": " + std::strerror(errno);
        Stop();
        return false;
    }
    path_ = path;
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void InputChannel::Stop() {
    if (thread_.joinable()) {
        if (write(wakeFds_[1], "q", 1) < 0)
            OutputDebugStringA("input: cannot wake the socket thread\n");
        thread_.join();
    }
    for (int* fd : {&listenFd_, &wakeFds_[0], &wakeFds_[1]}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
    if (!path_.empty())
        unlink(path_.c_str());
    path_.clear();
}

std::string InputChannel::Answer(std::string_view line) const {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (ShellSocketCommands::Takes(line)) {
        std::vector<std::string> lines;
        std::string refused = ShellSocketCommands::Run(line, &lines);
        std::string reply;
        for (const std::string& l : lines)
            reply += l + "\n";
        return reply + (refused.empty() ? "ok" : "error " + refused);
    }
    PointerCommand command;
    std::string error;
    if (!PointerCommand::Parse(line, Config().screenWidth, Config().screenHeight, &command, &error))
        return "error " + error;
    error = handler_ ? handler_(command) : "no window system";
    return error.empty() ? "ok" : "error " + error;
}

void InputChannel::Serve() {
    std::vector<Client> clients;
    for (;;) {
        std::vector<pollfd> fds = {{wakeFds_[0], POLLIN, 0}, {listenFd_, POLLIN, 0}};
        for (const Client& c : clients)
            fds.push_back({c.fd, Events(c), 0});
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents)
            break;
        for (size_t i = clients.size(); i-- > 0;) {
            if (fds[i + 2].revents && !ServeClient(*this, &clients[i], fds[i + 2].revents)) {
                close(clients[i].fd);
                clients.erase(clients.begin() + static_cast<long>(i));
            }
        }
        if (fds[1].revents & POLLIN) {
            int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                clients.push_back({fd, {}, {}, false});
        }
    }
    for (const Client& c : clients)
        close(c.fd);
}

} // namespace velmora
