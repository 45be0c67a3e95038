#include "LibraryTable.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <map>
#include <mutex>
#include <vector>

#include "HostFd.h"
#include "UnitPathWalk.h"
#include "velmora/CaseFold.h"
#include "velmora/UnitPath.h"
#include "windebug.h"
#include "winlib.h"
#include "winstring.h"

namespace velmora {
namespace {

struct Module {
    std::u16string fileName;
    int loads = 0;
};

std::mutex g_lock;
// Held across a load or free and the DllMain call it makes, so that no caller sees a library before its
// attach ended or after its detach began; DllMain may load libraries of its own.
std::recursive_mutex g_loaderLock;

using DllMainFn = BOOL (*)(HANDLE, DWORD, LPVOID);

// The library's own DllMain: dlsym also finds one in the libraries it depends on, which is not its.
DllMainFn EntryPoint(void* handle) {
    void* symbol = dlsym(handle, "DllMain");
    link_map* map = nullptr;
    Dl_info info{};
    if (!symbol || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !dladdr(symbol, &info) ||
        !info.dli_fbase || reinterpret_cast<uintptr_t>(info.dli_fbase) != map->l_addr)
        return nullptr;
    return reinterpret_cast<DllMainFn>(symbol);
}

std::map<void*, Module>& Modules() {
    static std::map<void*, Module> modules;
    return modules;
}

bool EndsWithNoCase(std::u16string_view s, std::u16string_view tail) {
    return s.size() >= tail.size() && CaseFold::Equal(s.substr(s.size() - tail.size()), tail);
}

// "x.dll" and "x" become "x.so"; any other name stays as it is.
std::u16string SharedObjectName(std::u16string_view name) {
    std::u16string_view leaf = name.substr(name.find_last_of(u"\\/") + 1);
    if (EndsWithNoCase(leaf, u".dll"))
        return std::u16string(name.substr(0, name.size() - 4)) + u".so";
    if (leaf.find(u'.') == std::u16string_view::npos)
        return std::u16string(name) + u".so";
    return std::u16string(name);
}

std::string ProgramFolder() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.find_last_of('/'));
}

// A library file to try: one of the unit's storage, held open by the walk that checked it (a link put in
// its place since is not followed), or one of the program's own folder by its host path.
struct Candidate {
    std::string hostPath;
    HostFd file;
};

// The candidates in order; false (with *refusal) when a path with folders was refused.
bool Candidates(std::u16string_view name, std::vector<Candidate>* out, UnitPathWalk::Entry* refusal) {
    std::u16string so = SharedObjectName(name);
    bool bare = name.find_first_of(u"\\/") == std::u16string_view::npos;
    auto underRoot = UnitPathWalk::Walk(bare ? u"\\Windows\\" + so : so, UnitPathWalk::Last::Follow);
    if (!bare && !underRoot.ok) {
        *refusal = std::move(underRoot);
        return false;
    }
    HostFd file = underRoot.ok && underRoot.exists ? underRoot.OpenFile(O_RDONLY) : HostFd();
    if (file.Valid())
        out->push_back({underRoot.hostPath, std::move(file)});
    if (bare) {
        std::string leaf = Utf16ToUtf8(so), folder = ProgramFolder();
        for (const std::string& at : {folder + "/", folder + "/lib/", folder + "/lib", folder + "/lib/lib"})
            out->push_back({at + leaf, HostFd()});
    }
    return true;
}

// What dlopen is given: the held file itself, or the host path.
std::string LoadPath(const Candidate& c) {
    if (c.file.Valid())
        return HostFd::PathOf(c.file.Get());
    struct stat st;
    return stat(c.hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? c.hostPath : std::string();
}

std::u16string ReportedName(const std::string& hostPath, std::u16string_view asked) {
    std::u16string unit = UnitPath::FromHost(hostPath);
    if (unit.empty())
        return Utf8ToUtf16(hostPath);
    if (EndsWithNoCase(asked, u".dll") && EndsWithNoCase(unit, u".so"))
        unit = unit.substr(0, unit.size() - 3) + u".dll";
    return unit;
}

} // namespace

HMODULE LibraryTable::Load(const WCHAR* name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::u16string_view asked(name);
    std::lock_guard<std::recursive_mutex> loader(g_loaderLock);
    std::vector<Candidate> candidates;
    UnitPathWalk::Entry refusal;
    if (!Candidates(asked, &candidates, &refusal)) {
        NKDbgPrintfW(u"LoadLibrary(%s): %S\r\n", name, refusal.reason.c_str());
        SetLastError(refusal.error);
        return nullptr;
    }
    for (const Candidate& candidate : candidates) {
        const std::string path = candidate.hostPath, load = LoadPath(candidate);
        if (load.empty())
            continue;
        void* handle = dlopen(load.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* error = dlerror();
            std::string why = error ? error : "dlopen failed";
            if (size_t at = why.find(load); at != std::string::npos) // the file by the name it was asked for
                why.replace(at, load.size(), path);
            NKDbgPrintfW(u"LoadLibrary(%s): %S\r\n", name, why.c_str());
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        bool first = false;
        {
            std::lock_guard<std::mutex> g(g_lock);
            Module& m = Modules()[handle];
            first = m.loads++ == 0;
            if (first)
                m.fileName = ReportedName(path, asked);
        }
        if (first && !Attach(handle)) {
            NKDbgPrintfW(u"LoadLibrary(%s): DllMain refused the attach\r\n", name);
            SetLastError(ERROR_DLL_INIT_FAILED);
            return nullptr;
        }
        return static_cast<HMODULE>(handle);
    }
    NKDbgPrintfW(u"LoadLibrary(%s): no such library\r\n", name);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

bool LibraryTable::Free(HMODULE module) {
    std::lock_guard<std::recursive_mutex> loader(g_loaderLock);
    bool last = false;
    {
        std::lock_guard<std::mutex> g(g_lock);
        auto it = Modules().find(module);
        if (it == Modules().end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        last = it->second.loads == 1;
    }
    if (last) {
        if (DllMainFn entry = EntryPoint(module))
            entry(module, DLL_PROCESS_DETACH, nullptr);
    }
    {
        std::lock_guard<std::mutex> g(g_lock);
        auto it = Modules().find(module);
        if (--it->second.loads == 0)
            Modules().erase(it);
    }
    dlclose(module);
    return true;
}

// A refused attach is followed by the detach and the unload, as the unit's loader does.
bool LibraryTable::Attach(void* handle) {
    DllMainFn entry = EntryPoint(handle);
    if (!entry || entry(static_cast<HMODULE>(handle), DLL_PROCESS_ATTACH, nullptr))
        return true;
    entry(static_cast<HMODULE>(handle), DLL_PROCESS_DETACH, nullptr);
    {
        std::lock_guard<std::mutex> g(g_lock);
        Modules().erase(handle);
    }
    dlclose(handle);
    return false;
}

void* LibraryTable::Symbol(HMODULE module, const char* name) {
    {
        std::lock_guard<std::mutex> g(g_lock);
        if (!Modules().count(module)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
    }
    // Ordinals (a "name" below 64K) have no meaning for our libraries.
    if (reinterpret_cast<uintptr_t>(name) < 0x10000) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(module, name);
    if (!symbol) {
        const char* why = dlerror();
        NKDbgPrintfW(u"GetProcAddress(%S): %S\r\n", name, why ? why : "not found");
        SetLastError(ERROR_PROC_NOT_FOUND);
    }
    return symbol;
}

bool LibraryTable::FileName(HMODULE module, std::u16string* name) {
    if (!module) {
        char path[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
        if (n <= 0)
            return false;
        std::string exe(path, static_cast<size_t>(n));
        std::u16string unit = UnitPath::FromHost(exe);
        *name = unit.empty() ? Utf8ToUtf16(exe) : unit;
        return true;
    }
    std::lock_guard<std::mutex> g(g_lock);
    auto it = Modules().find(module);
    if (it == Modules().end())
        return false;
    *name = it->second.fileName;
    return true;
}

} // namespace velmora
