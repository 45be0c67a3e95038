/*
 * Holds what waits for one thread and settles the senders of cross-thread messages. Posted
 * messages are copied out through a filter, while sent ones are shared with their sender and run
 * here one by one. Whichever way a sent message ends here, handled, dropped with its window or
 * dropped at Close, it goes through Answer, which wakes the sender's queue.
 */
#include "MessageQueue.h"

#include <algorithm>

#include "WindowSystem.h"

namespace velmora {

// Refuses once the queue is closed or already holds MaxPosted (10000) messages.
bool MessageQueue::Post(const MSG& msg, DWORD sender) {
    if (closed_ || posted_.size() >= MaxPosted)
        return false;
    posted_.push_back({msg, sender});
    Wake();
    return true;
}

bool MessageQueue::TakePosted(const MessageFilter& filter, bool remove, MSG* out) {
    auto it = std::find_if(posted_.begin(), posted_.end(),
                           [&](const Posted& p) { return filter.Matches(p.msg.hwnd, p.msg.message); });
    if (it == posted_.end())
        return false;
    *out = it->msg;
    // Remembered even when the message stays queued, so NoteTaken can match it to its sender.
    lastTaken_ = it->msg;
    lastTakenSender_ = it->sender;
    if (remove)
        posted_.erase(it);
    return true;
}

// Quit is a flag, not an entry: several PostQuit calls before this yield one WM_QUIT with the last
// code.
bool MessageQueue::TakeQuit(bool remove, int* code) {
    if (!quit_)
        return false;
    *code = quitCode_;
    if (remove)
        quit_ = false;
    return true;
}

bool MessageQueue::HandleOneSent(std::unique_lock<std::mutex>& lock) {
    if (sent_.empty())
        return false;
    std::shared_ptr<SentMessage> sm = sent_.front();
    sent_.pop_front();
    auto window = WindowSystem::Get().Find(sm->hwnd);
    WNDPROC proc = window ? window->proc : nullptr;
    // A stack, since the procedure may pump messages and handle another sent one inside this call;
    // CurrentSent reads the innermost.
    handling_.push_back(sm);
    lock.unlock();
    LRESULT result = proc ? proc(sm->hwnd, sm->message, sm->wParam, sm->lParam) : 0;
    lock.lock();
    handling_.pop_back();
    Answer(*sm, result);
    return true;
}

void MessageQueue::WithdrawSent(const std::shared_ptr<SentMessage>& sm) {
    sent_.erase(std::remove(sent_.begin(), sent_.end(), sm), sent_.end());
}

void MessageQueue::DropWindow(HWND hwnd) {
    posted_.erase(
        std::remove_if(posted_.begin(), posted_.end(), [&](const Posted& p) { return p.msg.hwnd == hwnd; }),
        posted_.end());
    // Keeps the remaining messages in order and leaves the doomed ones intact at the end, so their
    // senders can be answered before the erase.
    auto gone = std::stable_partition(
        sent_.begin(), sent_.end(), [&](const std::shared_ptr<SentMessage>& sm) { return sm->hwnd != hwnd; });
    for (auto it = gone; it != sent_.end(); ++it)
        Drop(**it);
    sent_.erase(gone, sent_.end());
}

void MessageQueue::Close() {
    closed_ = true;
    for (auto& sm : sent_)
        Drop(*sm);
    sent_.clear();
    posted_.clear();
    Wake();
}

// The dropped mark must be set before Answer, which sets done.
void MessageQueue::Drop(SentMessage& sm) {
    if (!sm.done)
        sm.dropped = true;
    Answer(sm, 0);
}

// The first answer wins: if the message was answered while its procedure ran, the procedure's
// return value is discarded.
void MessageQueue::Answer(SentMessage& sm, LRESULT result) {
    if (sm.done)
        return;
    sm.result = result;
    sm.done = true;
    if (sm.sender)
        sm.sender->Wake();
}

} // namespace velmora
