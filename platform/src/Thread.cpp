#include "Thread.h"

#include <pthread.h>
#include <sys/resource.h>

#include "HandleTable.h"
#include "KernelLock.h"
#include "Mutex.h"
#include "WaitEngine.h"
#include "winbase.h"

namespace velmora {
namespace {

const HANDLE kCurrentThreadPseudo = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

// Ends the thread's object when the host thread goes, however it goes.
struct CurrentThreadHolder {
    std::shared_ptr<Thread> thread;
    ~CurrentThreadHolder() {
        if (thread)
            thread->End(0);
    }
};

thread_local CurrentThreadHolder t_current;

struct Boot {
    std::shared_ptr<Thread> thread;
};

} // namespace

std::shared_ptr<Thread> Thread::Current() {
    if (!t_current.thread) {
        auto t = std::make_shared<Thread>();
        t->tid_ = GetCurrentThreadId();
        t_current.thread = std::move(t);
    }
    return t_current.thread;
}

std::shared_ptr<Thread> Thread::FromHandle(HANDLE h) {
    if (h == kCurrentThreadPseudo)
        return Current();
    auto t = HandleTable::GetAs<Thread>(h);
    if (!t)
        SetLastError(ERROR_INVALID_HANDLE);
    return t;
}

HANDLE Thread::Create(DWORD (*routine)(void*), void* param, bool suspended, DWORD* id) {
    auto t = std::make_shared<Thread>();
    t->routine_ = routine;
    t->param_ = param;
    t->suspendCount_ = suspended ? 1 : 0;
    auto* boot = new Boot{t};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t host;
    int rc = pthread_create(&host, &attr, &Thread::Main, boot);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete boot;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The caller gets the kernel id, which only the new thread can tell.
    {
        std::unique_lock<std::mutex> local(KernelLock::LocalMutex());
        KernelLock::LocalChanged().wait(local, [&] { return t->tid_ != 0; });
    }
    if (id)
        *id = t->tid_;
    return HandleTable::Insert(t);
}

void* Thread::Main(void* arg) {
    std::shared_ptr<Thread> self = static_cast<Boot*>(arg)->thread;
    delete static_cast<Boot*>(arg);
    t_current.thread = self;
    {
        std::lock_guard<std::mutex> g(KernelLock::LocalMutex());
        self->tid_ = GetCurrentThreadId();
    }
    KernelLock::WakeLocal();
    // A new thread runs at normal priority, whatever its creator runs at.
    self->ApplyNice();
    WaitEngine::StopPoint(); // created suspended: held here until resumed
    self->End(self->routine_(self->param_));
    return nullptr;
}

void Thread::EndCurrent(DWORD exitCode) {
    Current()->End(exitCode);
    // Unwinds the thread's stack (destructors run); the object is already signalled.
    pthread_exit(nullptr);
}

void Thread::EndCurrentTerminated() {
    auto self = Current();
    DWORD code;
    {
        std::lock_guard<std::mutex> g(KernelLock::LocalMutex());
        code = self->terminateCode_;
    }
    EndCurrent(code);
}

void Thread::End(DWORD exitCode) {
    if (Current().get() == this)
        Mutex::AbandonOwnedByCurrentThread();
    {
        std::lock_guard<std::mutex> g(KernelLock::LocalMutex());
        if (ended_)
            return;
        ended_ = true;
        exitCode_ = exitCode;
    }
    KernelLock::WakeLocal();
}

DWORD Thread::Suspend() {
    DWORD previous;
    {
        std::lock_guard<std::mutex> g(KernelLock::LocalMutex());
        if (suspendCount_ >= MAXIMUM_SUSPEND_COUNT) {
            SetLastError(ERROR_SIGNAL_REFUSED);
            return 0xFFFFFFFFu;
        }
        previous = suspendCount_++;
    }
    // A thread that suspends itself stops here and now.
    if (Current().get() == this)
        WaitEngine::StopPoint();
    return previous;
}

DWORD Thread::Resume() {
    DWORD previous;
    {
        std::lock_guard<std::mutex> g(KernelLock::LocalMutex());
        previous = suspendCount_;
        if (suspendCount_)
            --suspendCount_;
    }
    if (previous == 1)
        KernelLock::WakeLocal();
    return previous;
}

void Thread::RequestTerminate(DWORD exitCode) {
    {
        std::lock_guard<std::mutex> g(KernelLock::LocalMutex());
        if (ended_ || terminate_)
            return;
        terminate_ = true;
        terminateCode_ = exitCode;
    }
    KernelLock::WakeLocal();
}

DWORD Thread::ExitCode() const {
    std::lock_guard<std::mutex> g(KernelLock::LocalMutex());
    return ended_ ? exitCode_ : STILL_ACTIVE;
}

// 248..255 are the eight ordinary levels around normal (251); more urgent ones get the best nice.
int Thread::NiceFor(int cePriority) {
    if (cePriority < CE_THREAD_PRIO_256_BASE)
        return -20;
    int nice = (cePriority - kNormalPriority) * 5;
    return nice > 19 ? 19 : nice;
}

void Thread::SetPriority(int cePriority) {
    priority_ = cePriority;
    ApplyNice();
}

void Thread::ApplyNice() const {
    bool alive;
    {
        std::lock_guard<std::mutex> g(KernelLock::LocalMutex());
        alive = tid_ && !ended_;
    }
    // Raising urgency needs privileges the program normally lacks: the value is kept regardless.
    if (alive)
        setpriority(PRIO_PROCESS, static_cast<id_t>(tid_), NiceFor(priority_.load()));
}

} // namespace velmora
