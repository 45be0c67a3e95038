// Resolves arbitrary unit paths (UTF-16 as the registry gives them, UTF-8 as a USB drive's file names
// might) under a data root holding mixed-case names and links that lead inside, outside, into the
// platform's folder and nowhere. Besides memory faults it traps when an accepted path lies outside the
// root or in the platform's folder, names "." or "..", says it exists when it does not (or the reverse),
// or when the unit path made from the host path does not resolve to the same host path again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzInput.h"
#include "FuzzRoot.h"
#include "velmora/UnitPath.h"
#include "winstring.h"

using velmora::UnitPath;

namespace {

std::string g_root;     // the root's real path
std::string g_platform; // its platform folder

void MakeTree() {
    namespace fs = std::filesystem;
    const fs::path& root = FuzzRoot();
    fs::create_directories(root / "ResidentFlash" / "Music");
    fs::create_directories(root / "USB Disk" / "Music");
    fs::create_directories(root / "Temp");
    fs::create_directories(root / ".velmora");
    std::ofstream(root / "ResidentFlash" / "Music" / "Song.mp3") << "x";
    std::ofstream(root / "USB Disk" / "MCU.bin") << "x";
    std::ofstream(root / "Temp" / "a.txt") << "x";
    std::ofstream(root / "Temp" / "A.TXT") << "x";
    fs::create_directory_symlink("../USB Disk", root / "ResidentFlash" / "Inside");
    fs::create_directory_symlink("/", root / "ResidentFlash" / "Outside");
    fs::create_directory_symlink("../.velmora", root / "ResidentFlash" / "Platform");
    fs::create_symlink("Nowhere", root / "ResidentFlash" / "Dangling");
    fs::create_directory_symlink("../Temp", root / "USB Disk" / "Loop");
    g_root = UnitPath::RootFolder();
    g_platform = UnitPath::PlatformFolder();
}

bool IsWithin(const std::string& path, const std::string& folder) {
    return path == folder || path.starts_with(folder + "/");
}

// The real path of the deepest part of the host path that exists.
std::string RealExistingPart(std::string path) {
    for (;;) {
        std::error_code error;
        std::filesystem::path real = std::filesystem::canonical(path, error);
        if (!error)
            return real.string();
        path = path.substr(0, path.rfind('/'));
    }
}

void CheckAccepted(const UnitPath::Result& r) {
    if (!IsWithin(r.hostPath, g_root) || r.hostPath.find('\0') != std::string::npos)
        __builtin_trap();
    for (size_t at = g_root.size(); at < r.hostPath.size();) {
        const size_t end = std::min(r.hostPath.find('/', at + 1), r.hostPath.size());
        const std::string part = r.hostPath.substr(at + 1, end - at - 1);
        if (part.empty() || part == "." || part == "..")
            __builtin_trap();
        at = end;
    }
    std::error_code error;
    if (r.exists != std::filesystem::exists(std::filesystem::symlink_status(r.hostPath, error)))
        __builtin_trap();
    const std::string real = RealExistingPart(r.hostPath);
    if (!IsWithin(real, g_root) || IsWithin(real, g_platform))
        __builtin_trap();
    UnitPath::Result again = UnitPath::Resolve(UnitPath::FromHost(r.hostPath));
    if (!again.ok || again.hostPath != r.hostPath || again.exists != r.exists)
        __builtin_trap();
}

void Check(const std::u16string& path) {
    UnitPath::Result r = UnitPath::Resolve(path);
    if (!r.ok) {
        if ((r.error != ERROR_INVALID_NAME && r.error != ERROR_ACCESS_DENIED &&
             r.error != ERROR_PATH_NOT_FOUND) ||
            r.reason.empty())
            __builtin_trap();
        return;
    }
    CheckAccepted(r);
    // Either separator, and a leading one or none, name the same place.
    std::u16string other = u"/" + path;
    for (auto& c : other)
        c = c == u'\\' ? u'/' : c == u'/' ? u'\\' : c;
    UnitPath::Result same = UnitPath::Resolve(other);
    if (!same.ok || same.hostPath != r.hostPath)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeTree();
    return 0;
}

// Input: a form byte (even: UTF-8, odd: UTF-16LE), then the path.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const bool wide = in.Byte() & 1;
    std::span<const uint8_t> bytes = in.Bytes(1024);
    std::u16string path;
    if (wide) {
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            path += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    } else {
        path =
            velmora::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    Check(path);
    return 0;
}
