// Sending messages: a direct call on the window's own thread; across threads the sender waits,
// handling the messages sent to itself meanwhile, so two threads sending to each other never deadlock.
#include <vector>

#include "MessageSender.h"
#include "RemoteWindowClient.h"
#include "velmora/Clock.h"
#include "WindowSystem.h"

using velmora::Clock;
using velmora::MessageQueue;
using velmora::MessageSender;
using velmora::SentMessage;
using velmora::WindowSystem;

namespace {

using Lock = std::unique_lock<std::mutex>;

// Whether SendTo stays until the other thread has answered; a window of the calling thread is
// called directly either way.
enum class Wait { Reply, None };

// False when the window is gone (before or while waiting) or the time-out passed.
bool SendTo(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, Wait wait, UINT flags, uint64_t deadline,
            LRESULT* result, std::shared_ptr<const void> payload = nullptr) {
    *result = 0;
    WindowSystem& ws = WindowSystem::Get();
    Lock lock(ws.Lock());
    auto window = ws.Find(hwnd);
    // Handles of other processes are not found here, so the remote check comes before the handle
    // is called invalid. The lock is released first, so the remote send does not hold up the
    // window system.
    if (!window) {
        lock.unlock();
        if (velmora::RemoteWindowClient::IsRemote(hwnd))
            return velmora::RemoteWindowClient::Send(hwnd, msg, wParam, lParam, wait == Wait::None, flags,
                                                     deadline, result);
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // The procedure is fetched under the lock but called without it: it may send messages or call
    // other window functions, which take this same non-recursive mutex.
    if (window->threadId == GetCurrentThreadId()) {
        WNDPROC proc = window->proc;
        lock.unlock();
        *result = proc ? proc(hwnd, msg, wParam, lParam) : 0;
        return true;
    }
    auto target = ws.QueueOf(window->threadId);
    if (!target || target->Closed()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    auto sm = std::make_shared<SentMessage>();
    *sm = SentMessage{
        hwnd, msg, wParam, lParam, 0, false, false, nullptr, std::move(payload), MessageSender::ActingFor()};
    // sender stays null here, which is how ReplyMessage knows that nobody waits for an answer.
    if (wait == Wait::None) {
        target->PushSent(sm);
        return true;
    }
    auto self = ws.CurrentQueue();
    sm->sender = self;
    target->PushSent(sm);
    // Each pass handles one message sent to this thread and starts over, so the deadline is looked
    // at only once none is left. If A sends to B and B's handler sends back to A, A answers B from
    // inside this loop.
    while (!sm->done) {
        // With SMTO_BLOCK the messages sent to this thread are left alone until this send has
        // ended.
        if (!(flags & SMTO_BLOCK) && self->HandleOneSent(lock))
            continue;
        if (deadline != UINT64_MAX && Clock::NowMs() >= deadline) {
            // The target may already be running the handler. Setting done makes a later
            // ReplyMessage from it return FALSE, as this sender has stopped waiting.
            target->WithdrawSent(sm);
            sm->done = true;
            SetLastError(ERROR_TIMEOUT);
            return false;
        }
        // Taken with the lock held. The wait ends on the answer, on the deadline or when the
        // queue's generation has moved on, and the loop then looks for sent messages again.
        uint64_t generation = self->Generation();
        Clock::WaitUntil(lock, self->cv, deadline,
                         [&] { return sm->done || self->Generation() != generation; });
    }
    // A dropped message ends the loop as well, but carries no answer, so *result keeps its 0.
    if (sm->dropped) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    *result = sm->result;
    return true;
}

// Returns a copy of the list so that broadcasts send without the lock, which SendTo takes itself.
// A window destroyed in the meantime is simply not found by SendTo.
std::vector<HWND> TopLevelWindows() {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    return ws.TopLevel();
}

} // namespace

LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (hWnd == HWND_BROADCAST) {
        // One window after the other, each waited for without a time limit; their results are
        // discarded.
        for (HWND h : TopLevelWindows())
            SendTo(h, Msg, wParam, lParam, Wait::Reply, SMTO_NORMAL, UINT64_MAX, &result);
        return 0;
    }
    SendTo(hWnd, Msg, wParam, lParam, Wait::Reply, SMTO_NORMAL, UINT64_MAX, &result);
    return result;
}

BOOL SendNotifyMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    LRESULT ignored = 0;
    if (hWnd == HWND_BROADCAST) {
        for (HWND h : TopLevelWindows())
            SendTo(h, Msg, wParam, lParam, Wait::None, SMTO_NORMAL, UINT64_MAX, &ignored);
        return TRUE;
    }
    // For a window of the calling thread the procedure has already run when this returns; only
    // other threads get the message queued.
    return SendTo(hWnd, Msg, wParam, lParam, Wait::None, SMTO_NORMAL, UINT64_MAX, &ignored);
}

LRESULT SendMessageTimeout(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags, UINT uTimeout,
                           PDWORD_PTR lpdwResult) {
    // One deadline serves a whole broadcast: with 1000 ms, a first window that takes 700 leaves
    // about 300 for all the others. It does not interrupt a procedure called directly on this
    // thread.
    uint64_t deadline = Clock::DeadlineAfter(uTimeout);
    LRESULT result = 0;
    bool ok = true;
    if (hWnd == HWND_BROADCAST) {
        for (HWND h : TopLevelWindows())
            SendTo(h, Msg, wParam, lParam, Wait::Reply, fuFlags, deadline, &result);
        result = 0;
    } else {
        ok = SendTo(hWnd, Msg, wParam, lParam, Wait::Reply, fuFlags, deadline, &result);
    }
    if (lpdwResult)
        *lpdwResult = static_cast<DWORD_PTR>(result);
    return ok ? TRUE : FALSE;
}

bool velmora::SendWithPayload(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                              std::shared_ptr<const void> payload, LRESULT* result) {
    // Across threads the payload moves into the SentMessage, which the handling side shares; in a
    // direct call SendTo's own parameter keeps it alive until the procedure returns.
    return SendTo(hwnd, msg, wParam, lParam, Wait::Reply, SMTO_NORMAL, UINT64_MAX, result,
                  std::move(payload));
}

BOOL InSendMessage() {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    auto queue = ws.QueueOf(GetCurrentThreadId());
    // Direct calls on the window's own thread bypass the queue and do not set a current message.
    return queue && queue->CurrentSent() != nullptr;
}

BOOL ReplyMessage(LRESULT lResult) {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    auto queue = ws.QueueOf(GetCurrentThreadId());
    auto sm = queue ? queue->CurrentSent() : nullptr;
    // No answer is taken for a notification, for a message already answered, or for one whose
    // sender timed out.
    if (!sm || !sm->sender || sm->done)
        return FALSE;
    MessageQueue::Answer(*sm, lResult);
    return TRUE;
}
