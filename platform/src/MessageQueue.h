// The message queue of one thread: sent messages, posted messages and the quit flag.
// Every member is used with the window-system lock held.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "MessageFilter.h"
#include "SentMessage.h"

namespace velmora {

class MessageQueue {
public:
    explicit MessageQueue(DWORD threadId) : threadId_(threadId) {}

    DWORD ThreadId() const { return threadId_; }

    // Something for this thread changed: wakes its waits.
    void Wake() {
        ++generation_;
        cv.notify_all();
    }
    uint64_t Generation() const { return generation_; }

    // False when the queue is full.
    // sender: another process the message comes from; 0 for ours.
    bool Post(const MSG& msg, DWORD sender = 0);
    bool TakePosted(const MessageFilter& filter, bool remove, MSG* out);
    void PostQuit(int code) {
        quit_ = true;
        quitCode_ = code;
        Wake();
    }
    bool TakeQuit(bool remove, int* code);

    void PushSent(std::shared_ptr<SentMessage> sm) {
        sent_.push_back(std::move(sm));
        Wake();
    }
    // Handles the oldest sent message: unlocks around the window procedure. False when none.
    bool HandleOneSent(std::unique_lock<std::mutex>& lock);
    // Withdraws a message not yet handled (a SendMessageTimeout that gave up).
    void WithdrawSent(const std::shared_ptr<SentMessage>& sm);
    size_t SentCount() const { return sent_.size(); }
    // The cross-thread message this thread is handling now, if any.
    std::shared_ptr<SentMessage> CurrentSent() const {
        return handling_.empty() ? nullptr : handling_.back();
    }

    // A window of this thread is gone: its posted messages go, its senders get 0.
    void DropWindow(HWND hwnd);
    // The thread has ended: every sender still waiting gets 0.
    void Close();
    bool Closed() const { return closed_; }

    static void Answer(SentMessage& sm, LRESULT result);
    static void Drop(SentMessage& sm);

    std::condition_variable cv;
    MSG last{};           // the last message retrieved, for GetMessagePos and GetMessageTime
    DWORD lastSender = 0; // the process last came from, when it was a posted one of another process
    // The sender of the last posted message taken, and that message.
    void NoteTaken(const MSG& msg) { lastSender = SameMessage(msg, lastTaken_) ? lastTakenSender_ : 0; }
    static bool SameMessage(const MSG& a, const MSG& b) {
        return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam &&
               a.time == b.time;
    }

    static constexpr size_t MaxPosted = 10000;

private:
    DWORD threadId_;
    uint64_t generation_ = 0;
    struct Posted {
        MSG msg;
        DWORD sender;
    };
    std::deque<Posted> posted_;
    MSG lastTaken_{};
    DWORD lastTakenSender_ = 0;
    std::deque<std::shared_ptr<SentMessage>> sent_;
    std::vector<std::shared_ptr<SentMessage>> handling_;
    bool quit_ = false;
    int quitCode_ = 0;
    bool closed_ = false;
};

} // namespace velmora
