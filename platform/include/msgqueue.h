// Point-to-point message queues: named queues of whole messages shared by the processes of the data
// root and user; each handle is either the read or the write end.
#pragma once

#include "wintypes.h"

#ifndef ERROR_PIPE_NOT_CONNECTED
#define ERROR_PIPE_NOT_CONNECTED 233L
#endif

#define MSGQUEUE_NOPRECOMMIT 0x00000001
#define MSGQUEUE_ALLOW_BROKEN 0x00000002

struct MSGQUEUEOPTIONS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwMaxMessages; // 0: no limit
    DWORD cbMaxMessage;
    BOOL bReadAccess;
};
typedef MSGQUEUEOPTIONS* LPMSGQUEUEOPTIONS;

// Null (last error set) for a missing name or options, a size of 0 or above 64 KB, or when the read end
// of the name is already open in some process.
HANDLE CreateMsgQueue(LPCWSTR lpszName, LPMSGQUEUEOPTIONS lpOptions);
// Waits up to dwTimeout ms (INFINITE) for one message. FALSE with ERROR_TIMEOUT, ERROR_INSUFFICIENT_BUFFER
// (the message is dropped) or ERROR_INVALID_HANDLE when the queue is closed, also during the wait.
BOOL ReadMsgQueue(HANDLE hMsgQ, LPVOID lpBuffer, DWORD cbBufferSize, LPDWORD lpNumberOfBytesRead,
                  DWORD dwTimeout, DWORD* pdwFlags);
// A message larger than the queue's maximum fails with ERROR_INSUFFICIENT_BUFFER; with no reader it
// fails with ERROR_PIPE_NOT_CONNECTED, or, on a queue made with MSGQUEUE_ALLOW_BROKEN, is dropped.
BOOL WriteMsgQueue(HANDLE hMsgQ, LPVOID lpBuffer, DWORD cbDataSize, DWORD dwTimeout, DWORD dwFlags);
BOOL CloseMsgQueue(HANDLE hMsgQ);
