/*
 * Limits folders to mode 0700 and files to 0600, so that only their owner has access. Ensure makes
 * the folder kName under the root and, if sub is given, that folder inside it; it returns the
 * path, or an empty string on failure.
 */
#include "velmora/PrivateFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

namespace velmora {
namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

bool MakePrivate(const std::string& folder) {
    if (mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return (st.st_mode & 07777) == kFolderMode || chmod(folder.c_str(), kFolderMode) == 0;
}

} // namespace

std::string PrivateFolder::Ensure(const std::string& root, const std::string& sub) {
    std::error_code ec;
    // The error is not read: without a root, the mkdir in MakePrivate fails.
    std::filesystem::create_directories(root, ec);
    std::string folder = root + "/" + kName;
    if (!MakePrivate(folder))
        return {};
    if (sub.empty())
        return folder;
    folder += "/" + sub;
    return MakePrivate(folder) ? folder : std::string();
}

bool PrivateFolder::Restrict(const std::string& file) {
    struct stat st;
    // A file that does not exist passes, as there is nothing to restrict.
    if (stat(file.c_str(), &st) != 0)
        return errno == ENOENT;
    return (st.st_mode & 07777) == kFileMode || chmod(file.c_str(), kFileMode) == 0;
}

} // namespace velmora
