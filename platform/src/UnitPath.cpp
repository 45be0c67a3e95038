/*
 * Translates between unit paths and host paths under the real path of the configured data root.
 * Both Resolve and ToHost hand the walk to UnitPathWalk with Last::Follow, so a final link yields
 * its target, and a missing entry is still a success with exists false. FromHost works on the text
 * alone and does not touch the entry.
 */
#include "velmora/UnitPath.h"

#include <climits>
#include <cstdlib>

#include "UnitPathWalk.h"
#include "velmora/PlatformConfig.h"
#include "velmora/PrivateFolder.h"
#include "winstring.h"

namespace velmora {
namespace {

// The character after the prefix has to be a slash: with folder /data/unit, /data/unit/a is within
// and /data/unit2 is not.
bool IsWithin(const std::string& path, const std::string& folder) {
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

} // namespace

std::string UnitPath::RootFolder() {
    char real[PATH_MAX];
    // realpath fails when the root does not exist; the empty string then tells callers there is no
    // root.
    if (!realpath(Config().root.c_str(), real))
        return {};
    return real;
}

std::string UnitPath::PlatformFolder() {
    std::string root = RootFolder();
    return root.empty() ? root : root + "/" + PrivateFolder::kName;
}

UnitPath::Result UnitPath::Resolve(std::string_view unitPathUtf8) {
    return Resolve(Utf8ToUtf16(unitPathUtf8));
}

UnitPath::Result UnitPath::Resolve(std::u16string_view unitPath) {
    UnitPathWalk::Entry entry = UnitPathWalk::Walk(unitPath, UnitPathWalk::Last::Follow);
    Result r;
    r.ok = entry.ok;
    r.error = entry.error;
    r.reason = std::move(entry.reason);
    r.exists = entry.exists;
    if (r.ok)
        r.hostPath = std::move(entry.hostPath);
    return r;
}

bool UnitPath::ToHost(const WCHAR* unitPath, std::string* hostPath, bool* exists) {
    UnitPathWalk::Entry entry;
    // On refusal this overload has already set the last error, and neither output is written.
    if (!UnitPathWalk::Walk(unitPath, UnitPathWalk::Last::Follow, &entry))
        return false;
    *hostPath = std::move(entry.hostPath);
    if (exists)
        *exists = entry.exists;
    return true;
}

std::u16string UnitPath::FromHost(const std::string& hostPath) {
    std::string root = RootFolder();
    if (root.empty() || !IsWithin(hostPath, root))
        return {};
    // With root /data, /data/a/b becomes \a\b; the root itself leaves nothing and is answered as a
    // single backslash.
    std::u16string out = Utf8ToUtf16(hostPath.substr(root.size()));
    for (auto& c : out)
        if (c == u'/')
            c = u'\\';
    return out.empty() ? u"\\" : out;
}

} // namespace velmora
