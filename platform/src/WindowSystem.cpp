/*
 * Keeps the tables behind the windows of this process: handle to window, device context to handle,
 * thread to queue, and the z-ordered lists. Add enters a window in them and Erase takes a whole
 * subtree out again; the lookups for visibility, position and ancestry climb parent handles
 * through Find. Most methods touch the tables without locking and rely on the caller holding
 * Lock(), while EndThread and the clock's wake listener take the lock themselves. Shown listeners
 * live apart, under a mutex of their own.
 */
#include "WindowSystem.h"

#include <algorithm>

#include "RemoteWindowClient.h"
#include "RemoteWindowServer.h"
#include "velmora/Clock.h"

namespace velmora {

// Closes the thread's queue when the thread ends.
struct QueueOwner {
    std::shared_ptr<MessageQueue> queue;
    ~QueueOwner() {
        if (queue)
            WindowSystem::Get().EndThread(queue);
    }
};

namespace {
thread_local QueueOwner t_owner;

struct ShownListeners {
    std::mutex lock;
    int next = 1;
    std::map<int, std::function<void()>> listeners;
};

ShownListeners& Listeners() {
    static auto* listeners = new ShownListeners;
    return *listeners;
}
} // namespace

int WindowSystem::AddShownListener(std::function<void()> listener) {
    ShownListeners& l = Listeners();
    std::lock_guard<std::mutex> g(l.lock);
    l.listeners[l.next] = std::move(listener);
    return l.next++;
}

void WindowSystem::RemoveShownListener(int id) {
    ShownListeners& l = Listeners();
    std::lock_guard<std::mutex> g(l.lock);
    l.listeners.erase(id);
}

void WindowSystem::ShownChanged() {
    ShownListeners& l = Listeners();
    std::lock_guard<std::mutex> g(l.lock);
    // Listeners run with l.lock held, so RemoveShownListener waits for a round under way to
    // finish. A listener must not add or remove listeners itself, since the mutex is not
    // recursive.
    for (auto& [id, listener] : l.listeners)
        listener();
}

WindowSystem& WindowSystem::Get() {
    static WindowSystem* system = new WindowSystem;
    return *system;
}

WindowSystem::WindowSystem() {
    // A manual clock moved on must wake the threads waiting for a timer or a time-out.
    Clock::AddWakeListener([this] {
        // WakeAll walks queues_, so the clock must not be moved on by a thread that already holds
        // Lock().
        std::lock_guard<std::mutex> g(lock_);
        WakeAll();
    });
}

std::shared_ptr<Window> WindowSystem::Find(HWND hwnd) const {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : it->second;
}

HWND WindowSystem::Add(std::shared_ptr<Window> window) {
    // Handles carry the pid, so that other processes can tell whose window one is.
    window->hwnd = reinterpret_cast<HWND>(RemoteWindowClient::OwnHandle(nextWindow_));
    nextWindow_ += 4;
    if (!window->IsChildStyle())
        RemoteWindowServer::EnsureRunning();
    // The first handle lies 4 past ScreenDC(), so the screen DC never gets an entry in dcs_.
    window->dc = reinterpret_cast<HDC>(nextDC_);
    nextDC_ += 4;
    dcs_[window->dc] = window->hwnd;
    windows_[window->hwnd] = window;
    if (window->cls)
        ++window->cls->windows;
    ZOrder(*window).push_back(window->hwnd);
    // HWND_TOP is null and matches no list entry, so a plain top-level window lands just behind
    // the topmost ones and any other at the front.
    PlaceInZOrder(*window, HWND_TOP);
    return window->hwnd;
}

std::vector<HWND> WindowSystem::Subtree(HWND hwnd) const {
    std::vector<HWND> out{hwnd};
    // The list grows while it is scanned: with A parent of B and B parent of C it goes from A to
    // A, B to A, B, C. Indexing stays valid when push_back reallocates.
    for (size_t i = 0; i < out.size(); ++i)
        for (auto& [h, w] : windows_)
            if (w->parent == out[i])
                out.push_back(h);
    return out;
}

void WindowSystem::Erase(HWND hwnd) {
    auto window = Find(hwnd);
    if (!window)
        return;
    // This pass leaves windows_ alone, because ZOrder has to find the parent to reach the list a
    // child sits in.
    for (HWND h : Subtree(hwnd)) {
        auto w = Find(h);
        if (!w)
            continue;
        auto& list = ZOrder(*w);
        list.erase(std::remove(list.begin(), list.end(), h), list.end());
        timers.KillWindow(h);
        if (auto queue = QueueOf(w->threadId))
            queue->DropWindow(h);
        if (w->cls)
            --w->cls->windows;
        dcs_.erase(w->dc);
        if (foreground == h)
            foreground = nullptr;
        if (focus == h)
            focus = nullptr;
    }
    // Subtree runs once, before the first erase, while the parent links it follows are still in
    // the table.
    for (HWND h : Subtree(hwnd))
        windows_.erase(h);
}

std::vector<HWND> WindowSystem::ThreadWindows(DWORD threadId) const {
    std::vector<HWND> out;
    for (auto& [h, w] : windows_)
        if (w->threadId == threadId)
            out.push_back(h);
    return out;
}

std::vector<HWND>& WindowSystem::ZOrder(const Window& window) {
    if (window.IsChildStyle())
        if (auto parent = Find(window.parent))
            return parent->children;
    // A child whose parent is gone is also listed here. The reference returned for other children
    // points into the parent, so it must not outlive it.
    return topLevel_;
}

void WindowSystem::PlaceInZOrder(Window& window, HWND insertAfter) {
    auto& list = ZOrder(window);
    // Taken out first, so a move leaves no duplicate. A window inserted after itself is then not
    // found and goes to the front of its band.
    list.erase(std::remove(list.begin(), list.end(), window.hwnd), list.end());
    bool topLevel = &list == &topLevel_;
    auto firstPlain = [&] {
        return std::find_if(list.begin(), list.end(), [&](HWND h) { return !Find(h)->IsTopmost(); });
    };
    if (topLevel && insertAfter == HWND_TOPMOST)
        window.exStyle |= WS_EX_TOPMOST;
    else if (topLevel && (insertAfter == HWND_NOTOPMOST || insertAfter == HWND_BOTTOM))
        window.exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
    if (insertAfter == HWND_BOTTOM) {
        list.push_back(window.hwnd);
        return;
    }
    auto after = std::find(list.begin(), list.end(), insertAfter);
    if (after != list.end()) {
        // The window takes on the band of the one it follows, which keeps topmost windows ahead of
        // plain ones. With T topmost and P plain in the list T, P, inserting W after T makes W
        // topmost and gives T, W, P.
        if (topLevel) {
            DWORD band = Find(insertAfter)->exStyle & WS_EX_TOPMOST;
            window.exStyle = (window.exStyle & ~static_cast<DWORD>(WS_EX_TOPMOST)) | band;
        }
        list.insert(after + 1, window.hwnd);
        return;
    }
    // Reached for HWND_TOP, HWND_TOPMOST, HWND_NOTOPMOST and handles not in this list.
    list.insert(topLevel && !window.IsTopmost() ? firstPlain() : list.begin(), window.hwnd);
}

POINT WindowSystem::ClientOrigin(const Window& window) const {
    POINT p{window.rect.left, window.rect.top};
    if (window.IsChildStyle())
        if (auto parent = Find(window.parent)) {
            // A child's rect is relative to its parent, so origins add up: a child at (10, 5) in a
            // parent at (100, 50) gives (110, 55).
            POINT o = ClientOrigin(*parent);
            p.x += o.x;
            p.y += o.y;
        }
    return p;
}

bool WindowSystem::IsShown(const Window& window) const {
    if (!(window.style & WS_VISIBLE))
        return false;
    if (!window.IsChildStyle())
        return true;
    // A child without a parent counts as hidden. An owned top-level window has already returned
    // true, whatever its owner's state.
    auto parent = Find(window.parent);
    return parent && IsShown(*parent);
}

HWND WindowSystem::TopLevelOf(HWND hwnd) const {
    auto w = Find(hwnd);
    while (w && w->IsChildStyle()) {
        auto parent = Find(w->parent);
        if (!parent)
            break;
        w = parent;
    }
    return w ? w->hwnd : nullptr;
}

bool WindowSystem::IsDescendant(HWND ancestor, HWND hwnd) const {
    // Climbs child links only, so an owner is no ancestor of the windows it owns, nor is a window
    // its own descendant.
    for (auto w = Find(hwnd); w && w->IsChildStyle(); w = Find(w->parent))
        if (w->parent == ancestor)
            return true;
    return false;
}

std::shared_ptr<Window> WindowSystem::PaintWindow(DWORD threadId, const MessageFilter& filter) const {
    if (!filter.MatchesMessage(WM_PAINT))
        return nullptr;
    for (auto& [h, w] : windows_)
        if (w->threadId == threadId && w->invalid && !w->destroying && filter.MatchesWindow(h) && IsShown(*w))
            return w;
    return nullptr;
}

HWND WindowSystem::WindowOfDC(HDC dc) const {
    auto it = dcs_.find(dc);
    return it == dcs_.end() ? nullptr : it->second;
}

std::shared_ptr<MessageQueue> WindowSystem::QueueOf(DWORD threadId) const {
    auto it = queues_.find(threadId);
    return it == queues_.end() ? nullptr : it->second;
}

std::shared_ptr<MessageQueue> WindowSystem::CurrentQueue() {
    if (!t_owner.queue) {
        // The thread-local owner holds the queue too, and its destructor calls EndThread when the
        // thread ends.
        t_owner.queue = std::make_shared<MessageQueue>(GetCurrentThreadId());
        queues_[t_owner.queue->ThreadId()] = t_owner.queue;
    }
    return t_owner.queue;
}

void WindowSystem::WakeThread(DWORD threadId) {
    if (auto queue = QueueOf(threadId))
        queue->Wake();
}

void WindowSystem::WakeAll() {
    for (auto& [id, queue] : queues_)
        queue->cv.notify_all();
}

void WindowSystem::EndThread(const std::shared_ptr<MessageQueue>& queue) {
    std::lock_guard<std::mutex> g(lock_);
    // The handles are a copy. Erasing a parent may already have removed a later one, which Erase
    // then ignores.
    for (HWND h : ThreadWindows(queue->ThreadId()))
        Erase(h);
    timers.KillThread(queue->ThreadId());
    queue->Close();
    auto it = queues_.find(queue->ThreadId());
    // Thread ids are reused, so the entry may by now belong to a newer thread's queue.
    if (it != queues_.end() && it->second == queue)
        queues_.erase(it);
}

} // namespace velmora
