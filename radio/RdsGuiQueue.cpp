/*
 * Passes calls between threads through a list of shared items. Post and Call add an item, then
 * signal an event and post a window message; either can lead the GUI thread to Drain, which takes
 * items from the front and runs them. m_lock guards the list, the closed flag and each item's
 * event and dropped mark, but is not held while a call runs.
 */
#include "RdsGuiQueue.h"

namespace {

constexpr const WCHAR* kClassName = u"RDS_GUI_QUEUE_CLASS";
constexpr UINT kRunMessage = WM_APP + 0x51;

} // namespace

CRdsGuiQueue::CRdsGuiQueue() {
    // Auto-reset: one wait uses up the signal, so the waiter has to drain the whole list, not one
    // item.
    m_hPending = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    WNDCLASS wc = {};
    wc.lpfnWndProc = WndProc;
    wc.lpszClassName = kClassName;
    RegisterClass(&wc); // fails harmlessly once the class exists
    m_hWnd = CreateWindowEx(0, kClassName, u"RDS_GUI_QUEUE", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                            nullptr);
    if (m_hWnd)
        SetWindowLongPtr(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CRdsGuiQueue::~CRdsGuiQueue() {
    if (m_hWnd) {
        // Cleared first, so a message handled during destruction finds no queue to drain.
        SetWindowLongPtr(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
    }
    for (auto& item : m_items)
        if (item->hDone)
            SetEvent(item->hDone);
    m_items.clear();
    CloseHandle(m_hPending);
}

LRESULT CALLBACK CRdsGuiQueue::WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kRunMessage)
        return DefWindowProc(hWnd, message, wParam, lParam);
    if (auto* self = reinterpret_cast<CRdsGuiQueue*>(GetWindowLongPtr(hWnd, GWLP_USERDATA)))
        self->Drain();
    return 0;
}

void CRdsGuiQueue::Post(std::function<void()> call) {
    auto item = std::make_shared<Item>();
    item->call = std::move(call);
    {
        // Testing the flag and adding the item under one lock means nothing can enter the list
        // once Close has set it.
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_closed)
            return;
        m_items.push_back(item);
    }
    // The event wakes a GUI thread that is blocked in a wait, the message one that is in its
    // message loop. Whichever comes second may find the list empty, which Drain accepts.
    SetEvent(m_hPending);
    PostMessage(m_hWnd, kRunMessage, 0, 0);
}

BOOL CRdsGuiQueue::Call(std::function<void()> call, HANDLE hAbort, const std::function<bool()>& aborted) {
    auto item = std::make_shared<Item>();
    item->call = std::move(call);
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_closed)
            return FALSE;
        // Manual-reset, so the event is still signalled for the second look under the lock after
        // the first wait has returned.
        item->hDone = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        m_items.push_back(item);
    }
    SetEvent(m_hPending);
    PostMessage(m_hWnd, kRunMessage, 0, 0);
    const HANDLE handles[2] = {item->hDone, hAbort};
    BOOL done = FALSE;
    while (!done) {
        DWORD r = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        std::lock_guard<std::mutex> hold(m_lock);
        // Completion is tested again under the lock and before the abort, so a call that finished
        // in the meantime counts as done. aborted() runs with the lock held and must not use this
        // queue.
        if (WaitForSingleObject(item->hDone, 0) == WAIT_OBJECT_0) {
            done = TRUE;
        } else if (r != WAIT_OBJECT_0 && aborted()) {
            item->dropped = true;
            break;
        }
    }
    std::lock_guard<std::mutex> hold(m_lock);
    // Closed and nulled under the lock, because Drain tests the handle under it before signalling.
    CloseHandle(item->hDone);
    item->hDone = nullptr;
    // A closed queue also signals the event, so the dropped mark is what tells a discarded call
    // from one that ran.
    return done && !item->dropped;
}

void CRdsGuiQueue::Drain() {
    for (;;) {
        std::shared_ptr<Item> item;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_items.empty())
                return;
            // The item leaves the list before it runs, so a nested Drain cannot run it twice.
            item = m_items.front();
            m_items.pop_front();
            if (item->dropped)
                continue;
            if (m_closed) {
                item->dropped = true;
                if (item->hDone)
                    SetEvent(item->hDone);
                continue;
            }
        }
        // Run without the lock, which is not recursive, so the call itself may post more.
        item->call();
        std::lock_guard<std::mutex> hold(m_lock);
        if (item->hDone)
            SetEvent(item->hDone);
    }
}

void CRdsGuiQueue::Close() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_closed = true;
    }
    // Draining after the flag is set discards what is left and releases waiting callers at once.
    Drain();
}
