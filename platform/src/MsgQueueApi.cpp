// The message-queue calls over the queue ends.
#include "HandleTable.h"
#include "msgqueue.h"
#include "PointToPointQueue.h"

using velmora::HandleTable;
using velmora::PointToPointQueue;

namespace {

// Inclusive limit: a queue may ask for messages of 65536 bytes, but not 65537.
constexpr DWORD kLargestMessage = 0x10000;

// Lets a call set the last error and return FALSE in one statement.
BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

} // namespace

// Needs a non-empty name and options with a message size from 1 to kLargestMessage. Failure gives
// a null handle, with the last error set here or taken from Open.
HANDLE CreateMsgQueue(LPCWSTR lpszName, LPMSGQUEUEOPTIONS lpOptions) {
    if (!lpszName || !*lpszName || !lpOptions || lpOptions->cbMaxMessage == 0 ||
        lpOptions->cbMaxMessage > kLargestMessage) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    DWORD error = 0;
    auto queue = PointToPointQueue::Open(lpszName, lpOptions->cbMaxMessage, lpOptions->bReadAccess != 0,
                                         (lpOptions->dwFlags & MSGQUEUE_ALLOW_BROKEN) != 0, &error);
    if (!queue) {
        SetLastError(error);
        return nullptr;
    }
    return HandleTable::Insert(queue);
}

// The buffer and the byte count pointer are required, while pdwFlags may be null. The flags are
// written only after a successful read, and then as 0.
BOOL ReadMsgQueue(HANDLE hMsgQ, LPVOID lpBuffer, DWORD cbBufferSize, LPDWORD lpNumberOfBytesRead,
                  DWORD dwTimeout, DWORD* pdwFlags) {
    auto queue = HandleTable::GetAs<PointToPointQueue>(hMsgQ);
    if (!queue)
        return Fail(ERROR_INVALID_HANDLE);
    if (!lpBuffer || !lpNumberOfBytesRead)
        return Fail(ERROR_INVALID_PARAMETER);
    // Receive reports a Win32 error code, where 0 means a message was read.
    DWORD error = queue->Receive(lpBuffer, cbBufferSize, lpNumberOfBytesRead, dwTimeout);
    if (error)
        return Fail(error);
    if (pdwFlags)
        *pdwFlags = 0;
    return TRUE;
}

BOOL WriteMsgQueue(HANDLE hMsgQ, LPVOID lpBuffer, DWORD cbDataSize, DWORD, DWORD) {
    auto queue = HandleTable::GetAs<PointToPointQueue>(hMsgQ);
    if (!queue)
        return Fail(ERROR_INVALID_HANDLE);
    // A null buffer is accepted with size 0, so the request for an empty message reaches Send.
    if (!lpBuffer && cbDataSize)
        return Fail(ERROR_INVALID_PARAMETER);
    DWORD error = queue->Send(lpBuffer, cbDataSize);
    return error ? Fail(error) : TRUE;
}

BOOL CloseMsgQueue(HANDLE hMsgQ) {
    // This reference keeps the queue alive through OnClose and the removal of the handle.
    auto queue = HandleTable::GetAs<PointToPointQueue>(hMsgQ);
    if (!queue)
        return Fail(ERROR_INVALID_HANDLE);
    // A read blocked on another thread ends now, not when the last reference goes.
    queue->OnClose();
    return HandleTable::Close(hMsgQ);
}
