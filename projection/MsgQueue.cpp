/*
 * Wraps one end of a named message queue and can run a thread that passes incoming messages to a
 * callback. Create comes first, since it sets the size of the reader's buffer; SetCallback then
 * starts the thread, and Close ends it. The handle, callback, context and stop flag are atomic
 * because the reader shares them with its callers.
 */
#include "MsgQueue.h"

#include <cstdio>
#include <vector>

BOOL CMsgQueue::Create(const WCHAR* pszName, DWORD cbMaxMessage, BOOL bWrite) {
    // A second Create keeps the open queue and ignores the new name, size and direction.
    if (m_hQueue)
        return TRUE;
    // The last field asks for read access, hence the negated bWrite.
    MSGQUEUEOPTIONS options = {sizeof(MSGQUEUEOPTIONS), MSGQUEUE_NOPRECOMMIT | MSGQUEUE_ALLOW_BROKEN, 0,
                               cbMaxMessage, !bWrite};
    HANDLE queue = CreateMsgQueue(pszName, &options);
    if (!queue) {
        std::printf("CreateMsgQueue Failed, err = %d\n", static_cast<int>(GetLastError()));
        std::fflush(stdout);
        return FALSE;
    }
    m_cbMaxMessage = cbMaxMessage;
    m_hQueue = queue;
    return TRUE;
}

BOOL CMsgQueue::Write(const void* pData, DWORD cbData) {
    if (!m_hQueue) {
        std::printf("CMsgQueue hasn't been initialized\n");
        std::fflush(stdout);
        return FALSE;
    }
    return WriteMsgQueue(m_hQueue, const_cast<void*>(pData), cbData, 0, 0);
}

BOOL CMsgQueue::Read(void* pBuffer, DWORD cbBuffer, DWORD* pcbRead, DWORD dwTimeout) {
    if (!m_hQueue) {
        std::printf("CMsgQueue hasn't been initialized\n");
        std::fflush(stdout);
        return FALSE;
    }
    DWORD flags = 0;
    return ReadMsgQueue(m_hQueue, pBuffer, cbBuffer, pcbRead, dwTimeout, &flags);
}

BOOL CMsgQueue::SetCallback(MsgQueueCallback pfnCallback, void* pContext) {
    // The context goes in before the callback, so a reader that sees the new callback also finds
    // its context.
    m_pContext = pContext;
    m_pfnCallback = pfnCallback;
    if (!pfnCallback) {
        StopReader();
        return TRUE;
    }
    if (m_hReader)
        return TRUE;
    m_bStop = FALSE;
    m_hReader = CreateThread(nullptr, 0, ReaderProc, this, 0, nullptr);
    return m_hReader != nullptr;
}

DWORD WINAPI CMsgQueue::ReaderProc(LPVOID pParam) {
    auto* self = static_cast<CMsgQueue*>(pParam);
    std::vector<BYTE> buffer(self->m_cbMaxMessage);
    while (!self->m_bStop && self->m_hQueue) {
        DWORD read = 0;
        if (self->Read(buffer.data(), static_cast<DWORD>(buffer.size()), &read, INFINITE)) {
            // Copied first, because Close may clear the member between the test and the call.
            MsgQueueCallback callback = self->m_pfnCallback;
            if (read > 0 && callback)
                callback(self->m_pContext, buffer.data(), read);
        } else if (GetLastError() == ERROR_INVALID_HANDLE) {
            self->m_bStop = TRUE; // the queue was closed; Close still owns and closes this thread's handle
        }
    }
    return 0;
}

void CMsgQueue::StopReader() {
    if (!m_hReader)
        return;
    m_bStop = TRUE;
    WaitForSingleObject(m_hReader, INFINITE);
    CloseHandle(m_hReader);
    m_hReader = nullptr;
}

void CMsgQueue::Close() {
    // The queue is closed before the wait for the reader, which may be blocked in a read without
    // time limit. The exchange makes sure that the handle is closed once.
    if (HANDLE queue = m_hQueue.exchange(nullptr))
        CloseMsgQueue(queue);
    m_pfnCallback = nullptr;
    StopReader();
}
