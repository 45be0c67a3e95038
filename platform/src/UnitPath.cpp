#include "velmora/UnitPath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "velmora/CaseFold.h"
#include "velmora/PlatformConfig.h"
#include "windebug.h"
#include "winstring.h"

namespace velmora {
namespace {

constexpr char kPlatformFolderName[] = ".velmora";

std::vector<std::u16string_view> SplitComponents(std::u16string_view path) {
    std::vector<std::u16string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == u'\\' || path[i] == u'/') {
            if (i > start)
                parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

UnitPath::Result Refuse(DWORD error, std::string reason) {
    UnitPath::Result r;
    r.error = error;
    r.reason = std::move(reason);
    return r;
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

bool IsWithin(const std::string& path, const std::string& folder) {
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

// The entry of folder whose name matches part case-insensitively; the smallest such name if several.
bool FindCaseInsensitive(const std::string& folder, std::u16string_view part, std::string* found) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    std::u16string want = CaseFold::Fold(part);
    bool any = false;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        if (CaseFold::Fold(Utf8ToUtf16(name)) != want)
            continue;
        if (!any || name < *found)
            *found = name;
        any = true;
    }
    closedir(dir);
    return any;
}

// A symlink met on the way must stay under the root and out of the platform's folder.
std::string CheckLink(const std::string& link, const std::string& root) {
    char real[PATH_MAX];
    if (!realpath(link.c_str(), real))
        return "a link that leads nowhere is not followed";
    if (!IsWithin(real, root))
        return "a link leads out of the data root";
    if (IsWithin(real, root + "/" + kPlatformFolderName))
        return "a link leads into the platform's folder";
    return {};
}

} // namespace

std::string UnitPath::RootFolder() {
    char real[PATH_MAX];
    if (!realpath(Config().root.c_str(), real))
        return {};
    return real;
}

std::string UnitPath::PlatformFolder() {
    std::string root = RootFolder();
    return root.empty() ? root : root + "/" + kPlatformFolderName;
}

UnitPath::Result UnitPath::Resolve(std::string_view unitPathUtf8) {
    return Resolve(Utf8ToUtf16(unitPathUtf8));
}

UnitPath::Result UnitPath::Resolve(std::u16string_view unitPath) {
    std::string root = RootFolder();
    if (root.empty())
        return Refuse(ERROR_PATH_NOT_FOUND, "the data root " + Config().root + " does not exist");
    auto parts = SplitComponents(unitPath);
    for (auto part : parts) {
        std::string why = CheckComponent(part);
        if (!why.empty())
            return Refuse(ERROR_INVALID_NAME, why);
    }
    if (!parts.empty() && CaseFold::Equal(parts[0], u".velmora"))
        return Refuse(ERROR_ACCESS_DENIED, "the platform's folder is not part of the unit's storage");

    Result r;
    r.hostPath = root;
    bool existing = true;
    for (auto part : parts) {
        std::string name = Utf16ToUtf8(part);
        struct stat st;
        if (existing && lstat((r.hostPath + "/" + name).c_str(), &st) != 0) {
            std::string found;
            if (FindCaseInsensitive(r.hostPath, part, &found))
                name = found;
            else
                existing = false;
        }
        r.hostPath += "/" + name;
        if (existing && lstat(r.hostPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            std::string why = CheckLink(r.hostPath, root);
            if (!why.empty())
                return Refuse(ERROR_ACCESS_DENIED, why);
        }
    }
    r.ok = true;
    r.exists = existing;
    return r;
}

bool UnitPath::ToHost(const WCHAR* unitPath, std::string* hostPath, bool* exists) {
    if (!unitPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    Result r = Resolve(std::u16string_view(unitPath));
    if (!r.ok) {
        NKDbgPrintfW(u"Unit path \"%s\" refused: %S\r\n", unitPath, r.reason.c_str());
        SetLastError(r.error);
        return false;
    }
    *hostPath = std::move(r.hostPath);
    if (exists)
        *exists = r.exists;
    return true;
}

std::u16string UnitPath::FromHost(const std::string& hostPath) {
    std::string root = RootFolder();
    if (root.empty() || !IsWithin(hostPath, root))
        return {};
    std::u16string out = Utf8ToUtf16(hostPath.substr(root.size()));
    for (auto& c : out)
        if (c == u'/')
            c = u'\\';
    return out.empty() ? u"\\" : out;
}

} // namespace velmora
