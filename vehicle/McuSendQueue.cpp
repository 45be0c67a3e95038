#include "McuSendQueue.h"

#include <cstring>
#include <new>

CMcuSendQueue::CMcuSendQueue(DWORD dwMaxLength) : m_dwMaxLength(dwMaxLength) {
    InitializeCriticalSection(&m_csList);
    m_hWorkEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_hEmptyEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    DWORD dwThreadId = 0;
    m_hThread = CreateThread(nullptr, 0, WorkerProc, this, 0, &dwThreadId);
    if (!m_hThread)
        m_hThread = INVALID_HANDLE_VALUE;
    else
        CeSetThreadPriority(m_hThread, m_nPriority);
}

CMcuSendQueue::~CMcuSendQueue() {
    Stop();
    if (m_hWorkEvent)
        CloseHandle(m_hWorkEvent);
    if (m_hEmptyEvent)
        CloseHandle(m_hEmptyEvent);
    FreeAll();
    DeleteCriticalSection(&m_csList);
}

// The node in hand finishes its Send; what is still queued is discarded unsent.
void CMcuSendQueue::Stop() {
    if (m_bStopped)
        return;
    m_bStopped = TRUE;
    m_bStop = TRUE;
    if (m_hWorkEvent)
        SetEvent(m_hWorkEvent);
    if (m_hThread != INVALID_HANDLE_VALUE) {
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
        m_hThread = INVALID_HANDLE_VALUE;
    }
}

BOOL CMcuSendQueue::Push(DWORD dwType, const BYTE* pData, DWORD dwLen, DWORD dwDelayMs) {
    if (!pData || dwLen == 0 || dwLen > m_dwMaxLength)
        return FALSE;
    auto* node = new (std::nothrow) McuSendNode();
    if (!node)
        return FALSE;
    std::memcpy(node->data, pData, dwLen);
    node->dwLength = dwLen;
    node->dwDelayMs = dwDelayMs;
    node->dwType = dwType;
    EnterCriticalSection(&m_csList);
    // Reset before the worker can see the node, so that a batch ending at once is not lost.
    ResetEvent(m_hEmptyEvent);
    m_bResultPending = TRUE;
    node->dwSeq = m_dwNextSeq++;
    ++m_dwCount;
    if (m_pTail)
        m_pTail->pNext = node;
    else
        m_pHead = node;
    m_pTail = node;
    LeaveCriticalSection(&m_csList);
    SetEvent(m_hWorkEvent);
    return TRUE;
}

void CMcuSendQueue::CancelType(DWORD dwType) {
    EnterCriticalSection(&m_csList);
    for (McuSendNode* node = m_pHead; node; node = node->pNext) {
        if (node->dwType == dwType)
            node->bCancelled = TRUE;
    }
    LeaveCriticalSection(&m_csList);
}

// A batch that ended before the call still gives its result: the update panel retries on FALSE.
BOOL CMcuSendQueue::WaitAllSent() {
    EnterCriticalSection(&m_csList);
    const BOOL pending = m_bResultPending;
    LeaveCriticalSection(&m_csList);
    if (!pending)
        return TRUE;
    if (WaitForSingleObject(m_hEmptyEvent, INFINITE) != WAIT_OBJECT_0)
        return FALSE;
    EnterCriticalSection(&m_csList);
    m_bResultPending = m_pHead != nullptr;
    LeaveCriticalSection(&m_csList);
    return static_cast<BOOL>(GetEventData(m_hEmptyEvent));
}

DWORD CMcuSendQueue::GetCount() {
    EnterCriticalSection(&m_csList);
    DWORD n = m_dwCount;
    LeaveCriticalSection(&m_csList);
    return n;
}

DWORD WINAPI CMcuSendQueue::WorkerProc(LPVOID pParam) {
    static_cast<CMcuSendQueue*>(pParam)->WorkerLoop();
    return 0;
}

void CMcuSendQueue::WorkerLoop() {
    while (!m_bStop) {
        if (WaitForSingleObject(m_hWorkEvent, INFINITE) != WAIT_OBJECT_0)
            break;
        DrainBatch();
    }
}

// One batch: from the head until the list runs empty. A push after that starts the next batch with its
// own result, even when it lands before this returns (its work event wakes the worker again).
void CMcuSendQueue::DrainBatch() {
    BOOL bResult = FALSE;
    for (;;) {
        EnterCriticalSection(&m_csList);
        McuSendNode* node = m_pHead;
        const bool cancelled = node && node->bCancelled;
        LeaveCriticalSection(&m_csList);
        if (!node || m_bStop)
            return;
        if (!cancelled) {
            if (node->dwDelayMs)
                Sleep(node->dwDelayMs);
            bResult = Send(node);
        }
        if (RetireHead(bResult))
            return;
        Sleep(0);
    }
}

bool CMcuSendQueue::RetireHead(BOOL bBatchResult) {
    EnterCriticalSection(&m_csList);
    McuSendNode* node = m_pHead;
    m_pHead = node->pNext;
    const bool emptied = m_pHead == nullptr;
    if (emptied) {
        m_pTail = nullptr;
        SetEventData(m_hEmptyEvent, static_cast<DWORD>(bBatchResult));
        SetEvent(m_hEmptyEvent);
    }
    --m_dwCount;
    LeaveCriticalSection(&m_csList);
    delete node;
    return emptied;
}

void CMcuSendQueue::FreeAll() {
    while (m_pHead) {
        McuSendNode* next = m_pHead->pNext;
        delete m_pHead;
        m_pHead = next;
    }
    m_pTail = nullptr;
    m_dwCount = 0;
}
