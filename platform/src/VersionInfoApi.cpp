// The version calls over the record a library file carries.
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "HostFd.h"
#include "UnitPathWalk.h"
#include "VersionRecordReader.h"
#include "winstring.h"
#include "winver.h"

using velmora::HostFd;
using velmora::UnitPathWalk;
using velmora::VersionRecordReader;

namespace {

// In bytes, 67108864. RecordOf tests it before appending a chunk, so the buffer can pass it by
// less than one chunk.
constexpr size_t kLargestFile = 64u << 20;

// Changes ASCII letters only; the bytes of longer UTF-8 sequences stay as they are.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return s;
}

// "X.dll" → "x.so"; matches "x.so" and "libx.so" as a loaded object's leaf.
std::string SharedLeaf(const std::string& name) {
    // Only the ending is replaced and the stem keeps its case: "Maps.DLL" gives "Maps.so". A name
    // that is just ".dll" is left alone.
    std::string leaf = name;
    if (leaf.size() > 4 && Lower(leaf.substr(leaf.size() - 4)) == ".dll")
        leaf = leaf.substr(0, leaf.size() - 4) + ".so";
    return leaf;
}

// Gives the path of the first loaded object whose leaf matches in any ASCII case, or an empty
// string. Returning 1 from the callback ends the iteration.
std::string LoadedObject(const std::string& leaf) {
    struct Search {
        std::string leaf, found;
    } search{Lower(leaf), {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            std::string path = info->dlpi_name ? info->dlpi_name : "";
            // Without a slash, npos + 1 wraps to 0 and the whole path is taken as the leaf.
            std::string name = Lower(path.substr(path.find_last_of('/') + 1));
            if (name == s->leaf || name == "lib" + s->leaf) {
                s->found = path;
                return 1;
            }
            return 0;
        },
        &search);
    return search.found;
}

std::string ProgramFolder() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    // readlink writes no terminating zero, so the string is built from the returned length.
    std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.find_last_of('/'));
}

HostFd OpenHost(const std::string& path) {
    return HostFd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

// A name with a separator is looked up as a unit path and nowhere else. A bare name is tried as a
// loaded object, then in \Windows, then beside the program, and the first place that has it
// decides, so a loaded library wins over a file of the same name in storage.
HostFd OpenVersionFile(LPCWSTR name) {
    std::u16string asked = name;
    bool bare = asked.find_first_of(u"\\/") == std::u16string::npos;
    if (!bare) {
        auto entry = UnitPathWalk::Walk(asked, UnitPathWalk::Last::Follow);
        return entry.ok && entry.exists ? entry.OpenFile(O_RDONLY) : HostFd();
    }
    std::string leaf = SharedLeaf(velmora::Utf16ToUtf8(asked));
    std::string loaded = LoadedObject(leaf);
    if (!loaded.empty())
        return OpenHost(loaded);
    auto entry = UnitPathWalk::Walk(u"\\Windows\\" + velmora::Utf8ToUtf16(leaf), UnitPathWalk::Last::Follow);
    if (entry.ok && entry.exists)
        return entry.OpenFile(O_RDONLY);
    std::string folder = ProgramFolder();
    // The last item is a prefix rather than a folder: "/app/lib/lib" and "x.so" give
    // /app/lib/libx.so. Unlike the walk above, these opens match the case exactly.
    for (const std::string& at : {folder + "/", folder + "/lib/", folder + "/lib/lib"}) {
        HostFd file = OpenHost(at + leaf);
        if (file.Valid())
            return file;
    }
    return HostFd();
}

// The record of the file, or empty (last error set).
std::vector<uint8_t> RecordOf(LPCWSTR name) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    HostFd file = OpenVersionFile(name);
    // Whatever kept the file from opening, a refused path included, is reported as this one error.
    if (!file.Valid()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return {};
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    for (ssize_t n; (n = read(file.Get(), chunk, sizeof chunk)) > 0 && bytes.size() < kLargestFile;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    size_t offset = 0, length = 0;
    if (!VersionRecordReader::Find(bytes.data(), bytes.size(), &offset, &length)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return {};
    }
    return std::vector<uint8_t>(bytes.begin() + offset, bytes.begin() + offset + length);
}

} // namespace

// Gives 0 on failure, with the last error set by RecordOf. The handle carries nothing and is just
// zeroed.
DWORD GetFileVersionInfoSize(LPCWSTR lptstrFilename, LPDWORD lpdwHandle) {
    if (lpdwHandle)
        *lpdwHandle = 0;
    return static_cast<DWORD>(RecordOf(lptstrFilename).size());
}

BOOL GetFileVersionInfo(LPCWSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData) {
    // The file is read and searched again, independently of the size call, so the buffer is
    // measured against the record as it is now.
    std::vector<uint8_t> record = RecordOf(lptstrFilename);
    if (record.empty())
        return FALSE;
    if (!lpData || dwLen < record.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(lpData, record.data(), record.size());
    return TRUE;
}

// The pointer handed back lies inside pBlock and lives only as long as that block. The length
// counts bytes for the root and translation queries, but characters, terminating zero included,
// for a text. On failure neither output is written.
BOOL VerQueryValue(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen) {
    if (!pBlock || !lpSubBlock || !lplpBuffer || !puLen)
        return FALSE;
    const auto* block = static_cast<const uint8_t*>(pBlock);
    // A block of ours: its own length stands in it, checked again by the reader.
    uint32_t size = 0;
    // Copied rather than read through a cast, since the caller's block need not be aligned.
    std::memcpy(&size, block + 8, sizeof size);
    size_t offset = 0;
    unsigned length = 0;
    if (!VersionRecordReader::Query(block, size, lpSubBlock, &offset, &length))
        return FALSE;
    *lplpBuffer = const_cast<uint8_t*>(block + offset);
    *puLen = length;
    return TRUE;
}
