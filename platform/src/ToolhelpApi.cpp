// The thread snapshot and the handles to threads of the programs this process started (and its own),
// through the system's task accounts.
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ForeignThread.h"
#include "HandleTable.h"
#include "Process.h"
#include "tlhelp32.h"
#include "winbase.h"

namespace {

// The thread list is filled once, at creation, and does not follow later changes. It lives behind
// a handle like other kernel objects.
class Snapshot : public velmora::KernelObject {
public:
    std::vector<THREADENTRY32> entries;
    // Index of the entry the next read returns. It belongs to the snapshot, so all users of the
    // handle share one position.
    size_t next = 0;
};

// This process first, then the programs it started.
std::vector<pid_t> Owners() {
    std::vector<pid_t> owners{getpid()};
    for (pid_t pid : velmora::Process::Running())
        owners.push_back(pid);
    return owners;
}

// Reads the thread ids from the folder names under /proc/<pid>/task. A process that has gone in
// the meantime has no such folder and gives an empty list, not an error.
std::vector<pid_t> TasksOf(pid_t pid) {
    std::vector<pid_t> tasks;
    std::string folder = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir))
            if (e->d_name[0] != '.')
                tasks.push_back(static_cast<pid_t>(std::atoi(e->d_name)));
        closedir(dir);
    }
    return tasks;
}

BOOL CopyEntry(HANDLE hSnapshot, LPTHREADENTRY32 lpte, bool first) {
    auto snapshot = velmora::HandleTable::GetAs<Snapshot>(hSnapshot);
    if (!snapshot) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The caller must set dwSize beforehand; a structure smaller than the entry is refused because
    // the copy below writes a whole one.
    if (!lpte || lpte->dwSize < sizeof(THREADENTRY32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Rewinds only after the checks, so a failed Thread32First leaves the position where it was.
    if (first)
        snapshot->next = 0;
    // The position stays at the end, so further calls keep failing with ERROR_NO_MORE_FILES until
    // Thread32First rewinds.
    if (snapshot->next >= snapshot->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *lpte = snapshot->entries[snapshot->next++];
    return TRUE;
}

} // namespace

// The process id argument is ignored: a snapshot covers this process and the running programs it
// started. Flags other than TH32CS_SNAPTHREAD are accepted beside it but add nothing.
HANDLE CreateToolhelp32Snapshot(DWORD dwFlags, DWORD) {
    if (!(dwFlags & TH32CS_SNAPTHREAD)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        // Failure is INVALID_HANDLE_VALUE here, not null as in OpenThread, so callers have to test
        // for the right one.
        return INVALID_HANDLE_VALUE;
    }
    auto snapshot = std::make_shared<Snapshot>();
    // Entries are grouped by process, this one first. Threads may come and go while the list is
    // built, so it is not a picture of a single instant.
    for (pid_t pid : Owners())
        for (pid_t tid : TasksOf(pid)) {
            velmora::ForeignThread thread(pid, tid);
            THREADENTRY32 e = {};
            e.dwSize = sizeof e;
            e.th32ThreadID = static_cast<DWORD>(tid);
            e.th32OwnerProcessID = static_cast<DWORD>(pid);
            e.tpBasePri = thread.Priority();
            e.th32CurrentProcessID = static_cast<DWORD>(pid);
            snapshot->entries.push_back(e);
        }
    return velmora::HandleTable::Insert(snapshot);
}

BOOL Thread32First(HANDLE hSnapshot, LPTHREADENTRY32 lpte) {
    return CopyEntry(hSnapshot, lpte, true);
}

BOOL Thread32Next(HANDLE hSnapshot, LPTHREADENTRY32 lpte) {
    return CopyEntry(hSnapshot, lpte, false);
}

BOOL CloseToolhelp32Snapshot(HANDLE hSnapshot) {
    // The type is checked before closing, so a handle to some other kind of object is refused and
    // stays open.
    if (!velmora::HandleTable::GetAs<Snapshot>(hSnapshot)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return velmora::HandleTable::Close(hSnapshot);
}

// Access rights and inheritance are ignored. Only threads of this process and of the running
// programs it started can be opened.
HANDLE OpenThread(DWORD, BOOL, DWORD dwThreadId) {
    for (pid_t pid : Owners()) {
        auto thread = std::make_shared<velmora::ForeignThread>(pid, static_cast<pid_t>(dwThreadId));
        // The owner is not known from the id alone, so each process is tried in turn until one has
        // the thread. An id of 0 never matches.
        if (dwThreadId && thread->Exists())
            return velmora::HandleTable::Insert(thread);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

BOOL GetThreadTimes(HANDLE hThread, LPFILETIME lpCreationTime, LPFILETIME lpExitTime, LPFILETIME lpKernelTime,
                    LPFILETIME lpUserTime) {
    auto thread = velmora::ForeignThread::FromHandle(hThread);
    // Both times are read into locals, so the caller's structures stay untouched if the reading
    // fails.
    uint64_t kernel = 0, user = 0;
    if (!thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!thread->Times(&kernel, &user)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Each output is optional, and null ones are skipped. The value is split into halves:
    // 0x100000005 gives low 5 and high 1.
    auto put = [](LPFILETIME out, uint64_t value) {
        if (out) {
            out->dwLowDateTime = static_cast<DWORD>(value);
            out->dwHighDateTime = static_cast<DWORD>(value >> 32);
        }
    };
    // Creation and exit times are reported as 0, also for a thread that has been running for long;
    // only the kernel and user times carry a measurement.
    put(lpCreationTime, 0);
    put(lpExitTime, 0);
    put(lpKernelTime, kernel);
    put(lpUserTime, user);
    return TRUE;
}
