#include "LibraryTable.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <map>
#include <mutex>
#include <vector>

#include "velmora/CaseFold.h"
#include "velmora/UnitPath.h"
#include "windebug.h"
#include "winstring.h"

namespace velmora {
namespace {

struct Module {
    std::u16string fileName;
    int loads = 0;
};

std::mutex g_lock;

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

std::vector<std::string> Candidates(std::u16string_view name) {
    std::u16string so = SharedObjectName(name);
    std::vector<std::string> out;
    bool bare = name.find_first_of(u"\\/") == std::u16string_view::npos;
    auto underRoot = UnitPath::Resolve(bare ? u"\\Windows\\" + so : so);
    if (underRoot.ok && underRoot.exists)
        out.push_back(underRoot.hostPath);
    if (bare) {
        std::string leaf = Utf16ToUtf8(so), folder = ProgramFolder();
        for (const std::string& at : {folder + "/", folder + "/lib/", folder + "/lib", folder + "/lib/lib"})
            out.push_back(at + leaf);
    }
    return out;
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
    if (asked.find_first_of(u"\\/") != std::u16string_view::npos) {
        auto unit = UnitPath::Resolve(SharedObjectName(asked));
        if (!unit.ok) {
            NKDbgPrintfW(u"LoadLibrary(%s): %S\r\n", name, unit.reason.c_str());
            SetLastError(unit.error);
            return nullptr;
        }
    }
    for (const std::string& path : Candidates(asked)) {
        struct stat st;
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            NKDbgPrintfW(u"LoadLibrary(%s): %S\r\n", name, why ? why : "dlopen failed");
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        std::lock_guard<std::mutex> g(g_lock);
        Module& m = Modules()[handle];
        if (m.loads++ == 0)
            m.fileName = ReportedName(path, asked);
        return static_cast<HMODULE>(handle);
    }
    NKDbgPrintfW(u"LoadLibrary(%s): no such library\r\n", name);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

bool LibraryTable::Free(HMODULE module) {
    {
        std::lock_guard<std::mutex> g(g_lock);
        auto it = Modules().find(module);
        if (it == Modules().end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        if (--it->second.loads == 0)
            Modules().erase(it);
    }
    dlclose(module);
    return true;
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
