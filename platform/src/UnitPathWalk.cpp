#include "UnitPathWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <vector>

#include "RegularFile.h"
#include "velmora/CaseFold.h"
#include "velmora/PlatformConfig.h"
#include "velmora/PrivateFolder.h"
#include "velmora/UnitPath.h"
#include "windebug.h"
#include "winstring.h"

namespace velmora {
namespace {

// As the host's own path lookup allows.
constexpr int kMaxLinks = 40;
constexpr char kPlatformRefusal[] = "the platform's folder is not part of the unit's storage";

struct Step {
    std::string name;
    bool fromLink; // part of a link's target, not of the path asked for
};

struct Folder {
    HostFd fd;
    std::string name; // in the folder above; empty for the root
    struct stat st;
};

struct State {
    std::string root;            // real path of the data root
    std::vector<Folder> folders; // from the root down to where the walk is
    std::deque<Step> steps;      // what is left to walk
    size_t unitStepsLeft = 0;
    int links = 0;
    bool hasPlatform = false;
    struct stat platform {};
    UnitPathWalk::Last last = UnitPathWalk::Last::Follow;
    UnitPathWalk::Entry entry;
};

std::function<void(const UnitPathWalk::Entry*)>& WalkHook() {
    static std::function<void(const UnitPathWalk::Entry*)> hook;
    return hook;
}

bool SameEntry(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool IsPlatform(const State& s, const struct stat& st) {
    return s.hasPlatform && SameEntry(s.platform, st);
}

UnitPathWalk::Entry Refuse(DWORD error, std::string reason) {
    UnitPathWalk::Entry r;
    r.error = error;
    r.reason = std::move(reason);
    return r;
}

// The non-empty parts of path between separators.
template <typename View> std::vector<View> Split(View path, View separators) {
    std::vector<View> parts;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || separators.find(path[i]) != View::npos) {
            if (i > start)
                parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// Empty when the component may be used; otherwise why not.
std::string CheckComponent(std::u16string_view part) {
    if (part == u"." || part == u"..")
        return "'.' and '..' are not allowed in a unit path";
    for (WCHAR c : part) {
        if (c == u':')
            return "drive letters and device names are not unit paths";
        if (c < 0x20)
            return "control characters are not allowed in a name";
    }
    return {};
}

// The entry of folder named name, or else the one whose name matches it case-insensitively (the smallest
// such name if several).
bool Lookup(int folder, const std::string& name, std::string* found, struct stat* st) {
    if (fstatat(folder, name.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0) {
        *found = name;
        return true;
    }
    int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            close(fd);
        return false;
    }
    std::u16string want = CaseFold::Fold(Utf8ToUtf16(name));
    bool any = false;
    while (dirent* e = readdir(dir)) {
        std::string candidate = e->d_name;
        if (candidate == "." || candidate == ".." || CaseFold::Fold(Utf8ToUtf16(candidate)) != want)
            continue;
        if (!any || candidate < *found)
            *found = candidate;
        any = true;
    }
    closedir(dir);
    return any && fstatat(folder, found->c_str(), st, AT_SYMLINK_NOFOLLOW) == 0;
}

std::string HostPathOf(const State& s) {
    std::string path = s.root;
    for (size_t i = 1; i < s.folders.size(); ++i)
        path += "/" + s.folders[i].name;
    return path;
}

bool StripPrefix(const std::string& path, const std::string& prefix, std::string* rest) {
    if (prefix.empty() || prefix[0] != '/' || path.compare(0, prefix.size(), prefix) != 0)
        return false;
    if (path.size() > prefix.size() && path[prefix.size()] != '/')
        return false;
    *rest = path.substr(prefix.size());
    return true;
}

// Puts the target of the link in the current folder before what is left to walk; empty when it may be
// followed, else why not.
std::string ExpandLink(State& s, const std::string& link) {
    if (++s.links > kMaxLinks)
        return "too many links on the way";
    char buffer[PATH_MAX];
    ssize_t n = readlinkat(s.folders.back().fd.Get(), link.c_str(), buffer, sizeof buffer);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof buffer))
        return "a link that cannot be read is not followed";
    std::string target(buffer, static_cast<size_t>(n));
    if (target[0] == '/') {
        // An absolute link may name a place under the root by the root's own path.
        std::string rest;
        if (!StripPrefix(target, s.root, &rest) && !StripPrefix(target, Config().root, &rest))
            return "a link leads out of the data root";
        s.folders.erase(s.folders.begin() + 1, s.folders.end());
        target = rest;
    }
    auto parts = Split<std::string_view>(target, "/");
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        s.steps.push_front({std::string(*it), true});
    return {};
}

// The entry does not exist: a new name in the current folder when it is the last step, else nothing.
UnitPathWalk::Entry Missing(State& s, const std::string& name, bool lastStep) {
    UnitPathWalk::Entry& e = s.entry;
    e.ok = true;
    e.hostPath = HostPathOf(s) + "/" + name;
    for (const Step& step : s.steps)
        e.hostPath += "/" + step.name;
    if (lastStep) {
        e.folder = std::move(s.folders.back().fd);
        e.name = name;
    }
    return std::move(e);
}

UnitPathWalk::Entry Found(State& s, const std::string& name, const struct stat& st) {
    UnitPathWalk::Entry& e = s.entry;
    if (IsPlatform(s, st))
        return Refuse(ERROR_ACCESS_DENIED, kPlatformRefusal);
    e.ok = true;
    e.exists = true;
    e.hostPath = HostPathOf(s) + "/" + name;
    e.folder = std::move(s.folders.back().fd);
    e.name = name;
    e.st = st;
    return std::move(e);
}

// The walk ended on a folder: that folder is the entry, held by the folder above it.
UnitPathWalk::Entry FolderReached(State& s) {
    UnitPathWalk::Entry& e = s.entry;
    e.ok = true;
    e.exists = true;
    e.hostPath = HostPathOf(s);
    e.st = s.folders.back().st;
    e.isRoot = s.folders.size() == 1;
    e.name = s.folders.back().name;
    e.folder = std::move(s.folders[e.isRoot ? 0 : s.folders.size() - 2].fd);
    return std::move(e);
}

bool StartAtRoot(State& s, UnitPathWalk::Entry* refusal) {
    s.root = UnitPath::RootFolder();
    HostFd fd(s.root.empty() ? -1 : open(s.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat st;
    if (!fd.Valid() || fstat(fd.Get(), &st) != 0) {
        *refusal = Refuse(ERROR_PATH_NOT_FOUND, "the data root " + Config().root + " does not exist");
        return false;
    }
    // The platform's folder as the platform itself reaches it, a link there followed.
    s.hasPlatform = fstatat(fd.Get(), PrivateFolder::kName, &s.platform, 0) == 0;
    s.folders.push_back({std::move(fd), {}, st});
    return true;
}

// A "." or ".." of a link's target. True when the walk ends there (refused).
bool StepInPlace(State& s, const Step& step, UnitPathWalk::Entry* result) {
    if (step.name == "..") {
        if (s.folders.size() == 1) {
            *result = Refuse(ERROR_ACCESS_DENIED, "a link leads out of the data root");
            return true;
        }
        s.folders.pop_back();
    }
    return false;
}

// Goes into the folder found in the current one. True when the walk ends there (refused).
bool Descend(State& s, const std::string& found, UnitPathWalk::Entry* result) {
    struct stat st;
    HostFd dir(
        openat(s.folders.back().fd.Get(), found.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.Valid() || fstat(dir.Get(), &st) != 0) {
        *result = Refuse(ERROR_PATH_NOT_FOUND, "a folder on the way changed while it was walked");
        return true;
    }
    if (IsPlatform(s, st)) {
        *result = Refuse(ERROR_ACCESS_DENIED, kPlatformRefusal);
        return true;
    }
    s.folders.push_back({std::move(dir), found, st});
    return false;
}

// One step of the walk. True when the walk ends there, with the entry or the refusal in *result.
bool Advance(State& s, UnitPathWalk::Entry* result) {
    Step step = std::move(s.steps.front());
    s.steps.pop_front();
    bool lastStep = s.steps.empty();
    bool lastOfPath = !step.fromLink && --s.unitStepsLeft == 0;
    if (step.name == "." || step.name == "..")
        return StepInPlace(s, step, result);
    if (s.folders.size() == 1 && UnitPathWalk::IsPlatformFolderName(Utf8ToUtf16(step.name))) {
        *result = Refuse(ERROR_ACCESS_DENIED, kPlatformRefusal);
        return true;
    }
    std::string found;
    struct stat st;
    bool exists = Lookup(s.folders.back().fd.Get(), step.name, &found, &st);
    if (lastOfPath)
        s.entry.leafName = exists ? found : step.name;
    if (!exists) {
        *result = step.fromLink ? Refuse(ERROR_ACCESS_DENIED, "a link that leads nowhere is not followed")
                                : Missing(s, step.name, lastStep);
        return true;
    }
    if (S_ISLNK(st.st_mode) && (!lastStep || s.last == UnitPathWalk::Last::Follow)) {
        std::string why = ExpandLink(s, found);
        if (!why.empty())
            *result = Refuse(ERROR_ACCESS_DENIED, why);
        return !why.empty();
    }
    if (lastStep && (!S_ISDIR(st.st_mode) || s.last == UnitPathWalk::Last::Keep)) {
        *result = Found(s, found, st);
        return true;
    }
    if (!S_ISDIR(st.st_mode)) {
        *result = Missing(s, found, false);
        return true;
    }
    return Descend(s, found, result);
}

} // namespace

HostFd UnitPathWalk::Entry::Pin() const {
    return HostFd(openat(folder.Get(), name.empty() ? "." : name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
}

HostFd UnitPathWalk::Entry::OpenFile(int flags) const {
    return HostFd(folder.Valid() ? RegularFile::Open(folder.Get(), name, flags) : (errno = ENOENT, -1));
}

HostFd UnitPathWalk::Entry::OpenFolder() const {
    return HostFd(openat(folder.Get(), name.empty() ? "." : name.c_str(),
                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool UnitPathWalk::IsPlatformFolderName(std::u16string_view name) {
    return CaseFold::Fold(name) == CaseFold::Fold(Utf8ToUtf16(PrivateFolder::kName));
}

UnitPathWalk::Entry UnitPathWalk::Walk(std::u16string_view unitPath, Last last) {
    auto parts = Split<std::u16string_view>(unitPath, u"\\/");
    for (auto part : parts) {
        std::string why = CheckComponent(part);
        if (!why.empty())
            return Refuse(ERROR_INVALID_NAME, why);
    }
    if (WalkHook())
        WalkHook()(nullptr);
    State s;
    s.last = last;
    Entry result;
    if (!StartAtRoot(s, &result))
        return result;
    for (auto part : parts)
        s.steps.push_back({Utf16ToUtf8(part), false});
    s.unitStepsLeft = parts.size();
    bool ended = false;
    while (!ended && !s.steps.empty())
        ended = Advance(s, &result);
    if (!ended)
        result = FolderReached(s);
    if (result.ok && WalkHook())
        WalkHook()(&result);
    return result;
}

void UnitPathWalk::SetWalkHook(std::function<void(const Entry*)> hook) {
    WalkHook() = std::move(hook);
}

bool UnitPathWalk::Walk(const WCHAR* unitPath, Last last, Entry* entry) {
    if (!unitPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    *entry = Walk(std::u16string_view(unitPath), last);
    if (!entry->ok) {
        NKDbgPrintfW(u"Unit path \"%s\" refused: %S\r\n", unitPath, entry->reason.c_str());
        SetLastError(entry->error);
        return false;
    }
    return true;
}

} // namespace velmora
