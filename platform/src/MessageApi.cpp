// Taking and dispatching messages.
#include "MessagePump.h"
#include "MessageSender.h"
#include "velmora/Clock.h"
#include "WindowSystem.h"

using velmora::MessageFilter;
using velmora::MessagePump;
using velmora::WindowSystem;

namespace {

// Null and the -1 of ThreadOnly name no window, so they pass without a lookup; another value must
// be a window Find knows. The caller holds the window-system lock.
bool FilterWindowIsValid(WindowSystem& ws, HWND hwnd) {
    if (!hwnd || hwnd == MessageFilter::ThreadOnly() || ws.Find(hwnd))
        return true;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
}

} // namespace

// Three results: TRUE for a message, FALSE for WM_QUIT, -1 for a null lpMsg or a bad window. A
// loop that only tests for nonzero keeps running on -1.
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    WindowSystem& ws = WindowSystem::Get();
    std::unique_lock<std::mutex> lock(ws.Lock());
    if (!FilterWindowIsValid(ws, hWnd))
        return -1;
    auto queue = ws.CurrentQueue();
    MessageFilter filter(hWnd, wMsgFilterMin, wMsgFilterMax);
    // Wait also returns for changes the filter does not match, so Peek has to look again each
    // time.
    while (!MessagePump::Peek(*queue, filter, true, lpMsg, lock))
        MessagePump::Wait(*queue, filter, lock);
    queue->last = *lpMsg;
    // Compares with the last posted message taken: a paint, timer or quit message that differs
    // from it resets lastSender to 0.
    queue->NoteTaken(*lpMsg);
    if (lpMsg->message != WM_QUIT)
        return TRUE;
    MessagePump::NoteQuitTaken();
    return FALSE;
}

// Does not wait, but Peek still runs the window procedures of pending sent messages, even without
// PM_REMOVE or when FALSE comes back.
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WindowSystem& ws = WindowSystem::Get();
    std::unique_lock<std::mutex> lock(ws.Lock());
    if (!FilterWindowIsValid(ws, hWnd))
        return FALSE;
    auto queue = ws.CurrentQueue();
    MessageFilter filter(hWnd, wMsgFilterMin, wMsgFilterMax);
    if (!MessagePump::Peek(*queue, filter, (wRemoveMsg & PM_REMOVE) != 0, lpMsg, lock))
        return FALSE;
    queue->last = *lpMsg;
    queue->NoteTaken(*lpMsg);
    return TRUE;
}

// Peeks without removing, and sleeps only if nothing is there. After one wake-up it returns
// without looking again, so the caller must be ready to find no message.
BOOL WaitMessage() {
    WindowSystem& ws = WindowSystem::Get();
    std::unique_lock<std::mutex> lock(ws.Lock());
    auto queue = ws.CurrentQueue();
    MessageFilter all(nullptr, 0, 0);
    MSG msg;
    if (!MessagePump::Peek(*queue, all, false, &msg, lock))
        MessagePump::Wait(*queue, all, lock);
    return TRUE;
}

BOOL TranslateMessage(const MSG* lpMsg) {
    // No keyboard layout: key messages pass through untranslated.
    return lpMsg && lpMsg->message >= WM_KEYFIRST && lpMsg->message <= WM_KEYLAST;
}

// Picks the procedure under the lock and calls it after the lock is released: the mutex is not
// recursive, and a procedure may call functions here that take it.
LRESULT DispatchMessage(const MSG* lpMsg) {
    if (!lpMsg)
        return 0;
    WNDPROC proc = nullptr;
    TIMERPROC timerProc = nullptr;
    DWORD sender = 0;
    {
        WindowSystem& ws = WindowSystem::Get();
        std::lock_guard<std::mutex> g(ws.Lock());
        auto queue = ws.CurrentQueue();
        // The sender mark applies only to the message last retrieved; one the caller made up
        // differs from it and counts as our own.
        if (queue && velmora::MessageQueue::SameMessage(queue->last, *lpMsg))
            sender = queue->lastSender;
        auto candidate = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        // Only the procedure of a live timer is called: a posted WM_TIMER cannot jump anywhere.
        if (lpMsg->message == WM_TIMER && ws.timers.IsTimerProc(lpMsg->hwnd, lpMsg->wParam, candidate))
            timerProc = candidate;
        else if (auto window = ws.Find(lpMsg->hwnd))
            proc = window->proc;
    }
    if (timerProc) {
        timerProc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, static_cast<DWORD>(velmora::Clock::NowMs()));
        return 0;
    }
    if (!proc) {
        if (lpMsg->hwnd)
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    velmora::MessageSender::Dispatching dispatching(sender);
    return proc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

// x goes in the low word and y in the high word: (100, 50) gives 0x00320064. The WORD casts keep
// 16 bits, so -1 becomes 0xFFFF and the reader must sign-extend it.
DWORD GetMessagePos() {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    POINT pt = ws.CurrentQueue()->last.pt;
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
}

// The unsigned time turns negative as a LONG from 2^31 ms on, about 24.8 days.
LONG GetMessageTime() {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    return static_cast<LONG>(ws.CurrentQueue()->last.time);
}
