#include "FileFind.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "HostFileInfo.h"
#include "velmora/CaseFold.h"
#include "velmora/UnitPath.h"
#include "winstring.h"

namespace velmora {
namespace {

bool HasWildcards(std::u16string_view s) {
    return s.find_first_of(u"*?") != std::u16string_view::npos;
}

bool Glob(std::u16string_view p, std::u16string_view n) {
    size_t pi = 0, ni = 0, starP = std::u16string_view::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == u'?' || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == u'*') {
            starP = pi++;
            starN = ni;
        } else if (starP != std::u16string_view::npos) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == u'*')
        ++pi;
    return pi == p.size();
}

// A link listed in a folder must lead to an entry of the unit's storage.
bool LinkStaysInside(const std::string& hostPath) {
    struct stat st;
    if (lstat(hostPath.c_str(), &st) != 0)
        return false;
    if (!S_ISLNK(st.st_mode))
        return true;
    char real[PATH_MAX];
    if (!realpath(hostPath.c_str(), real))
        return false;
    std::string platform = UnitPath::PlatformFolder();
    std::string r = real;
    bool inPlatform = r == platform || r.rfind(platform + "/", 0) == 0;
    return !UnitPath::FromHost(r).empty() && !inPlatform;
}

bool MakeEntry(const std::string& hostPath, const std::string& name, WIN32_FIND_DATA* entry) {
    std::u16string wide = Utf8ToUtf16(name);
    if (wide.size() >= MAX_PATH || !LinkStaysInside(hostPath))
        return false;
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!HostFileInfo::Query(hostPath, &info))
        return false;
    std::memset(entry, 0, sizeof *entry);
    entry->dwFileAttributes = info.dwFileAttributes;
    entry->ftCreationTime = info.ftCreationTime;
    entry->ftLastAccessTime = info.ftLastAccessTime;
    entry->ftLastWriteTime = info.ftLastWriteTime;
    entry->nFileSizeHigh = info.nFileSizeHigh;
    entry->nFileSizeLow = info.nFileSizeLow;
    std::copy(wide.begin(), wide.end(), entry->cFileName);
    return true;
}

std::vector<WIN32_FIND_DATA> List(const std::string& folder, std::u16string_view leaf) {
    std::vector<WIN32_FIND_DATA> entries;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return entries;
    bool atRoot = folder == UnitPath::RootFolder();
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == ".." || (atRoot && name == ".velmora"))
            continue;
        if (!FileFind::Matches(leaf, Utf8ToUtf16(name)))
            continue;
        WIN32_FIND_DATA entry;
        if (MakeEntry(folder + "/" + name, name, &entry))
            entries.push_back(entry);
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const WIN32_FIND_DATA& a, const WIN32_FIND_DATA& b) {
        int folded = CaseFold::Compare(a.cFileName, b.cFileName);
        return folded != 0 ? folded < 0 : std::u16string_view(a.cFileName) < std::u16string_view(b.cFileName);
    });
    return entries;
}

std::string LastComponent(const std::string& hostPath) {
    return hostPath.substr(hostPath.find_last_of('/') + 1);
}

} // namespace

bool FileFind::Matches(std::u16string_view pattern, std::u16string_view name) {
    std::u16string p = CaseFold::Fold(pattern), n = CaseFold::Fold(name);
    if (Glob(p, n))
        return true;
    // The unit's "x.*" also matches "x": a name without an extension has an empty one.
    return p.size() >= 2 && p.compare(p.size() - 2, 2, u".*") == 0 && n.find(u'.') == std::u16string::npos &&
           Glob(std::u16string_view(p).substr(0, p.size() - 2), n);
}

std::shared_ptr<FileFind> FileFind::Start(const WCHAR* pattern) {
    if (!pattern) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::u16string_view full(pattern);
    size_t sep = full.find_last_of(u"\\/");
    std::u16string_view leaf = sep == std::u16string_view::npos ? full : full.substr(sep + 1);
    std::u16string folder(sep == std::u16string_view::npos ? std::u16string_view() : full.substr(0, sep));
    if (leaf.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    std::string host;
    bool exists = false;
    std::vector<WIN32_FIND_DATA> entries;
    if (!HasWildcards(leaf)) {
        if (!UnitPath::ToHost(pattern, &host, &exists))
            return nullptr;
        WIN32_FIND_DATA entry;
        if (exists && MakeEntry(host, LastComponent(host), &entry))
            entries.push_back(entry);
    } else {
        if (leaf.find(u':') != std::u16string_view::npos) {
            SetLastError(ERROR_INVALID_NAME);
            return nullptr;
        }
        if (!UnitPath::ToHost(folder.c_str(), &host, &exists))
            return nullptr;
        struct stat st;
        if (!exists || stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return nullptr;
        }
        entries = List(host, leaf);
    }
    if (entries.empty()) {
        SetLastError(exists || HasWildcards(leaf) ? ERROR_FILE_NOT_FOUND : HostFileInfo::MissingError(host));
        return nullptr;
    }
    return std::shared_ptr<FileFind>(new FileFind(std::move(entries)));
}

bool FileFind::Next(WIN32_FIND_DATA* data) {
    if (m_next >= m_entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return false;
    }
    *data = m_entries[m_next++];
    return true;
}

} // namespace velmora
