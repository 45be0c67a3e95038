/*
 * Maps the Win32 critical section calls onto a heap-allocated recursive mutex kept in hCrit. Enter
 * and TryEnter take the mutex first and then record owner and depth through TookIt; Leave undoes
 * one level. Initialize must come before the other calls, and Delete ends the use of the section.
 */
#include "CriticalSection.h"

namespace velmora {
namespace {

CriticalSection* Of(CRITICAL_SECTION* cs) {
    return static_cast<CriticalSection*>(cs->hCrit);
}

HANDLE SelfAsOwner() {
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(GetCurrentThreadId()));
}

} // namespace

void CriticalSection::Initialize(CRITICAL_SECTION* cs) {
    cs->LockCount = 0;
    cs->OwnerThread = nullptr;
    cs->dwContentions = 0;
    cs->hCrit = new CriticalSection;
}

void CriticalSection::Delete(CRITICAL_SECTION* cs) {
    delete Of(cs);
    cs->hCrit = nullptr;
    cs->OwnerThread = nullptr;
    cs->LockCount = 0;
}

void CriticalSection::TookIt(CRITICAL_SECTION* cs) {
    cs->OwnerThread = SelfAsOwner();
    ++cs->LockCount;
}

void CriticalSection::Enter(CRITICAL_SECTION* cs) {
    CriticalSection* c = Of(cs);
    // A thread that already owns the recursive mutex can take it again here, so only a failed try
    // counts as contention.
    if (!c->lock_.try_lock()) {
        // Atomic because the mutex is not held yet and several waiting threads may count at once.
        __atomic_add_fetch(&cs->dwContentions, 1, __ATOMIC_RELAXED);
        c->lock_.lock();
    }
    TookIt(cs);
}

bool CriticalSection::TryEnter(CRITICAL_SECTION* cs) {
    if (!Of(cs)->lock_.try_lock())
        return false;
    TookIt(cs);
    return true;
}

void CriticalSection::Leave(CRITICAL_SECTION* cs) {
    // Leaving a section this thread does not hold would break the host lock: ignore it.
    if (cs->OwnerThread != SelfAsOwner() || cs->LockCount == 0)
        return;
    // The fields change before the unlock, while this thread still owns them. After two Enters the
    // count goes 2, 1, 0, and only the 0 clears the owner.
    if (--cs->LockCount == 0)
        cs->OwnerThread = nullptr;
    Of(cs)->lock_.unlock();
}

} // namespace velmora

using velmora::CriticalSection;

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    CriticalSection::Initialize(lpCriticalSection);
}

void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    CriticalSection::Delete(lpCriticalSection);
}

void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    CriticalSection::Enter(lpCriticalSection);
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    return CriticalSection::TryEnter(lpCriticalSection) ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    CriticalSection::Leave(lpCriticalSection);
}
