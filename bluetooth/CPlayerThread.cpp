/*
 * Runs a derived player's Run on its own Win32 thread: Start passes the object to Entry as the
 * thread argument, so the object must outlive the thread.
 */
#include "bluetooth/CPlayerThread.h"

#include "bluetooth/BtAudioPrint.h"

CPlayerThread::~CPlayerThread() {
    if (m_bRunning)
        BtAudioPrint("Thread %lx went out of scope while running!",
                     reinterpret_cast<unsigned long>(m_hThread));
    if (m_hThread)
        CloseHandle(m_hThread);
}

DWORD WINAPI CPlayerThread::Entry(LPVOID self) {
    static_cast<CPlayerThread*>(self)->Run();
    return 0;
}

BOOL CPlayerThread::Start() {
    m_hThread = CreateThread(nullptr, 0, &Entry, this, 0, nullptr);
    m_bRunning = m_hThread != nullptr;
    return m_bRunning;
}

// A successful Join clears the running flag, so a second call returns FALSE. The handle stays open
// for the destructor.
BOOL CPlayerThread::Join() {
    if (!m_bRunning)
        return FALSE;
    if (WaitForSingleObject(m_hThread, INFINITE) != WAIT_OBJECT_0)
        return FALSE;
    m_bRunning = 0;
    return TRUE;
}

BOOL CPlayerThread::SetPriority(int priority) {
    return m_hThread && CeSetThreadPriority(m_hThread, priority);
}
