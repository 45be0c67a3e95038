/*
 * Finds the next message for a thread by trying each source in turn, and sleeps when there is
 * none. Peek takes posted messages whole from the queue, but builds quit, paint and timer messages
 * on the spot from the state of the queue and the window system. Wait relies on the queue's
 * generation counter, which each Wake raises. Callers alternate the two under one lock.
 */
#include "MessagePump.h"

#include <atomic>

#include "velmora/Clock.h"
#include "WindowSystem.h"

namespace velmora {

bool MessagePump::Peek(MessageQueue& queue, const MessageFilter& filter, bool remove, MSG* out,
                       std::unique_lock<std::mutex>& lock) {
    // Each call unlocks around a procedure, so more sent messages may arrive meanwhile; the loop
    // ends only when none is left. The filter does not apply to them.
    while (queue.HandleOneSent(lock)) {
    }
    if (queue.TakePosted(filter, remove, out))
        return true;
    WindowSystem& ws = WindowSystem::Get();
    uint64_t now = Clock::NowMs();
    MSG msg{nullptr, WM_NULL, 0, 0, static_cast<DWORD>(now), ws.cursorPos};
    int code = 0;
    if (queue.TakeQuit(remove, &code)) {
        msg.message = WM_QUIT;
        msg.wParam = static_cast<WPARAM>(code);
    } else if (auto window = ws.PaintWindow(queue.ThreadId(), filter)) {
        msg.hwnd = window->hwnd;
        msg.message = WM_PAINT;
    } else if (auto timer = ws.timers.Due(queue.ThreadId(), filter, now)) {
        msg.hwnd = timer->hwnd;
        msg.message = WM_TIMER;
        msg.wParam = timer->id;
        msg.lParam = reinterpret_cast<LPARAM>(timer->proc);
        // A timer that was only looked at stays due and is found again by the next Peek.
        if (remove)
            ws.timers.Rearm(msg.hwnd, msg.wParam, queue.ThreadId(), now);
    } else {
        return false;
    }
    *out = msg;
    return true;
}

void MessagePump::Wait(MessageQueue& queue, const MessageFilter& filter, std::unique_lock<std::mutex>& lock) {
    // The lock has been held since Peek found nothing, so no Wake can slip in before this read.
    uint64_t generation = queue.Generation();
    uint64_t deadline = WindowSystem::Get().timers.NextDue(queue.ThreadId(), filter);
    Clock::WaitUntil(lock, queue.cv, deadline, [&] { return queue.Generation() != generation; });
}

namespace {

thread_local unsigned t_quitsTaken = 0;
std::atomic<unsigned> g_quitsTaken{0};

} // namespace

unsigned MessagePump::QuitsTaken() {
    return t_quitsTaken;
}

unsigned MessagePump::QuitsTakenByAnyThread() {
    return g_quitsTaken.load();
}

void MessagePump::NoteQuitTaken() {
    ++t_quitsTaken;
    ++g_quitsTaken;
}

} // namespace velmora
