#include "WorkerThread.h"

CWorkerThread::CWorkerThread(DWORD dwStackSize, BOOL bSuspended) : m_bSuspended(bSuspended) {
    m_hThread = CreateThread(nullptr, dwStackSize, ThreadProc, this, bSuspended ? CREATE_SUSPENDED : 0,
                             &m_dwThreadId);
}

CWorkerThread::~CWorkerThread() {
    Join();
}

// A thread never resumed is let go to an empty Run: a derived object is gone by the time the base
// destructor joins, so the thread must not reach its Run then.
DWORD CWorkerThread::Join() {
    if (!m_hThread)
        return 1;
    if (m_bSuspended) {
        m_bSuspended = FALSE;
        m_bAbandoned = true;
        ResumeThread(m_hThread);
    }
    DWORD dwResult = WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    m_nExitCode = -1;
    return dwResult;
}

void CWorkerThread::Resume() {
    if (m_hThread && m_bSuspended) {
        m_bSuspended = FALSE;
        ResumeThread(m_hThread);
    }
}

DWORD WINAPI CWorkerThread::ThreadProc(LPVOID pParam) {
    auto* pThis = static_cast<CWorkerThread*>(pParam);
    if (pThis->m_bAbandoned)
        return 0;
    pThis->m_nExitCode = pThis->Run();
    return static_cast<DWORD>(pThis->m_nExitCode);
}
