// ShellExecuteEx over CreateProcess: programs only, their parameters as argument words.
#include <cstdint>
#include <string>

#include "shellapi.h"
#include "winhandle.h"
#include "winstring.h"

BOOL ShellExecuteEx(LPSHELLEXECUTEINFO info) {
    if (!info || !info->lpFile || (info->lpVerb && *info->lpVerb && _wcsicmp(info->lpVerb, u"open") != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // CreateProcess takes its command line as a writable buffer, so the caller's constant text is
    // copied first; null parameters become an empty string.
    std::u16string parameters = info->lpParameters ? info->lpParameters : u"";
    PROCESS_INFORMATION pi{};
    if (!CreateProcess(info->lpFile, parameters.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                       &pi))
        return FALSE;
    CloseHandle(pi.hThread);
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(33)); // above 32: success
    // The process handle either passes to the caller, who must then close it, or is closed here,
    // with hProcess null so that no closed handle is left in the structure.
    if (info->fMask & SEE_MASK_NOCLOSEPROCESS) {
        info->hProcess = pi.hProcess;
    } else {
        info->hProcess = nullptr;
        CloseHandle(pi.hProcess);
    }
    return TRUE;
}
