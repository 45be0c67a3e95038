// A thread object whose one job is Run; created at once (suspended when asked), joined on destruction.
#pragma once

#include <atomic>

#include "windows.h"

class CWorkerThread {
public:
    CWorkerThread(DWORD dwStackSize, BOOL bSuspended);
    virtual ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // 1 at once without a thread; else waits for its end and answers the wait's result.
    DWORD Join();
    // Lets a thread created suspended run; once.
    void Resume();
    BOOL IsSuspended() const { return m_bSuspended; }
    int GetExitCode() const { return m_nExitCode; }

protected:
    virtual int Run() = 0;

private:
    static DWORD WINAPI ThreadProc(LPVOID pParam);

    HANDLE m_hThread = nullptr;
    DWORD m_dwThreadId = 0;
    BOOL m_bSuspended = FALSE;
    int m_nExitCode = -1;
    std::atomic<bool> m_bAbandoned{false};
};
