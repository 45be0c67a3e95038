// A byte source and sink under a transport: the serial port, the "LNG1:" device or its queued channel.
#pragma once

#include "projection/iap/CIapRefCounted.h"
#include "windows.h"

class CIapChannel : public CIapRefCounted {
public:
    virtual BOOL Open() = 0;
    virtual BOOL Close() = 0;
    // One read of at most maximum bytes; *count is what came (0 on a serial time-out).
    virtual BOOL Read(BYTE* buffer, DWORD maximum, DWORD* count) = 0;
    // One write of every byte; FALSE when the write failed or wrote fewer.
    virtual BOOL Write(const BYTE* buffer, DWORD count) = 0;
};
