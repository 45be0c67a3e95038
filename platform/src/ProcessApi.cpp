// CreateProcess and the process handle: a program of the unit path under the data root, started with its
// argument words and none of our handles; its handle is signalled when it ends.
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "CommandLineWords.h"
#include "HandleTable.h"
#include "HostFd.h"
#include "Process.h"
#include "UnitPathWalk.h"
#include "winbase.h"
#include "windebug.h"

BOOL CreateProcess(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES,
                   LPSECURITY_ATTRIBUTES, BOOL bInheritHandles, DWORD dwCreationFlags, LPVOID, LPCWSTR,
                   LPSTARTUPINFO, LPPROCESS_INFORMATION lpProcessInformation) {
    // Inherited handles and creation flags are not what the unit's shell asks for.
    if (!lpApplicationName || bInheritHandles || dwCreationFlags) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    velmora::UnitPathWalk::Entry entry;
    if (!velmora::UnitPathWalk::Walk(lpApplicationName, velmora::UnitPathWalk::Last::Follow, &entry))
        return FALSE;
    if (!entry.exists) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // The entry the walk checked, held without following a link put in its place since.
    velmora::HostFd program = entry.Pin();
    struct stat st;
    if (!program.Valid() || fstat(program.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        SetLastError(program.Valid() || errno != ENOENT ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    int error = 0;
    std::vector<std::string> args =
        lpCommandLine ? velmora::CommandLineWords(lpCommandLine) : std::vector<std::string>{};
    auto process = velmora::Process::Start(program.Get(), entry.hostPath, &error, args);
    if (!process) {
        SetLastError(error == ENOENT   ? ERROR_FILE_NOT_FOUND
                     : error == EACCES ? ERROR_ACCESS_DENIED
                                       : ERROR_BAD_EXE_FORMAT);
        return FALSE;
    }
    HANDLE hProcess = velmora::HandleTable::Insert(process);
    if (lpProcessInformation) {
        // The program's main thread ends with it: its handle waits for the same end.
        lpProcessInformation->hProcess = hProcess;
        lpProcessInformation->hThread = velmora::HandleTable::Duplicate(hProcess);
        lpProcessInformation->dwProcessId = static_cast<DWORD>(process->Pid());
        lpProcessInformation->dwThreadId = static_cast<DWORD>(process->Pid());
    } else {
        velmora::HandleTable::Close(hProcess);
    }
    return TRUE;
}

BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode) {
    auto process = velmora::Process::FromHandle(hProcess);
    if (!process)
        return FALSE;
    if (!process->Terminate(uExitCode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
    auto process = velmora::Process::FromHandle(hProcess);
    if (!process || !lpExitCode) {
        if (process)
            SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpExitCode = process->ExitCode();
    return TRUE;
}

DWORD GetProcessId(HANDLE hProcess) {
    auto process = velmora::Process::FromHandle(hProcess);
    return process ? static_cast<DWORD>(process->Pid()) : 0;
}
