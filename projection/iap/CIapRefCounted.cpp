/*
 * Counts references with interlocked steps, so exactly one Release sees zero and deletes the
 * object.
 */
#include "projection/iap/CIapRefCounted.h"

void CIapRefCounted::AddRef() {
    InterlockedIncrement(&m_refs);
}

void CIapRefCounted::Release() {
    if (InterlockedDecrement(&m_refs) == 0)
        delete this;
}
