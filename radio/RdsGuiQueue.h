// Hands the RDS task's calls to the GUI thread: a hidden window of the GUI thread's own runs each call
// there, in order. The task either posts a call and goes on, or waits for it; the GUI thread may also
// run what is queued while it waits for the task itself, so neither waits on the other for good.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "windows.h"

class CRdsGuiQueue {
public:
    // On the GUI thread.
    CRdsGuiQueue();
    ~CRdsGuiQueue();
    CRdsGuiQueue(const CRdsGuiQueue&) = delete;
    CRdsGuiQueue& operator=(const CRdsGuiQueue&) = delete;

    // From the task: queued, run later on the GUI thread.
    void Post(std::function<void()> call);
    // From the task: queued and waited for; false, and the call dropped unrun, when hAbort came first.
    BOOL Call(std::function<void()> call, HANDLE hAbort, const std::function<bool()>& aborted);
    // On the GUI thread: runs what is queued. Signalled whenever something is queued.
    void Drain();
    // On the GUI thread, once the panels the calls act on may be gone: what is queued and what comes
    // later is dropped unrun (a waited call returns false).
    void Close();
    HANDLE Pending() const { return m_hPending; }

private:
    struct Item {
        std::function<void()> call;
        HANDLE hDone = nullptr; // a waited call's event
        bool dropped = false;
    };
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    std::mutex m_lock;
    std::deque<std::shared_ptr<Item>> m_items;
    bool m_closed = false;
    HWND m_hWnd = nullptr;
    HANDLE m_hPending = nullptr;
};
