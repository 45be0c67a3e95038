/*
 * Passes text from logging threads to one writer thread. Push starts that thread on first use and
 * queues under lock_; Run takes the whole queue as one batch and writes it with the lock released.
 * Drain waits on the state that Run publishes between batches.
 */
#include "DebugWriter.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <utility>

namespace velmora {
namespace {

constexpr int kExitDrainMs = 2000;

} // namespace

DebugWriter& DebugWriter::Get() {
    static DebugWriter* writer = new DebugWriter; // its thread outlives static destruction
    return *writer;
}

void DebugWriter::Push(std::string_view text) {
    std::unique_lock<std::mutex> g(lock_);
    if (!started_)
        StartLocked();
    if (noThread_) {
        g.unlock();
        WriteAll(text);
        return;
    }
    // The bound covers queued text only, not the batch being written. With 1048000 bytes queued, a
    // piece of 576 still fits and one of 577 is dropped.
    if (queuedBytes_ + text.size() > MaxQueuedBytes) {
        ++dropped_;
        return;
    }
    queue_.emplace_back(text);
    queuedBytes_ += text.size();
    work_.notify_one();
}

void DebugWriter::Drain(int maxMs) {
    std::unique_lock<std::mutex> g(lock_);
    // writing_ stands for the batch that has left the queue but is not yet written; an empty queue
    // alone would end the wait too early.
    drained_.wait_for(g, std::chrono::milliseconds(maxMs),
                      [&] { return queue_.empty() && dropped_ == 0 && !writing_; });
}

void DebugWriter::StartLocked() {
    started_ = true;
    try {
        std::thread([this] { Run(); }).detach();
    } catch (const std::system_error&) {
        noThread_ = true;
        return;
    }
    std::atexit([] { Get().Drain(kExitDrainMs); }); // what was logged last still reaches stderr
}

void DebugWriter::Run() {
    for (;;) {
        std::string batch;
        uint64_t dropped = 0;
        {
            std::unique_lock<std::mutex> g(lock_);
            // Cleared under the lock before the notify, so a waiting Drain sees the finished
            // batch.
            writing_ = false;
            drained_.notify_all();
            work_.wait(g, [&] { return !queue_.empty() || dropped_ != 0; });
            for (const std::string& text : queue_)
                batch += text;
            queue_.clear();
            queuedBytes_ = 0;
            dropped = std::exchange(dropped_, 0);
            writing_ = true;
        }
        WriteAll(batch);
        if (dropped)
            WriteAll("velmora: " + std::to_string(dropped) +
                     " pieces of debug output dropped: stderr took none\n");
    }
}

void DebugWriter::WriteAll(std::string_view text) {
    while (!text.empty()) {
        ssize_t n = write(STDERR_FILENO, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // no stderr to write to
        // write may take only part of the text; the loop goes on with the rest.
        text.remove_prefix(static_cast<size_t>(n));
    }
}

} // namespace velmora
