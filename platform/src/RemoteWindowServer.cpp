#include "RemoteWindowServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "RegisteredMessageTable.h"
#include "RemoteMessagePolicy.h"
#include "SentMessage.h"
#include "velmora/PlatformConfig.h"
#include "windebug.h"
#include "WindowFinder.h"
#include "WindowLink.h"
#include "WindowSystem.h"

namespace velmora {
namespace {

using Kind = WireRequest::Kind;
using Status = WireAnswer::Status;

struct ServerState {
    std::mutex lock;
    bool started = false;
    std::multiset<DWORD> remoteSenders;
    // Requests being answered; exit waits for them, so that a message that makes this process quit
    // still gets its answer to the sender.
    int answering = 0;
    std::condition_variable idle;
};

ServerState& State() {
    static ServerState* state = new ServerState; // its threads may outlive static destruction
    return *state;
}

// Marks the calling thread as delivering another process's sent message while it lives.
class RemoteSenderMark {
public:
    RemoteSenderMark() : id_(GetCurrentThreadId()) {
        std::lock_guard<std::mutex> g(State().lock);
        State().remoteSenders.insert(id_);
    }
    ~RemoteSenderMark() {
        std::lock_guard<std::mutex> g(State().lock);
        State().remoteSenders.erase(State().remoteSenders.find(id_));
    }

private:
    DWORD id_;
};

// Whether hwnd is a window here, and whether it is a top-level one.
bool LocalWindow(HWND hwnd, bool* topLevel) {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    auto window = ws.Find(hwnd);
    if (!window || window->destroying)
        return false;
    *topLevel = !window->IsChildStyle();
    return true;
}

void LogRefused(const WireRequest& r, HWND hwnd) {
    char line[160];
    std::snprintf(line, sizeof line, "velmora: message 0x%x to window 0x%llx from process %u refused\n",
                  r.message, static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hwnd)), r.senderPid);
    OutputDebugStringA(line);
}

// The receiver's copy of a WM_COPYDATA record; the window procedure may use it until it returns,
// also after answering early with ReplyMessage.
struct CopyData {
    explicit CopyData(const WireRequest& r)
        : bytes(r.payload), record{static_cast<ULONG_PTR>(r.dataTag), static_cast<DWORD>(bytes.size()),
                                   bytes.empty() ? nullptr : bytes.data()} {}
    std::string bytes;
    COPYDATASTRUCT record;
};

HWND AsHwnd(uint64_t value) {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
}

} // namespace

void RemoteWindowServer::AwaitAnswers() {
    ServerState& state = State();
    std::unique_lock<std::mutex> g(state.lock);
    state.idle.wait_for(g, std::chrono::seconds(1), [&] { return state.answering == 0; });
}

void RemoteWindowServer::EnsureRunning() {
    if (!Config().crossProcessWindows)
        return;
    RegisteredMessageTable::ShareEarlierNames(); // before a peer can take their ids
    ServerState& state = State();
    std::lock_guard<std::mutex> g(state.lock);
    if (state.started)
        return;
    state.started = true;
    std::string error;
    int fd = WindowLink::Listen(&error);
    if (fd < 0) {
        OutputDebugStringA(("velmora: windows not reachable from other processes: " + error + "\n").c_str());
        return;
    }
    std::atexit(AwaitAnswers);
    std::thread(Serve, fd).detach();
}

bool RemoteWindowServer::IsRemoteSender(DWORD threadId) {
    std::lock_guard<std::mutex> g(State().lock);
    return State().remoteSenders.count(threadId) != 0;
}

void RemoteWindowServer::Serve(int listenFd) {
    for (;;) {
        int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        if (!WindowLink::SameUser(fd)) {
            close(fd);
            continue;
        }
        {
            std::lock_guard<std::mutex> g(State().lock);
            ++State().answering;
        }
        std::thread(Answer, fd).detach();
    }
}

void RemoteWindowServer::Answer(int fd) {
    WireRequest request;
    WireAnswer answer{Status::BadRequest, 0};
    if (WindowLink::Read(fd, WindowLink::GuardMs, &request)) {
        request.senderPid = static_cast<uint32_t>(WindowLink::PeerPid(fd)); // not what the sender claims
        answer = Handle(request);
    }
    WindowLink::WriteAll(fd, WindowWire::Encode(answer)); // a sender that has gone is no matter
    close(fd);
    std::lock_guard<std::mutex> g(State().lock);
    if (--State().answering == 0)
        State().idle.notify_all();
}

WireAnswer RemoteWindowServer::Handle(const WireRequest& r) {
    switch (r.kind) {
    case Kind::Find:
        return FindLocal(r);
    case Kind::Broadcast:
        Broadcast(r);
        return {Status::Delivered, 0};
    default:
        return Deliver(r);
    }
}

WireAnswer RemoteWindowServer::Deliver(const WireRequest& r) {
    HWND hwnd = AsHwnd(r.hwnd);
    bool topLevel = false;
    if (!LocalWindow(hwnd, &topLevel))
        return {Status::NoWindow, 0};
    if (!r.payload.empty() && r.message != WM_COPYDATA)
        return {Status::BadRequest, 0};
    if (!RemoteMessagePolicy::Accepts(hwnd, r.message, topLevel, r.kind)) {
        LogRefused(r, hwnd);
        return {Status::Refused, 0};
    }
    WPARAM w = static_cast<WPARAM>(r.wParam);
    LPARAM l = static_cast<LPARAM>(r.lParam);
    switch (r.kind) {
    case Kind::Post:
        return {PostMessage(hwnd, r.message, w, l) ? Status::Delivered : Status::Failed, 0};
    case Kind::Notify:
        return {SendNotifyMessage(hwnd, r.message, w, l) ? Status::Delivered : Status::Failed, 0};
    default:
        return DeliverSent(r);
    }
}

WireAnswer RemoteWindowServer::DeliverSent(const WireRequest& r) {
    std::shared_ptr<CopyData> copy;
    LPARAM l = static_cast<LPARAM>(r.lParam);
    if (r.message == WM_COPYDATA) {
        copy = std::make_shared<CopyData>(r);
        l = reinterpret_cast<LPARAM>(&copy->record);
    }
    RemoteSenderMark mark;
    LRESULT result = 0;
    if (!SendWithPayload(AsHwnd(r.hwnd), r.message, static_cast<WPARAM>(r.wParam), l, copy, &result))
        return {Status::Failed, 0};
    return {Status::Delivered, static_cast<uint64_t>(result)};
}

WireAnswer RemoteWindowServer::FindLocal(const WireRequest& r) {
    std::u16string cls, title;
    bool hasClass = false, hasTitle = false;
    if (!WindowWire::DecodeNames(r.payload, &cls, &hasClass, &title, &hasTitle))
        return {Status::BadRequest, 0};
    HWND found = WindowFinder::Find(AsHwnd(r.hwnd), AsHwnd(r.after), hasClass ? cls.c_str() : nullptr,
                                    hasTitle ? title.c_str() : nullptr);
    return {Status::Delivered, reinterpret_cast<uintptr_t>(found)};
}

void RemoteWindowServer::Broadcast(const WireRequest& r) {
    std::vector<HWND> windows;
    {
        WindowSystem& ws = WindowSystem::Get();
        std::lock_guard<std::mutex> g(ws.Lock());
        windows = ws.TopLevel();
    }
    for (HWND h : windows)
        if (RemoteMessagePolicy::Accepts(h, r.message, true, Kind::Post))
            PostMessage(h, r.message, static_cast<WPARAM>(r.wParam), static_cast<LPARAM>(r.lParam));
        else
            LogRefused(r, h);
}

} // namespace velmora
