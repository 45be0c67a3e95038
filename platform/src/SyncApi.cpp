// Events, mutexes, semaphores and the waits on them.
#include <vector>

#include "Event.h"
#include "HandleTable.h"
#include "Mutex.h"
#include "Semaphore.h"
#include "Thread.h"
#include "velmora/Clock.h"
#include "velmora/TimedWait.h"
#include "WaitEngine.h"
#include "winbase.h"

using velmora::Event;
using velmora::HandleTable;
using velmora::Mutex;
using velmora::Semaphore;
using velmora::Thread;
using velmora::WaitableObject;
using velmora::WaitEngine;

namespace {

// The returned shared_ptr holds its own reference, so the object outlives the call even if another
// thread closes the handle meanwhile. A miss sets the last error here, which lets callers just
// return their failure value.
template <typename T> std::shared_ptr<T> Lookup(HANDLE h) {
    auto object = HandleTable::GetAs<T>(h);
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

// FALSE, with ERROR_INVALID_HANDLE set, when the handle is no event.
template <typename Change> BOOL ChangeEvent(HANDLE hEvent, Change change) {
    auto e = Lookup<Event>(hEvent);
    if (!e)
        return FALSE;
    change(*e);
    return TRUE;
}

// The current-thread handle is matched before the table is asked, and stands for whichever thread
// is calling.
std::shared_ptr<WaitableObject> LookupWaitable(HANDLE h) {
    if (h == GetCurrentThread())
        return Thread::Current();
    return Lookup<WaitableObject>(h);
}

// Keeps the last error the creation set (ERROR_ALREADY_EXISTS) across the insertion.
template <typename T> HANDLE Insert(std::shared_ptr<T> object) {
    // No object means the creation or opening failed; the last error is left as it stands for the
    // caller to read.
    if (!object)
        return nullptr;
    DWORD error = GetLastError();
    HANDLE h = HandleTable::Insert(std::move(object));
    SetLastError(error);
    return h;
}

// The waits pass their result through here: kTerminated ends the calling thread, and other results
// go back unchanged.
DWORD Finish(DWORD result) {
    if (result == WaitEngine::kTerminated)
        Thread::EndCurrentTerminated();
    return result;
}

} // namespace

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCWSTR lpName) {
    return Insert(Event::Create(bManualReset != FALSE, bInitialState != FALSE, lpName));
}

HANDLE OpenEvent(DWORD, BOOL, LPCWSTR lpName) {
    return Insert(Event::Open(lpName));
}

BOOL SetEvent(HANDLE hEvent) {
    return ChangeEvent(hEvent, [&](Event& e) { e.Set(); });
}

BOOL ResetEvent(HANDLE hEvent) {
    return ChangeEvent(hEvent, [&](Event& e) { e.Reset(); });
}

BOOL PulseEvent(HANDLE hEvent) {
    return ChangeEvent(hEvent, [&](Event& e) { e.Pulse(); });
}

BOOL SetEventData(HANDLE hEvent, DWORD dwData) {
    return ChangeEvent(hEvent, [&](Event& e) { e.SetData(dwData); });
}

DWORD GetEventData(HANDLE hEvent) {
    auto e = Lookup<Event>(hEvent);
    if (!e)
        return 0;
    // Zero is both a possible data value and the failure result, so clearing the last error lets a
    // caller tell them apart.
    SetLastError(0);
    return e->Data();
}

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCWSTR lpName) {
    return Insert(Mutex::Create(bInitialOwner != FALSE, lpName));
}

BOOL ReleaseMutex(HANDLE hMutex) {
    auto m = Lookup<Mutex>(hMutex);
    return m ? m->Release() : FALSE;
}

HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES, LONG lInitialCount, LONG lMaximumCount, LPCWSTR lpName) {
    return Insert(Semaphore::Create(lInitialCount, lMaximumCount, lpName));
}

BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount) {
    auto s = Lookup<Semaphore>(hSemaphore);
    return s ? s->Release(lReleaseCount, lpPreviousCount) : FALSE;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
}

namespace {

DWORD WaitForObjectsUntil(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, uint64_t deadline) {
    // Rejected before any handle is looked up; a count equal to MAXIMUM_WAIT_OBJECTS still passes.
    if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // These references keep the objects alive for the whole wait, in the order of lpHandles.
    std::vector<std::shared_ptr<WaitableObject>> objects;
    for (DWORD i = 0; i < nCount; ++i) {
        auto o = LookupWaitable(lpHandles[i]);
        if (!o)
            return WAIT_FAILED;
        // Waiting for all of one object twice can never be satisfied atomically.
        if (bWaitAll)
            for (auto& seen : objects)
                if (seen->Identity() == o->Identity()) {
                    // Identity is compared rather than the handle value, since two different
                    // handles could lead to the same object. A wait for any one object accepts
                    // such duplicates.
                    SetLastError(ERROR_INVALID_PARAMETER);
                    return WAIT_FAILED;
                }
        objects.push_back(std::move(o));
    }
    // Reached only when all handles resolved, so one bad handle fails the call before any waiting
    // starts.
    return Finish(WaitEngine::WaitUntil(objects, bWaitAll != FALSE, deadline));
}

} // namespace

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds) {
    // The timeout becomes a fixed deadline before the handles are looked up, so time spent on the
    // lookups counts against it.
    return WaitForObjectsUntil(nCount, lpHandles, bWaitAll, velmora::Clock::DeadlineAfter(dwMilliseconds));
}

// Takes the deadline itself, so a caller that waits several times in a row can keep one overall
// limit instead of restarting a timeout for each wait.
DWORD velmora::WaitForSingleObjectUntil(HANDLE hHandle, uint64_t deadlineMs) {
    return WaitForObjectsUntil(1, &hHandle, FALSE, deadlineMs);
}
