/*
 * Holds the last error and the kernel thread id in thread-local storage, so neither needs a lock;
 * an id of 0 means it has not been fetched yet.
 */
#include <sys/syscall.h>
#include <unistd.h>

#include "wintypes.h"

namespace {
thread_local DWORD t_lastError = 0;
thread_local DWORD t_threadId = 0;
} // namespace

DWORD GetLastError() {
    return t_lastError;
}

void SetLastError(DWORD dwErrCode) {
    t_lastError = dwErrCode;
}

DWORD GetCurrentThreadId() {
    if (!t_threadId)
        t_threadId = static_cast<DWORD>(syscall(SYS_gettid));
    return t_threadId;
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(getpid());
}
