/*
 * Carries window calls to the process that owns the window and brings its answer back. A handle
 * holds its owner's pid in the upper 32 bits, so the target of a call is read from the handle
 * itself; searches and broadcasts go through the list of peers instead. Each call builds one
 * request, opens a connection for it, reads one answer and closes the connection. Most calls block
 * on a guard time for that answer, but a send that wants a result waits on this thread's queue, so
 * that two threads sending to each other do not lock up. Failures are left in the last error,
 * which searches and broadcasts do not pass on as a result.
 */
#include "RemoteWindowClient.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <system_error>
#include <thread>

#include "velmora/Clock.h"
#include "velmora/PlatformConfig.h"
#include "WindowLink.h"
#include "WindowSystem.h"

namespace velmora {
namespace {

using Kind = WireRequest::Kind;
using Status = WireAnswer::Status;

constexpr uintptr_t kMaxPid = 0x400000; // the kernel's pid limit

// Both parameters travel as plain numbers. A pointer in lParam would mean nothing in the other
// process, so Send replaces it with a payload for the messages that carry one.
WireRequest Request(Kind kind, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WireRequest r;
    r.kind = kind;
    r.hwnd = reinterpret_cast<uintptr_t>(hwnd);
    r.message = msg;
    r.senderPid = static_cast<uint32_t>(getpid());
    r.wParam = wParam;
    r.lParam = static_cast<uint64_t>(lParam);
    return r;
}

// WM_COPYDATA: the record's bytes travel, its pointer does not.
bool AttachCopyData(LPARAM lParam, WireRequest* r) {
    auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // A null lpData is accepted only with cbData 0. The size limit is checked before anything is
    // copied into the request.
    if (!cds || (cds->cbData && !cds->lpData) || cds->cbData > WindowWire::MaxPayload)
        return false;
    r->dataTag = cds->dwData;
    r->lParam = 0;
    r->payload.assign(static_cast<const char*>(cds->lpData), cds->cbData);
    return true;
}

// WM_DEVICECHANGE for a port device: the name travels, the record is built again on arrival.
bool AttachDeviceName(LPARAM lParam, WireRequest* r) {
    auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
    // The record must claim room for at least one character of the name, which also keeps the
    // subtraction below from wrapping around.
    if (!header || header->dbch_devicetype != DBT_DEVTYP_PORT ||
        header->dbch_size < offsetof(DEV_BROADCAST_PORT, dbcp_name) + sizeof(WCHAR))
        return false;
    auto* port = reinterpret_cast<const DEV_BROADCAST_PORT*>(header);
    // The scan is bounded by the record's size, so a name without a terminator ends there. With
    // the name at offset 12, a size of 22 gives room for 5 characters; "COM1" stops at n = 4 and
    // travels as 8 bytes without its terminator.
    size_t room = (header->dbch_size - offsetof(DEV_BROADCAST_PORT, dbcp_name)) / sizeof(WCHAR);
    size_t n = 0;
    while (n < room && port->dbcp_name[n])
        ++n;
    r->lParam = 0;
    r->payload.assign(reinterpret_cast<const char*>(port->dbcp_name), n * sizeof(WCHAR));
    return n > 0;
}

// Turns the peer's verdict into a result and a last error. Statuses not listed count as a window
// that does not exist.
bool Delivered(const WireAnswer& a) {
    switch (a.status) {
    case Status::Delivered:
        return true;
    case Status::Refused:
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    case Status::BadRequest:
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    case Status::Busy:
        SetLastError(ERROR_NOT_ENOUGH_QUOTA); // as a full message queue answers
        return false;
    default:
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
}

// Connected to pid with the request written, or -1 (last error set).
int Open(int pid, const WireRequest& r) {
    int fd = WindowLink::Connect(pid);
    if (fd >= 0 && WindowLink::WriteRequest(fd, WindowWire::Encode(r)))
        return fd;
    WindowLink::Close(fd);
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
}

// A request whose answer comes at once (the peer's own thread answers, not its window's).
bool Exchange(int pid, const WireRequest& r, WireAnswer* answer) {
    // True only means that an answer arrived; it may still be a refusal, so callers check its
    // status afterwards.
    int fd = Open(pid, r);
    if (fd < 0)
        return false;
    bool timedOut = false;
    bool ok = WindowLink::Read(fd, WindowLink::GuardMs, answer, &timedOut);
    WindowLink::Close(fd);
    if (!ok)
        SetLastError(timedOut ? ERROR_TIMEOUT : ERROR_INVALID_WINDOW_HANDLE); // stuck, or ended meanwhile
    return ok;
}

struct PendingAnswer {
    bool done = false;
    bool ok = false;
    WireAnswer answer;
};

// Waits for a send's answer as a cross-thread send waits: messages sent to this thread are handled
// meanwhile. A reader thread blocks on the socket and wakes this thread's queue.
bool AwaitAnswer(int fd, UINT flags, uint64_t deadline, WireAnswer* answer) {
    WindowSystem& ws = WindowSystem::Get();
    std::unique_lock<std::mutex> lock(ws.Lock());
    auto self = ws.CurrentQueue();
    // The reader holds its own references to this record and to the queue. The record is read and
    // written under the window system's lock until the reader has been joined.
    auto pending = std::make_shared<PendingAnswer>();
    std::thread reader;
    try {
        reader = std::thread([fd, pending, self] {
            WireAnswer a;
            // This read has no time limit of its own. The deadline is kept by the waiting thread,
            // which ends the read by shutting the socket down.
            bool ok = WindowLink::Read(fd, -1, &a);
            std::lock_guard<std::mutex> g(WindowSystem::Get().Lock());
            *pending = PendingAnswer{true, ok, a};
            self->Wake();
        });
    } catch (const std::system_error&) { // the message may still arrive; its answer cannot be waited for
        lock.unlock();
        WindowLink::Close(fd);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    while (!pending->done) {
        // After each message handled the loop starts over, so an answer that came in meanwhile is
        // seen before another message is taken. SMTO_BLOCK leaves sent messages waiting.
        if (!(flags & SMTO_BLOCK) && self->HandleOneSent(lock))
            continue;
        if (deadline != UINT64_MAX && Clock::NowMs() >= deadline)
            break;
        // Remembered under the lock before waiting, so that a change in the queue ends the wait as
        // well as the answer does, and the loop can look for sent messages again. A deadline of
        // UINT64_MAX waits without limit.
        uint64_t generation = self->Generation();
        Clock::WaitUntil(lock, self->cv, deadline,
                         [&] { return pending->done || self->Generation() != generation; });
    }
    bool timedOut = !pending->done;
    // The outcome is settled while the lock is held, so an answer arriving after this point no
    // longer counts. The lock must be released before the join, because the reader needs it to
    // store its result.
    lock.unlock();
    if (timedOut)
        shutdown(fd, SHUT_RDWR); // ends the reader; the peer's late answer goes nowhere
    // After a time-out only the shutdown above lets this join return. The descriptor is closed
    // after the join, since its number could otherwise be reused while the reader still reads from
    // it.
    reader.join();
    WindowLink::Close(fd);
    if (timedOut) {
        SetLastError(ERROR_TIMEOUT);
        return false;
    }
    if (!pending->ok) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE); // the peer ended before answering
        return false;
    }
    *answer = pending->answer;
    return true;
}

} // namespace

// Pid 1234 (0x4D2) and serial 0x10 give 0x000004D200000010. Bits of the serial above the lower 32
// are dropped so that they cannot alter the pid.
uintptr_t RemoteWindowClient::OwnHandle(uintptr_t serial) {
    return (static_cast<uintptr_t>(getpid()) << 32) | (serial & 0xFFFFFFFFu);
}

int RemoteWindowClient::OwnerOf(HWND hwnd) {
    return static_cast<int>(reinterpret_cast<uintptr_t>(hwnd) >> 32);
}

// Special handles are not taken for remote ones: a small value such as 0xFFFF has owner 0, and -1
// has owner 0xFFFFFFFF, which is above the pid limit.
bool RemoteWindowClient::IsRemote(HWND hwnd) {
    uintptr_t owner = reinterpret_cast<uintptr_t>(hwnd) >> 32;
    return Config().crossProcessWindows && owner != 0 && owner < kMaxPid &&
           owner != static_cast<uintptr_t>(getpid());
}

BOOL RemoteWindowClient::Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The record behind lParam is only sure to exist while its sender waits, and a post does not
    // wait.
    if (msg == WM_COPYDATA) {
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return FALSE;
    }
    WireAnswer answer;
    return Exchange(OwnerOf(hwnd), Request(Kind::Post, hwnd, msg, wParam, lParam), &answer) &&
           Delivered(answer);
}

void RemoteWindowClient::Broadcast(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!Config().crossProcessWindows || msg == WM_COPYDATA)
        return;
    WireRequest r = Request(Kind::Broadcast, nullptr, msg, wParam, lParam);
    // Peers are asked one after another, each with its own guard time. One that fails or refuses
    // does not keep the message from the rest.
    for (int pid : WindowLink::Peers()) {
        WireAnswer ignored;
        Exchange(pid, r, &ignored);
    }
}

void RemoteWindowClient::AnnounceDevice(DWORD event, const WCHAR* name) {
    if (!Config().crossProcessWindows)
        return;
    // The event travels as wParam and the device name as payload, leaving lParam 0.
    WireRequest r = Request(Kind::DeviceChange, nullptr, WM_DEVICECHANGE, event, 0);
    r.payload = WindowWire::EncodeNames(name, nullptr);
    for (int pid : WindowLink::Peers()) {
        WireAnswer ignored;
        Exchange(pid, r, &ignored);
    }
}

bool RemoteWindowClient::Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool notify, UINT flags,
                              uint64_t deadline, LRESULT* result) {
    *result = 0;
    WireRequest r = Request(notify ? Kind::Notify : Kind::Send, hwnd, msg, wParam, lParam);
    // Messages with a record behind lParam must be real sends, so a notification is refused before
    // any connection is made. A record that cannot be packed is reported as a bad parameter.
    if (msg == WM_COPYDATA && (notify || !AttachCopyData(lParam, &r))) {
        SetLastError(notify ? ERROR_MESSAGE_SYNC_ONLY : ERROR_INVALID_PARAMETER);
        return false;
    }
    if (msg == WM_DEVICECHANGE && (notify || !AttachDeviceName(lParam, &r))) {
        SetLastError(notify ? ERROR_MESSAGE_SYNC_ONLY : ERROR_INVALID_PARAMETER);
        return false;
    }
    WireAnswer answer;
    // A notification is finished once the peer has taken it. The flags and the deadline play no
    // part here, and *result stays 0.
    if (notify)
        return Exchange(OwnerOf(hwnd), r, &answer) && Delivered(answer);
    int fd = Open(OwnerOf(hwnd), r);
    // The order matters: AwaitAnswer takes over the descriptor and closes it on every path, and
    // the answer is filled in only when it succeeds.
    if (fd < 0 || !AwaitAnswer(fd, flags, deadline, &answer) || !Delivered(answer))
        return false;
    *result = static_cast<LRESULT>(answer.result);
    return true;
}

HWND RemoteWindowClient::Find(HWND parent, HWND after, LPCWSTR cls, LPCWSTR title) {
    // A class given as an atom is a number, not a string that could be encoded. A parent in this
    // process is left to the local search.
    if (!Config().crossProcessWindows || (cls && IS_INTRESOURCE(cls)) || (parent && !IsRemote(parent)))
        return nullptr;
    WireRequest r = Request(Kind::Find, parent, 0, 0, 0);
    r.after = reinterpret_cast<uintptr_t>(after);
    r.payload = WindowWire::EncodeNames(cls, title);
    std::vector<int> owners = parent ? std::vector<int>{OwnerOf(parent)} : WindowLink::Peers();
    for (int pid : owners) {
        WireAnswer answer;
        // A peer that fails or finds nothing is passed over and the next one is asked.
        if (!Exchange(pid, r, &answer) || answer.status != Status::Delivered || !answer.result)
            continue;
        HWND found = reinterpret_cast<HWND>(static_cast<uintptr_t>(answer.result));
        if (OwnerOf(found) == pid) // a peer answers for its own windows only
            return found;
    }
    return nullptr;
}

std::vector<HWND> RemoteWindowClient::TopLevelWindows() {
    std::vector<HWND> windows;
    if (!Config().crossProcessWindows)
        return windows;
    for (int pid : WindowLink::Peers()) {
        // One look-up after another: each answers the next window after the one before.
        HWND after = nullptr;
        for (;;) {
            WireRequest r = Request(Kind::Find, nullptr, 0, 0, 0);
            r.after = reinterpret_cast<uintptr_t>(after);
            r.payload = WindowWire::EncodeNames(nullptr, nullptr);
            WireAnswer answer;
            if (!Exchange(pid, r, &answer) || answer.status != Status::Delivered || !answer.result)
                break;
            HWND found = reinterpret_cast<HWND>(static_cast<uintptr_t>(answer.result));
            // A window already listed ends this peer's turn. Without this check a peer that kept
            // giving the same answer, or went round in a circle, would keep the loop running
            // forever.
            if (OwnerOf(found) != pid || std::find(windows.begin(), windows.end(), found) != windows.end())
                break;
            windows.push_back(found);
            after = found;
        }
    }
    return windows;
}

bool RemoteWindowClient::Query(HWND hwnd, WireRequest::WindowQuery what, uint64_t* value) {
    WireAnswer answer;
    // The kind of query travels in the message field. *value is written only on success.
    WireRequest r = Request(Kind::Query, hwnd, what, 0, 0);
    if (!Exchange(OwnerOf(hwnd), r, &answer) || !Delivered(answer))
        return false;
    *value = answer.result;
    return true;
}

bool RemoteWindowClient::Show(HWND hwnd, int nCmdShow, bool* wasVisible) {
    WireAnswer answer;
    WireRequest r = Request(Kind::Show, hwnd, 0, static_cast<WPARAM>(nCmdShow), 0);
    if (!Exchange(OwnerOf(hwnd), r, &answer) || !Delivered(answer))
        return false;
    *wasVisible = answer.result != 0;
    return true;
}

bool RemoteWindowClient::Place(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
    // Packs two ints into one 64-bit field, low half first: x = 10 and y = -5 give
    // 0xFFFFFFFB0000000A. Going through uint32_t keeps a negative low value from spreading its
    // sign over the high half.
    auto pair = [](int low, int high) {
        return static_cast<uint64_t>(static_cast<uint32_t>(low)) |
               static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32;
    };
    // The placement flags use the message field, as both parameters are taken up by position and
    // size.
    WireRequest r = Request(Kind::Place, hwnd, flags, 0, 0);
    r.after = reinterpret_cast<uintptr_t>(after);
    r.wParam = pair(x, y);
    r.lParam = pair(cx, cy);
    WireAnswer answer;
    return Exchange(OwnerOf(hwnd), r, &answer) && Delivered(answer);
}

bool RemoteWindowClient::Activate(HWND hwnd) {
    WireAnswer answer;
    return Exchange(OwnerOf(hwnd), Request(Kind::Activate, hwnd, 0, 0, 0), &answer) && Delivered(answer);
}

} // namespace velmora
