// The counted base of the iPod stack's shared objects: the thread whose release brings the count to zero
// destroys the object.
#pragma once

#include "windows.h"

class CIapRefCounted {
public:
    CIapRefCounted() = default;
    virtual ~CIapRefCounted() = default;
    CIapRefCounted(const CIapRefCounted&) = delete;
    CIapRefCounted& operator=(const CIapRefCounted&) = delete;

    void AddRef();
    void Release();
    LONG RefCount() const { return m_refs; }

private:
    volatile LONG m_refs = 0;
};
