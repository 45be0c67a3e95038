/*
 * Shifts the priority of another process's threads according to the user time they have used.
 * Apply goes through the system's threads and hands those of the process to StepOne, which reads
 * the time and, past the limit, sets the priority that Stepped works out.
 */
#include "ThreadPriorityStep.h"

#include "tlhelp32.h"

namespace {

// FILETIME's 100 ns units in milliseconds.
ULONGLONG Milliseconds(const FILETIME& ft) {
    return ((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) / 10000;
}

void StepOne(DWORD dwThreadId, int priorityDiff, DWORD limitMs) {
    HANDLE hThread = OpenThread(THREAD_ALL_ACCESS, FALSE, dwThreadId);
    if (!hThread)
        return;
    int priority = CeGetThreadPriority(hThread);
    FILETIME created{}, exited{}, kernel{}, user{};
    GetThreadTimes(hThread, &created, &exited, &kernel, &user);
    ULONGLONG userMs = Milliseconds(user);
    NKDbgPrintfW(u"##h=0x%x, pri=%d, time: hi=%d, lo=%d ms \r\n", dwThreadId, priority,
                 static_cast<int>(user.dwHighDateTime), static_cast<int>(userMs));
    // User time is the total since the thread started, so a thread past the limit is stepped again
    // by each later Apply.
    if (userMs > limitMs) {
        int newPriority = CThreadPriorityStep::Stepped(priority, priorityDiff);
        CeSetThreadPriority(hThread, newPriority);
        NKDbgPrintfW(u"  >>reset priority %d(old=%d), h=0x%x \r\n", newPriority, priority, dwThreadId);
    }
    CloseHandle(hThread);
}

} // namespace

// The band also pulls in a priority from outside it: 251 + 10 gives 255, and 100 + 5 gives 249.
int CThreadPriorityStep::Stepped(int oldPriority, int priorityDiff) {
    int priority = oldPriority + priorityDiff;
    if (priority < kHighest)
        priority = kHighest;
    if (priority > kLowest)
        priority = kLowest;
    return priority;
}

void CThreadPriorityStep::Apply(DWORD dwProcessId, int priorityDiff, DWORD limitMs) {
    HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (hSnapshot == INVALID_HANDLE_VALUE)
        return;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    // The snapshot holds the threads of all processes, hence the owner test.
    for (BOOL more = Thread32First(hSnapshot, &entry); more; more = Thread32Next(hSnapshot, &entry))
        if (entry.th32OwnerProcessID == dwProcessId)
            StepOne(entry.th32ThreadID, priorityDiff, limitMs);
    CloseToolhelp32Snapshot(hSnapshot);
}
