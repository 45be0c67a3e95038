// Base of every object behind a kernel HANDLE. Each operation defaults to "not supported".
#pragma once

#include "wintypes.h"

namespace velmora {

class KernelObject {
public:
    virtual ~KernelObject() = default;

    virtual BOOL Read(void* buffer, DWORD size, DWORD* read);
    virtual BOOL Write(const void* buffer, DWORD size, DWORD* written);
    // Returns the new position's low 32 bits (high bits through *high), or INVALID_SET_FILE_POINTER.
    virtual DWORD Seek(LONG distance, LONG* high, DWORD method);
    virtual DWORD Size(DWORD* high);
    virtual BOOL SetEnd();
    virtual BOOL Flush();
    virtual BOOL IoControl(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned);
    // Called once when the last handle to the object is closed.
    virtual void OnClose() {}
};

} // namespace velmora
