// A player's thread: Start creates it to call Run, Join waits for its end.
#pragma once

#include "windows.h"

class CPlayerThread {
public:
    explicit CPlayerThread(void* player) : m_pPlayer(player) {}
    virtual ~CPlayerThread();
    CPlayerThread(const CPlayerThread&) = delete;
    CPlayerThread& operator=(const CPlayerThread&) = delete;

    virtual void Run() = 0;
    BOOL Start();
    BOOL Join();
    BOOL SetPriority(int priority);

protected:
    HANDLE m_hThread = nullptr;
    BYTE m_bRunning = 0;
    void* m_pPlayer;

private:
    static DWORD WINAPI Entry(LPVOID self);
};
