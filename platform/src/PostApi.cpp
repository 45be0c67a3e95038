// Posting messages to windows and threads.
#include "MessageSender.h"
#include "RemoteWindowClient.h"
#include "velmora/Clock.h"
#include "WindowSystem.h"

using velmora::WindowSystem;

namespace {

bool IsPointerMessage(UINT msg) {
    return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST;
}

BOOL PostToQueue(velmora::MessageQueue& queue, const MSG& msg) {
    if (queue.Post(msg, velmora::MessageSender::ActingFor()))
        return TRUE;
    // A closed queue is reported as a bad thread id, any other refusal as a lack of quota.
    SetLastError(queue.Closed() ? ERROR_INVALID_THREAD_ID : ERROR_NOT_ENOUGH_QUOTA);
    return FALSE;
}

// Call with ws.Lock() held, since this looks up windows and changes the shared cursorPos.
BOOL PostToWindow(WindowSystem& ws, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    auto window = ws.Find(hWnd);
    auto queue = window ? ws.QueueOf(window->threadId) : nullptr;
    if (!queue) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (IsPointerMessage(Msg)) {
        // The pointer is where this message says it is: MSG.pt and GetCursorPos follow it.
        POINT origin = ws.ClientOrigin(*window);
        // The coordinates are signed and relative to the client area: with the origin at (100,
        // 50), a message at (-5, 20) puts the cursor at (95, 70). This must come before the MSG is
        // built, which copies cursorPos as its point.
        ws.cursorPos = POINT{origin.x + GET_X_LPARAM(lParam), origin.y + GET_Y_LPARAM(lParam)};
    }
    MSG msg{hWnd, Msg, wParam, lParam, static_cast<DWORD>(velmora::Clock::NowMs()), ws.cursorPos};
    return PostToQueue(*queue, msg);
}

} // namespace

BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // This has to come before the lock is taken: PostThreadMessage locks the same mutex, which one
    // thread must not lock twice.
    if (!hWnd)
        return PostThreadMessage(GetCurrentThreadId(), Msg, wParam, lParam);
    if (velmora::RemoteWindowClient::IsRemote(hWnd))
        return velmora::RemoteWindowClient::Post(hWnd, Msg, wParam, lParam);
    {
        WindowSystem& ws = WindowSystem::Get();
        std::lock_guard<std::mutex> g(ws.Lock());
        if (hWnd != HWND_BROADCAST)
            return PostToWindow(ws, hWnd, Msg, wParam, lParam);
        // A failed post to one window does not stop the others, and a broadcast returns TRUE
        // either way.
        std::vector<HWND> all = ws.TopLevel();
        for (HWND h : all)
            PostToWindow(ws, h, Msg, wParam, lParam);
    }
    // The block above has ended, so the lock is no longer held here.
    velmora::RemoteWindowClient::Broadcast(Msg, wParam, lParam);
    return TRUE;
}

BOOL PostThreadMessage(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    // As on the unit, a thread has a queue only once it has used the window system.
    auto queue = idThread == GetCurrentThreadId() ? ws.CurrentQueue() : ws.QueueOf(idThread);
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    MSG msg{nullptr, Msg, wParam, lParam, static_cast<DWORD>(velmora::Clock::NowMs()), ws.cursorPos};
    return PostToQueue(*queue, msg);
}

// The code goes to the calling thread's own queue, so call this from the thread whose message loop
// is to end.
void PostQuitMessage(int nExitCode) {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    ws.CurrentQueue()->PostQuit(nExitCode);
}
