// A first-in first-out queue of MCU frames that each wait for an acknowledgement before the next may go.
// Its own worker sends one node at a time, so the caller (the GUI thread) never waits for an answer.
#pragma once

#include <atomic>

#include "McuSendNode.h"
#include "windows.h"

class CCommander;

class CMcuSendQueue {
public:
    static constexpr int kWorkerPriority = 251;

    CMcuSendQueue(const CMcuSendQueue&) = delete;
    CMcuSendQueue& operator=(const CMcuSendQueue&) = delete;

    // Called only by the worker; the result of the last one of a batch is what WaitAllSent returns.
    virtual BOOL Send(McuSendNode* pNode) = 0;

    // FALSE for null data, len 0, len above the queue's limit or no memory; nothing is queued then.
    BOOL Push(DWORD dwType, const BYTE* pData, DWORD dwLen, DWORD dwDelayMs);
    // Queued nodes of that type are skipped; one already being sent still goes out.
    void CancelType(DWORD dwType);
    // TRUE at once on an empty queue; else the result of the batch's last Send, FALSE when the wait fails.
    BOOL WaitAllSent();

    void SetLink(CCommander* pLink) { m_pLink = pLink; }
    CCommander* GetLink() const { return m_pLink; }
    DWORD GetCount();
    HANDLE GetWorkerThread() const { return m_hThread; }
    BOOL IsStopping() const { return m_bStop; }

protected:
    explicit CMcuSendQueue(DWORD dwMaxLength = McuSendNode::kMaxData);
    // The derived sender calls it first in its destructor, so the worker never calls Send on a
    // half-destroyed sender.
    void Stop();
    virtual ~CMcuSendQueue();

    CCommander* m_pLink = nullptr;

private:
    static DWORD WINAPI WorkerProc(LPVOID pParam);
    void WorkerLoop();
    void DrainBatch();
    // Unlinks and frees the head; the last one sets the queue-empty event with the batch result and
    // answers true: the batch has ended.
    bool RetireHead(BOOL bBatchResult);
    void FreeAll();

    McuSendNode* m_pHead = nullptr;
    McuSendNode* m_pTail = nullptr;
    int m_nPriority = kWorkerPriority;
    HANDLE m_hThread = INVALID_HANDLE_VALUE;
    HANDLE m_hWorkEvent = nullptr;
    std::atomic<BOOL> m_bStop{FALSE};
    DWORD m_dwNextSeq = 0;
    CRITICAL_SECTION m_csList;
    HANDLE m_hEmptyEvent = nullptr;
    DWORD m_dwCount = 0;
    DWORD m_dwMaxLength;
    BOOL m_bResultPending = FALSE; // a push since the last WaitAllSent took its result
    BOOL m_bStopped = FALSE;
};
