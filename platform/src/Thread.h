// A thread of the program, behind a waitable HANDLE that is signalled when it ends. Threads we
// did not start (the main thread, host threads) get one on first use.
#pragma once

#include <atomic>
#include <memory>

#include "WaitableObject.h"

namespace velmora {

class Thread : public WaitableObject {
public:
    static constexpr int kNormalPriority = 251;
    // The host nice value of a priority on the unit's scale.
    static int NiceFor(int cePriority);

    // The calling thread's object.
    static std::shared_ptr<Thread> Current();
    // Resolves GetCurrentThread()'s pseudo handle too; null with ERROR_INVALID_HANDLE.
    static std::shared_ptr<Thread> FromHandle(HANDLE h);
    static HANDLE Create(DWORD (*routine)(void*), void* param, bool suspended, DWORD* id);
    // Ends the calling thread with its exit code, running the end-of-thread work.
    [[noreturn]] static void EndCurrent(DWORD exitCode);
    [[noreturn]] static void EndCurrentTerminated();

    DWORD Id() const { return tid_; }
    // Previous suspend count, or 0xFFFFFFFF when it is already at its limit.
    DWORD Suspend();
    DWORD Resume();
    void RequestTerminate(DWORD exitCode);
    // STILL_ACTIVE while it runs.
    DWORD ExitCode() const;
    void SetPriority(int cePriority);
    int Priority() const { return priority_.load(); }

    // Under KernelLock::LocalMutex.
    bool TerminatePendingLocked() const { return terminate_; }
    DWORD SuspendCountLocked() const { return suspendCount_; }

    bool IsSignalledFor(DWORD, uint64_t) override { return ended_; }
    bool Acquire(DWORD, uint64_t) override { return false; }

    // Signals the end: mutexes it owns become abandoned, waiters on it wake. Runs once.
    void End(DWORD exitCode);

private:
    static void* Main(void* arg);
    void ApplyNice() const;

    DWORD (*routine_)(void*) = nullptr;
    void* param_ = nullptr;
    DWORD tid_ = 0;
    std::atomic<int> priority_{kNormalPriority};
    // Under KernelLock::LocalMutex.
    DWORD suspendCount_ = 0;
    bool terminate_ = false;
    DWORD terminateCode_ = 0;
    bool ended_ = false;
    DWORD exitCode_ = 0;
};

} // namespace velmora
