/*
 * Answers window requests that other processes of the same user send over a local socket.
 * EnsureRunning opens the listening socket and starts a detached thread that accepts connections;
 * Admit gives an admitted connection a thread of its own, which reads one request, has it handled
 * and writes back one answer. Posted, sent and broadcast messages pass RemoteMessagePolicy before
 * they reach a window, while finds, queries and window changes call the local window functions.
 * The threads share one ServerState that counts requests and payload bytes, so an admitted request
 * has to end in exactly one call of Answered, which gives its share back.
 */
#include "RemoteWindowServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "AcceptBackoff.h"
#include "MessageSender.h"
#include "RefusalLog.h"
#include "RegisteredMessageTable.h"
#include "RemoteMessagePolicy.h"
#include "SentMessage.h"
#include "velmora/Clock.h"
#include "velmora/PlatformConfig.h"
#include "velmora/RemoteWindows.h"
#include "windebug.h"
#include "WindowFinder.h"
#include "WindowLink.h"
#include "WindowSystem.h"

namespace velmora {
namespace {

using Kind = WireRequest::Kind;
using Status = WireAnswer::Status;

// Shared by the accepting thread, the answering threads and the exit handler. The mutex guards the
// fields below it; logging of troubles, refusals and busy answers is done after it is released, so
// that slow output does not hold up other requests.
struct ServerState {
    std::mutex lock;
    bool started = false;
    // Thread ids that hold a RemoteSenderMark now. A multiset, so that a thread with two marks
    // still counts as a remote sender after the inner one ends.
    std::multiset<DWORD> remoteSenders;
    // Requests being answered; exit waits for them, so that a message that makes this process quit
    // still gets its answer to the sender.
    int answering = 0;
    // Holds only senders with a request under way: Admit and Answered erase an entry whose count
    // is zero, so pids of finished processes do not pile up.
    std::map<uint32_t, int> answeringFor; // by sender
    // Raised by ReservePayload before the bytes are taken and lowered by Answered once the answer
    // is out; it never exceeds MaxPayloadInFlight.
    size_t payloadInFlight = 0;           // bytes of the requests being answered
    std::condition_variable idle;
    // Troubles already logged since nothing was last under way.
    bool busyLogged = false;
    bool threadLogged = false;
    bool payloadLogged = false;
    std::set<uint32_t> sendersLogged;
    RefusalLog refusals;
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
        // Erasing through the iterator takes out one entry; erasing by value would drop the marks
        // of an outer scope on this thread too.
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
    // A window being destroyed counts as gone. The lock is released on return, so the answer is a
    // snapshot: the window may still vanish before the caller uses it, and the later window calls
    // report that themselves.
    if (!window || window->destroying)
        return false;
    *topLevel = !window->IsChildStyle();
    return true;
}

void Log(const std::string& line) {
    OutputDebugStringA((line + "\n").c_str());
}

// The refusal log decides per sender how much is said: a full line, just a count of the refusals
// held back, or nothing. The verdict is taken under the state lock and printed after it.
void LogRefused(const WireRequest& r, HWND hwnd) {
    RefusalLog::Verdict verdict;
    {
        std::lock_guard<std::mutex> g(State().lock);
        verdict = State().refusals.Note(r.senderPid, Clock::NowMs());
    }
    char line[240];
    if (verdict.full)
        std::snprintf(line, sizeof line, "velmora: message 0x%x to window 0x%llx from process %u refused%s\n",
                      r.message, static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hwnd)),
                      r.senderPid, verdict.last ? "; its further refusals are only counted" : "");
    else if (verdict.counted)
        std::snprintf(line, sizeof line, "velmora: %llu more messages from process %u refused\n",
                      static_cast<unsigned long long>(verdict.counted), r.senderPid);
    else
        return;
    OutputDebugStringA(line);
}

// The receiver's copy of a WM_COPYDATA record; the window procedure may use it until it returns,
// also after answering early with ReplyMessage.
struct CopyData {
    // The record points into this object's own bytes, so bytes must stay declared before record,
    // and the object must not be copied or moved. An empty payload gives length 0 and a null
    // pointer.
    explicit CopyData(const WireRequest& r)
        : bytes(r.payload), record{static_cast<ULONG_PTR>(r.dataTag), static_cast<DWORD>(bytes.size()),
                                   bytes.empty() ? nullptr : bytes.data()} {}
    std::string bytes;
    COPYDATASTRUCT record;
};

// The receiver's copy of a port device's WM_DEVICECHANGE record, its name after the header.
struct DeviceRecord {
    // The vector is zero-filled and one WCHAR longer than the name needs, which terminates the
    // name: a 10-byte name (five characters) takes 12 bytes after the header. dbcp_size counts
    // that terminator too.
    explicit DeviceRecord(const WireRequest& r)
        : bytes(offsetof(DEV_BROADCAST_PORT, dbcp_name) + r.payload.size() + sizeof(WCHAR), 0) {
        auto* port = reinterpret_cast<DEV_BROADCAST_PORT*>(bytes.data());
        port->dbcp_size = static_cast<DWORD>(bytes.size());
        port->dbcp_devicetype = DBT_DEVTYP_PORT;
        std::memcpy(port->dbcp_name, r.payload.data(), r.payload.size());
    }
    std::vector<char> bytes;
};

HWND AsHwnd(uint64_t value) {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
}

} // namespace

// Runs at exit. It returns at once when no request is under way and gives up after a second, so a
// window procedure that hangs cannot keep the process from ending.
void RemoteWindowServer::AwaitAnswers() {
    ServerState& state = State();
    std::unique_lock<std::mutex> g(state.lock);
    state.idle.wait_for(g, std::chrono::seconds(1), [&] { return state.answering == 0; });
}

size_t RemoteWindowServer::PayloadInFlight() {
    std::lock_guard<std::mutex> g(State().lock);
    return State().payloadInFlight;
}

// May be called again and again; only the first call that gets past the started check listens. The
// check and the start share one lock, so two threads creating windows at once cannot both open the
// socket.
void RemoteWindowServer::EnsureRunning() {
    if (!Config().crossProcessWindows)
        return;
    RegisteredMessageTable::ShareEarlierNames(); // before a peer can take their ids
    ServerState& state = State();
    std::lock_guard<std::mutex> g(state.lock);
    if (state.started)
        return;
    // Stays set when Listen fails, so that failure is logged once and not tried again; only a
    // thread that could not be started clears it.
    state.started = true;
    std::string error;
    int fd = WindowLink::Listen(&error);
    if (fd < 0) {
        Log("velmora: windows not reachable from other processes: " + error);
        return;
    }
    try {
        std::thread(Serve, fd).detach();
    } catch (const std::system_error& e) {
        // No thread took the descriptor over, so it is still owned here.
        close(fd);
        state.started = false; // the next window tries again
        Log(std::string("velmora: windows not reachable from other processes: ") + e.what());
        return;
    }
    // Registered only once the server runs, and once per process, since started stays true from
    // here on.
    std::atexit(AwaitAnswers);
}

bool RemoteWindowServer::IsRemoteSender(DWORD threadId) {
    std::lock_guard<std::mutex> g(State().lock);
    return State().remoteSenders.count(threadId) != 0;
}

// Runs on its own thread until the backoff declares the socket broken. It reads nothing from a
// connection itself, so a slow peer holds up only its own answering thread.
void RemoteWindowServer::Serve(int listenFd) {
    AcceptBackoff backoff;
    for (;;) {
        // Close-on-exec keeps a program started by this process from inheriting the connection and
        // holding it open after it has been answered.
        int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (!WaitAfterAcceptError(errno, &backoff))
                return;
            continue;
        }
        if (int failures = backoff.AfterSuccess())
            Log("velmora: accepting window messages again; attempts that failed: " +
                std::to_string(failures));
        // Another user's connection is closed without an answer and before it counts against any
        // limit.
        if (!WindowLink::SameUser(fd)) {
            close(fd);
            continue;
        }
        Admit(fd, static_cast<uint32_t>(WindowLink::PeerPid(fd))); // not what the sender claims
    }
}

// False when the socket is broken for good.
bool RemoteWindowServer::WaitAfterAcceptError(int err, AcceptBackoff* backoff) {
    // The backoff answers with Stop, with 0 for an error after which accept can be tried again at
    // once, or with the milliseconds to wait.
    int waitMs = backoff->AfterError(err);
    if (waitMs == AcceptBackoff::Stop) {
        Log(std::string("velmora: windows no longer reachable from other processes: ") + std::strerror(err));
        return false;
    }
    if (waitMs == 0)
        return true;
    if (backoff->StartedWaiting())
        Log(std::string("velmora: cannot accept window messages from other processes: ") +
            std::strerror(err) + "; trying again");
    // A plain sleep, measured by Clock: nobody else knows the mutex or the condition, and the
    // predicate is never true, so the wait ends only at its deadline.
    std::mutex lock;
    std::condition_variable never;
    std::unique_lock<std::mutex> g(lock);
    Clock::WaitUntil(g, never, Clock::NowMs() + static_cast<uint64_t>(waitMs), [] { return false; });
    return true;
}

// An answering thread for fd, or a Busy answer when too many are under way (in all, or from this
// sender) or none can be started. Each trouble is logged once until the requests under way have all been
// answered.
void RemoteWindowServer::Admit(int fd, uint32_t sender) {
    ServerState& state = State();
    std::string trouble; // to log: the first time since nothing was under way
    bool admitted = false;
    {
        // The limits are checked and the counts raised in one step, because answering threads
        // lower the same counts meanwhile.
        std::lock_guard<std::mutex> g(state.lock);
        // Looking up a new sender makes an entry of 0. It is a reference into the map, so it must
        // not be used after the erase below.
        int& mine = state.answeringFor[sender];
        if (state.answering >= MaxAnswering) {
            if (!std::exchange(state.busyLogged, true))
                trouble = std::to_string(MaxAnswering) +
                          " window messages from other processes under way; more are answered busy";
        } else if (mine >= MaxAnsweringPerSender) {
            if (state.sendersLogged.insert(sender).second)
                trouble = "process " + std::to_string(sender) + " has " +
                          std::to_string(MaxAnsweringPerSender) +
                          " window messages under way; more of its are answered busy";
        } else {
            ++state.answering;
            ++mine;
            admitted = true;
        }
        // Reached with 0 only when the overall limit turned away a sender that had nothing under
        // way; its new entry goes again.
        if (mine == 0)
            state.answeringFor.erase(sender);
    }
    if (!trouble.empty())
        Log("velmora: " + trouble);
    if (!admitted) {
        AnswerBusy(fd);
        return;
    }
    try {
        std::thread(Answer, fd, sender).detach();
    } catch (const std::system_error& e) {
        // The request was already counted, so the failed start has to be undone through Answered,
        // with 0 bytes because no payload was reserved yet. If it was the only request under way,
        // that also clears threadLogged, and the next failure is logged again.
        bool firstTime = false;
        {
            std::lock_guard<std::mutex> g(state.lock);
            firstTime = !std::exchange(state.threadLogged, true);
        }
        if (firstTime)
            Log(std::string("velmora: no thread for a window message from another process: ") + e.what());
        AnswerBusy(fd);
        Answered(sender, 0);
    }
}

// Takes over the descriptor and closes it. It runs on the accepting thread when a limit is
// reached, so it must not wait for the peer.
void RemoteWindowServer::AnswerBusy(int fd) {
    // A fresh socket's buffer takes the few bytes at once.
    WindowLink::WriteAll(fd, WindowWire::Encode(WireAnswer{Status::Busy, 0}));
    close(fd);
}

// The payload is taken only while the bytes of the requests under way stay within their bound.
bool RemoteWindowServer::ReservePayload(uint32_t length) {
    ServerState& state = State();
    bool firstTime = false;
    {
        std::lock_guard<std::mutex> g(state.lock);
        // A request that fills the bound exactly is still taken. Test and addition share one lock,
        // so two requests cannot both claim the last free bytes.
        if (state.payloadInFlight + length <= MaxPayloadInFlight) {
            state.payloadInFlight += length;
            return true;
        }
        firstTime = !std::exchange(state.payloadLogged, true);
    }
    if (firstTime)
        Log("velmora: " + std::to_string(MaxPayloadInFlight) +
            " bytes of window messages from other processes under way; more are answered busy");
    return false;
}

// Owns fd and the slot Admit counted. Every path runs down to Answered; an early return would
// leave the counts raised for good and make exit wait its full second.
void RemoteWindowServer::Answer(int fd, uint32_t sender) {
    WireRequest request;
    // The answer for a request that could not be read. A refused reservation turns it into Busy,
    // so that the sender can tell a passing shortage from a malformed request.
    WireAnswer answer{Status::BadRequest, 0};
    uint32_t reserved = 0;
    bool refused = false;
    auto reserve = [&](uint32_t length) {
        if (!ReservePayload(length))
            return false;
        // Remembered only after the reservation succeeded, so Answered gives back exactly what was
        // taken. It holds a single length, which relies on one reservation per request.
        reserved = length;
        return true;
    };
    if (WindowLink::Read(fd, WindowLink::GuardMs, &request, reserve, &refused)) {
        // Whatever pid the request held is replaced by the one read from the socket; the refusal
        // log and the acting sender below rely on it.
        request.senderPid = sender;
        answer = Handle(request);
    } else if (refused) {
        answer = {Status::Busy, 0};
    }
    WindowLink::WriteAll(fd, WindowWire::Encode(answer)); // a sender that has gone is no matter
    close(fd);
    // Comes after the write: once the count drops to 0 the exit handler may let the process end,
    // and the answer must be out by then.
    Answered(sender, reserved);
}

// The counterpart of Admit and ReservePayload. Only the request that brings the total to 0 resets
// the logged troubles and wakes the exit handler; with three under way, the first two to finish
// just lower the counts.
void RemoteWindowServer::Answered(uint32_t sender, uint32_t payload) {
    ServerState& state = State();
    std::lock_guard<std::mutex> g(state.lock);
    state.payloadInFlight -= payload;
    if (--state.answeringFor[sender] <= 0)
        state.answeringFor.erase(sender);
    if (--state.answering > 0)
        return;
    state.busyLogged = state.threadLogged = state.payloadLogged = false;
    state.sendersLogged.clear();
    state.idle.notify_all();
}

// Kinds without a case of their own, such as Send, Post and Notify, are messages for one window
// and go to Deliver. A broadcast counts as delivered whatever the single windows made of it.
WireAnswer RemoteWindowServer::Handle(const WireRequest& r) {
    switch (r.kind) {
    case Kind::Find:
        return FindLocal(r);
    case Kind::Broadcast:
        Broadcast(r);
        return {Status::Delivered, 0};
    case Kind::DeviceChange:
        return DeviceChange(r);
    case Kind::Query:
    case Kind::Show:
    case Kind::Place:
    case Kind::Activate:
        return Operate(r);
    default:
        return Deliver(r);
    }
}

WireAnswer RemoteWindowServer::Deliver(const WireRequest& r) {
    MessageSender::Acting acting(r.senderPid);
    HWND hwnd = AsHwnd(r.hwnd);
    bool topLevel = false;
    if (!LocalWindow(hwnd, &topLevel))
        return {Status::NoWindow, 0};
    // Only these two messages have a pointer that DeliverSent can rebuild from a payload; with any
    // other message the bytes would have nowhere to go.
    if (!r.payload.empty() && r.message != WM_COPYDATA && r.message != WM_DEVICECHANGE)
        return {Status::BadRequest, 0};
    // The name must be there and consist of whole characters: 10 bytes pass, 0 or 7 do not.
    // DeviceRecord copies the bytes without checking them again.
    if (r.message == WM_DEVICECHANGE && (r.payload.empty() || r.payload.size() % sizeof(WCHAR)))
        return {Status::BadRequest, 0};
    // The policy takes WM_COPYDATA and WM_DEVICECHANGE only as sends. So a post or notify that
    // gets past here never has a payload, and its lParam goes on unchanged.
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

// For the two messages with a payload, the sender's lParam is replaced by the address of a copy in
// this process, as a pointer from another process means nothing here.
WireAnswer RemoteWindowServer::DeliverSent(const WireRequest& r) {
    // Shared ownership, handed on with the message: the window procedure may still read the record
    // after an early reply has let this function return.
    std::shared_ptr<const void> copy;
    LPARAM l = static_cast<LPARAM>(r.lParam);
    if (r.message == WM_COPYDATA) {
        auto data = std::make_shared<CopyData>(r);
        l = reinterpret_cast<LPARAM>(&data->record);
        copy = data;
    } else if (r.message == WM_DEVICECHANGE) {
        auto device = std::make_shared<DeviceRecord>(r);
        l = reinterpret_cast<LPARAM>(device->bytes.data());
        copy = device;
    }
    // Placed just around the send, so IsRemoteSender is true for this thread while the message is
    // being delivered and false again once it returns.
    RemoteSenderMark mark;
    LRESULT result = 0;
    if (!SendWithPayload(AsHwnd(r.hwnd), r.message, static_cast<WPARAM>(r.wParam), l, copy, &result))
        return {Status::Failed, 0};
    // The window procedure's result travels beside the status, so a result of 0 is not mistaken
    // for a failed send.
    return {Status::Delivered, static_cast<uint64_t>(result)};
}

WireAnswer RemoteWindowServer::FindLocal(const WireRequest& r) {
    std::u16string cls, title;
    bool hasClass = false, hasTitle = false;
    if (!WindowWire::DecodeNames(r.payload, &cls, &hasClass, &title, &hasTitle))
        return {Status::BadRequest, 0};
    // A name that was not given becomes a null pointer, which is different from an empty name. A
    // search without a match is still Delivered, with the value 0.
    HWND found = WindowFinder::Find(AsHwnd(r.hwnd), AsHwnd(r.after), hasClass ? cls.c_str() : nullptr,
                                    hasTitle ? title.c_str() : nullptr);
    return {Status::Delivered, reinterpret_cast<uintptr_t>(found)};
}

WireAnswer RemoteWindowServer::DeviceChange(const WireRequest& r) {
    std::u16string name, ignored;
    bool hasName = false, hasTitle = false;
    // The device name travels in the class name's place and is required; a title is decoded but
    // not used.
    if (!WindowWire::DecodeNames(r.payload, &name, &hasName, &ignored, &hasTitle) || !hasName)
        return {Status::BadRequest, 0};
    return {AnnounceDevice(static_cast<DWORD>(r.wParam), name.c_str(), false) ? Status::Delivered
                                                                              : Status::BadRequest,
            0};
}

void RemoteWindowServer::Broadcast(const WireRequest& r) {
    MessageSender::Acting acting(r.senderPid);
    std::vector<HWND> windows;
    {
        WindowSystem& ws = WindowSystem::Get();
        std::lock_guard<std::mutex> g(ws.Lock());
        // The handles are copied so that the window lock is not held while posting. A window that
        // goes in between only makes its own post fail, and that result is not looked at.
        windows = ws.TopLevel();
    }
    for (HWND h : windows)
        if (RemoteMessagePolicy::Accepts(h, r.message, true, Kind::Post))
            PostMessage(h, r.message, static_cast<WPARAM>(r.wParam), static_cast<LPARAM>(r.lParam));
        else
            LogRefused(r, h);
}

// Queries are answered for child windows too, while changes reach top-level windows only. The
// request's message field has another meaning here: it selects the fact for a Query and holds the
// SetWindowPos flags for a Place.
WireAnswer RemoteWindowServer::Operate(const WireRequest& r) {
    HWND hwnd = AsHwnd(r.hwnd);
    bool topLevel = false;
    if (!LocalWindow(hwnd, &topLevel))
        return {Status::NoWindow, 0};
    if (r.kind == Kind::Query) {
        switch (r.message) {
        case WireRequest::Exists:
            return {Status::Delivered, 1};
        case WireRequest::Visible:
            return {Status::Delivered, IsWindowVisible(hwnd) ? 1u : 0u};
        case WireRequest::ThreadId:
            return {Status::Delivered, GetWindowThreadProcessId(hwnd, nullptr)};
        case WireRequest::Rect: {
            RECT rect{};
            GetWindowRect(hwnd, &rect);
            uint64_t packed = 0;
            // Four 16-bit edges in one value, left ending up lowest: left 10, top 20, right 110,
            // bottom 220 give 0x00DC006E0014000A. An edge of -5 is stored as 0xFFFB, so the reader
            // must sign-extend each part; edges have to lie within -32768..32767.
            for (LONG edge : {rect.bottom, rect.right, rect.top, rect.left})
                packed = packed << 16 | static_cast<uint16_t>(edge);
            return {Status::Delivered, packed};
        }
        default:
            return {Status::BadRequest, 0};
        }
    }
    if (!topLevel) {
        LogRefused(r, hwnd);
        return {Status::Refused, 0};
    }
    // Two 32-bit numbers share one 64-bit field. Going through uint32_t keeps the sign: a wParam
    // of 0x00000014FFFFFFFB gives x = -5 and y = 20.
    auto low = [](uint64_t v) { return static_cast<int>(static_cast<uint32_t>(v)); };
    auto high = [](uint64_t v) { return static_cast<int>(static_cast<uint32_t>(v >> 32)); };
    switch (r.kind) {
    case Kind::Show:
        // ShowWindow returns whether the window was visible before, so the value 0 describes the
        // earlier state and is no failure.
        return {Status::Delivered, ShowWindow(hwnd, static_cast<int>(r.wParam)) ? 1u : 0u};
    case Kind::Place:
        return {SetWindowPos(hwnd, AsHwnd(r.after), low(r.wParam), high(r.wParam), low(r.lParam),
                             high(r.lParam), r.message)
                    ? Status::Delivered
                    : Status::Failed,
                0};
    // Only Activate is left here: queries have returned above, and Handle passes on no other kind.
    default:
        return {SetForegroundWindow(hwnd) ? Status::Delivered : Status::Failed, 0};
    }
}

} // namespace velmora
