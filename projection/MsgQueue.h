// One end of a point-to-point message queue, with an optional reader thread that hands each message
// to a callback. Close owns the reader's thread handle: the reader never closes it itself.
#pragma once

#include <atomic>

#include "windows.h"

typedef void (*MsgQueueCallback)(void* pContext, const BYTE* pData, DWORD cbData);

class CMsgQueue {
public:
    ~CMsgQueue() { Close(); }

    BOOL Create(const WCHAR* pszName, DWORD cbMaxMessage, BOOL bWrite);
    BOOL Write(const void* pData, DWORD cbData);
    BOOL Read(void* pBuffer, DWORD cbBuffer, DWORD* pcbRead, DWORD dwTimeout);
    BOOL SetCallback(MsgQueueCallback pfnCallback, void* pContext);
    void Close();
    BOOL IsCreated() const { return m_hQueue != nullptr; }

private:
    static DWORD WINAPI ReaderProc(LPVOID pParam);
    void StopReader();

    std::atomic<HANDLE> m_hQueue{nullptr};
    DWORD m_cbMaxMessage = 0;
    std::atomic<MsgQueueCallback> m_pfnCallback{nullptr};
    std::atomic<void*> m_pContext{nullptr};
    HANDLE m_hReader = nullptr;
    std::atomic<BOOL> m_bStop{FALSE};
};
