/*
 * Answers a search by building the whole sorted list of matches up front, which Next then hands
 * out one entry at a time. Start splits the pattern at its last separator: a leaf without
 * wildcards is looked up as a single entry, while one with wildcards has its folder listed and the
 * names tested by Matches. Files made or removed after Start do not change the results.
 */
#include "FileFind.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "HostFd.h"
#include "HostFileInfo.h"
#include "UnitPathWalk.h"
#include "velmora/CaseFold.h"
#include "velmora/UnitPath.h"
#include "winstring.h"

namespace velmora {
namespace {

bool HasWildcards(std::u16string_view s) {
    return s.find_first_of(u"*?") != std::u16string_view::npos;
}

// Works without recursion by remembering the latest '*' and where its match began; on a mismatch
// that star takes one more character and the rest is tried again. With a*c and abcc, the star
// takes b, then also the first c, so that the last c meets the end of the name. Case counts here,
// so callers fold both arguments first.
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

bool FillFromInfo(const std::string& name, const WIN32_FILE_ATTRIBUTE_DATA& info, WIN32_FIND_DATA* entry) {
    std::u16string wide = Utf8ToUtf16(name);
    // One place is kept for the terminating zero, which the memset supplies; a longer name is
    // refused, not cut.
    if (wide.size() >= MAX_PATH)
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

bool FillEntry(int pinned, const std::string& name, WIN32_FIND_DATA* entry) {
    WIN32_FILE_ATTRIBUTE_DATA info;
    return HostFileInfo::Query(pinned, &info) && FillFromInfo(name, info, entry);
}

// An entry of a listed folder; a link is listed as what it leads to, when that is part of the storage,
// marked as a link (as the unit marks a reparse point) so that a walk need not enter a folder twice,
// or a parent again.
bool MakeEntry(int folder, const std::u16string& unitFolder, const std::string& name,
               WIN32_FIND_DATA* entry) {
    WIN32_FILE_ATTRIBUTE_DATA info;
    bool isLink = false;
    if (!HostFileInfo::QueryAt(folder, name, &info, &isLink))
        return false;
    if (!isLink)
        return FillFromInfo(name, info, entry);
    // Resolving by unit path puts the link's target under the walk's own rules; a link that leads
    // to nothing is left out of the listing.
    auto target = UnitPathWalk::Walk(unitFolder + u"\\" + Utf8ToUtf16(name), UnitPathWalk::Last::Follow);
    if (!target.ok || !target.exists)
        return false;
    HostFd pinned = target.Pin();
    if (!pinned.Valid() || !FillEntry(pinned.Get(), name, entry))
        return false;
    // FILE_ATTRIBUTE_NORMAL is valid only alone, so it goes when the link mark is added.
    entry->dwFileAttributes =
        (entry->dwFileAttributes & ~FILE_ATTRIBUTE_NORMAL) | FILE_ATTRIBUTE_REPARSE_POINT;
    return true;
}

std::vector<WIN32_FIND_DATA> List(const UnitPathWalk::Entry& folder, const std::u16string& unitFolder,
                                  std::u16string_view leaf) {
    std::vector<WIN32_FIND_DATA> entries;
    HostFd fd = folder.OpenFolder();
    // closedir also closes the descriptor given to fdopendir, so it gets a duplicate and fd keeps
    // its own for the lookups in MakeEntry.
    DIR* dir = fd.Valid() ? fdopendir(dup(fd.Get())) : nullptr;
    if (!dir)
        return entries;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        std::u16string wide = Utf8ToUtf16(name);
        if (name == "." || name == ".." || (folder.isRoot && UnitPathWalk::IsPlatformFolderName(wide)))
            continue;
        WIN32_FIND_DATA entry;
        if (FileFind::Matches(leaf, wide) && MakeEntry(fd.Get(), unitFolder, name, &entry))
            entries.push_back(entry);
    }
    closedir(dir);
    // readdir gives no fixed order. Names that are equal when folded are ordered by code unit, so
    // A.txt comes before a.txt.
    std::sort(entries.begin(), entries.end(), [](const WIN32_FIND_DATA& a, const WIN32_FIND_DATA& b) {
        int folded = CaseFold::Compare(a.cFileName, b.cFileName);
        return folded != 0 ? folded < 0 : std::u16string_view(a.cFileName) < std::u16string_view(b.cFileName);
    });
    return entries;
}

} // namespace

bool FileFind::Matches(std::u16string_view pattern, std::u16string_view name) {
    // The pattern *.* fails on readme at first for want of a dot, then matches as *. The pattern
    // a.b.* does not match a.b, because that name has a dot.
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
    // \Temp\*.skn splits into the folder \Temp and the leaf *.skn. A path that ends in a separator
    // has an empty leaf and finds nothing.
    size_t sep = full.find_last_of(u"\\/");
    std::u16string_view leaf = sep == std::u16string_view::npos ? full : full.substr(sep + 1);
    std::u16string folder(sep == std::u16string_view::npos ? std::u16string_view() : full.substr(0, sep));
    if (leaf.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    UnitPathWalk::Entry entry;
    std::vector<WIN32_FIND_DATA> entries;
    if (!HasWildcards(leaf)) {
        if (!UnitPathWalk::Walk(pattern, UnitPathWalk::Last::Follow, &entry))
            return nullptr;
        HostFd pinned = entry.exists ? entry.Pin() : HostFd();
        WIN32_FIND_DATA found;
        if (pinned.Valid() && FillEntry(pinned.Get(), entry.leafName, &found))
            entries.push_back(found);
    } else {
        // The leaf is not part of the path walked below, so a colon in it has to be refused here.
        if (leaf.find(u':') != std::u16string_view::npos) {
            SetLastError(ERROR_INVALID_NAME);
            return nullptr;
        }
        if (!UnitPathWalk::Walk(folder.c_str(), UnitPathWalk::Last::Follow, &entry))
            return nullptr;
        if (!entry.exists || !S_ISDIR(entry.st.st_mode)) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return nullptr;
        }
        entries = List(entry, folder, leaf);
    }
    if (entries.empty()) {
        // A wildcard search without matches reports ERROR_FILE_NOT_FOUND; a plain name that does
        // not exist reports the walk's own reason.
        SetLastError(entry.exists || HasWildcards(leaf) ? ERROR_FILE_NOT_FOUND : entry.MissingError());
        return nullptr;
    }
    return std::shared_ptr<FileFind>(new FileFind(std::move(entries)));
}

bool FileFind::Next(WIN32_FIND_DATA* data) {
    // At the end data is left untouched, and further calls give the same answer.
    if (m_next >= m_entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return false;
    }
    *data = m_entries[m_next++];
    return true;
}

} // namespace velmora
