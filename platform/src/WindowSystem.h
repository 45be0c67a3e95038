// The window system's shared state: windows, their z-order, focus, device contexts, the threads'
// queues and the timers, all under one lock. No window procedure is ever called with it held.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "MessageQueue.h"
#include "TimerTable.h"
#include "Window.h"
#include "WindowClassTable.h"

namespace velmora {

class WindowSystem {
public:
    // Never destroyed, so threads ending at exit still find it.
    static WindowSystem& Get();

    std::mutex& Lock() { return lock_; }

    // Everything below: with Lock() held.
    std::shared_ptr<Window> Find(HWND hwnd) const;
    // Gives the window its handle and device context and puts it on top of its siblings.
    HWND Add(std::shared_ptr<Window> window);
    // Removes the window and every window it parents or owns, without sending anything.
    void Erase(HWND hwnd);
    // hwnd, then the windows it parents or owns, parents before their children.
    std::vector<HWND> Subtree(HWND hwnd) const;
    std::vector<HWND> ThreadWindows(DWORD threadId) const;

    // The z-ordered list the window sits in: its parent's children or the top-level windows.
    std::vector<HWND>& ZOrder(const Window& window);
    const std::vector<HWND>& TopLevel() const { return topLevel_; }
    void PlaceInZOrder(Window& window, HWND insertAfter);

    POINT ClientOrigin(const Window& window) const; // screen coordinates
    bool IsShown(const Window& window) const;       // it and every parent visible
    HWND TopLevelOf(HWND hwnd) const;
    bool IsDescendant(HWND ancestor, HWND hwnd) const;
    // The first window of the thread with pending paint that the filter lets through.
    std::shared_ptr<Window> PaintWindow(DWORD threadId, const MessageFilter& filter) const;

    static HDC ScreenDC() { return reinterpret_cast<HDC>(static_cast<uintptr_t>(0x7DC00000)); }
    // Null for the screen DC and for handles that are no DC of ours.
    HWND WindowOfDC(HDC dc) const;

    std::shared_ptr<MessageQueue> QueueOf(DWORD threadId) const;
    // The calling thread's queue, made on first use; it closes when the thread ends.
    std::shared_ptr<MessageQueue> CurrentQueue();
    void WakeThread(DWORD threadId);
    void WakeAll();

    // Told (without the lock) after a window was shown or hidden: the display maps its windows.
    static int AddShownListener(std::function<void()> listener);
    static void RemoveShownListener(int id);
    static void ShownChanged();

    WindowClassTable classes;
    TimerTable timers;
    HWND foreground = nullptr;
    HWND focus = nullptr;
    POINT cursorPos{};
    HCURSOR cursor = nullptr;
    int cursorShowCount = 0;

private:
    WindowSystem();
    friend struct QueueOwner;
    void EndThread(const std::shared_ptr<MessageQueue>& queue);

    std::mutex lock_;
    std::map<HWND, std::shared_ptr<Window>> windows_; // ordered by handle: creation order
    std::vector<HWND> topLevel_;
    std::unordered_map<HDC, HWND> dcs_;
    std::unordered_map<DWORD, std::shared_ptr<MessageQueue>> queues_;
    uintptr_t nextWindow_ = 0x00020000;
    uintptr_t nextDC_ = 0x7DC00004;
};

} // namespace velmora
