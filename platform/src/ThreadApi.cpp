// Threads: creation, end, suspension, priorities and Sleep.
#include <thread>

#include "ForeignThread.h"
#include "Thread.h"
#include "WaitEngine.h"
#include "winbase.h"

using velmora::Thread;
using velmora::WaitEngine;

// Security attributes and stack size are ignored. A null start address is refused here because
// Thread::Create stores the routine unchecked and the new thread would call it.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES, DWORD, LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId) {
    // The unit's small stack sizes are not kept: host code (and its sanitizers) needs more.
    if (!lpStartAddress) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // CREATE_SUSPENDED is the one flag read. Create waits until the new thread has stored its
    // kernel id, so lpThreadId is filled even for a thread that starts suspended.
    return Thread::Create(lpStartAddress, lpParameter, (dwCreationFlags & CREATE_SUSPENDED) != 0, lpThreadId);
}

// Does not return. The thread object is signalled before the stack unwinds, so a waiter may run
// before this thread's destructors have finished.
void ExitThread(DWORD dwExitCode) {
    Thread::EndCurrent(dwExitCode);
}

BOOL TerminateThread(HANDLE hThread, DWORD dwExitCode) {
    auto t = Thread::FromHandle(hThread);
    if (!t)
        return FALSE;
    // Ending oneself takes effect at once and does not return, so TRUE is reported only for other
    // threads.
    if (t == Thread::Current())
        Thread::EndCurrent(dwExitCode);
    // This only records the request: TRUE does not mean the thread has ended, and its exit code
    // reads STILL_ACTIVE until End has run. The first request's code stays; later ones are
    // ignored.
    t->RequestTerminate(dwExitCode);
    return TRUE;
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
    auto t = Thread::FromHandle(hThread);
    // FromHandle has already set ERROR_INVALID_HANDLE for a bad handle, so the parameter error is
    // set only when the handle was good.
    if (!t || !lpExitCode) {
        if (t)
            SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpExitCode = t->ExitCode();
    return TRUE;
}

// The value must stay equal to kCurrentThreadPseudo in Thread.cpp, which FromHandle compares
// against to resolve it to the caller.
HANDLE GetCurrentThread() {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
}

HANDLE GetCurrentProcess() {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
}

// Returns the count before the call. A thread that suspends itself gets it only after being
// resumed; for another thread the count is raised without waiting for it to stop.
DWORD SuspendThread(HANDLE hThread) {
    auto t = Thread::FromHandle(hThread);
    return t ? t->Suspend() : 0xFFFFFFFFu;
}

// Returns the count before the call: 0 means it was not suspended, 1 that it may run again, and
// more that it is still held.
DWORD ResumeThread(HANDLE hThread) {
    auto t = Thread::FromHandle(hThread);
    return t ? t->Resume() : 0xFFFFFFFFu;
}

BOOL CeSetThreadPriority(HANDLE hThread, int nPriority) {
    if (nPriority < 0 || nPriority > 255) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A thread of a program we started, opened with OpenThread.
    if (auto foreign = velmora::ForeignThread::FromHandle(hThread)) {
        if (foreign->SetPriority(nPriority))
            return TRUE;
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto t = Thread::FromHandle(hThread);
    if (!t)
        return FALSE;
    t->SetPriority(nPriority);
    return TRUE;
}

int CeGetThreadPriority(HANDLE hThread) {
    if (auto foreign = velmora::ForeignThread::FromHandle(hThread))
        return foreign->Priority();
    auto t = Thread::FromHandle(hThread);
    return t ? t->Priority() : THREAD_PRIORITY_ERROR_RETURN;
}

// Maps the eight ordinary levels onto the 0..255 scale, where lower is more urgent: level 3
// becomes 248 + 3 = 251, the normal priority.
BOOL SetThreadPriority(HANDLE hThread, int nPriority) {
    if (nPriority < THREAD_PRIORITY_TIME_CRITICAL || nPriority > THREAD_PRIORITY_IDLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return CeSetThreadPriority(hThread, CE_THREAD_PRIO_256_BASE + nPriority);
}

int GetThreadPriority(HANDLE hThread) {
    int ce = CeGetThreadPriority(hThread);
    // The error value has to pass through untouched, or the subtraction below would turn it into
    // something that looks like a level.
    if (ce == THREAD_PRIORITY_ERROR_RETURN)
        return ce;
    // The real-time levels below 248 all read as the most urgent ordinary level.
    return ce < CE_THREAD_PRIO_256_BASE ? THREAD_PRIORITY_TIME_CRITICAL : ce - CE_THREAD_PRIO_256_BASE;
}

void Sleep(DWORD dwMilliseconds) {
    if (dwMilliseconds == 0) {
        // Sleep(0) never reaches Wait, so the stop point is called here to keep suspension working
        // for a thread that only yields.
        WaitEngine::StopPoint();
        std::this_thread::yield();
        return;
    }
    // With no objects to wait for, this is a plain timeout that a termination request can cut
    // short; the thread then ends with the code given to that request.
    if (WaitEngine::Wait({}, false, dwMilliseconds) == WaitEngine::kTerminated)
        Thread::EndCurrentTerminated();
}
