/*
 * Turns a port number into a device path by trying the environment variable first and the
 * simulator's file second. Blank text counts as not set in both.
 */
#include "SerialDevicePath.h"

#include <cstdlib>
#include <fstream>

#include "velmora/PlatformConfig.h"

namespace velmora {
namespace {

// For " /dev/pts/3\n" first is 1 and last is 10, so 10 characters are kept.
std::string Trimmed(std::string s) {
    const char* space = " \t\r\n";
    size_t first = s.find_first_not_of(space);
    if (first == std::string::npos)
        return "";
    size_t last = s.find_last_not_of(space);
    return s.substr(first, last - first + 1);
}

} // namespace

std::string SerialDevicePath::EnvironmentName(int index) {
    return "VELMORA_SERIAL_COM" + std::to_string(index);
}

std::string SerialDevicePath::SimulatorFile(int index) {
    return Config().root + "/.velmora/sim/COM" + std::to_string(index);
}

std::string SerialDevicePath::Resolve(int index, DWORD* error) {
    // A variable holding only blanks falls through to the file instead of yielding an empty path.
    if (const char* env = std::getenv(EnvironmentName(index).c_str())) {
        std::string path = Trimmed(env);
        if (!path.empty())
            return path;
    }
    std::ifstream file(SimulatorFile(index));
    std::string line;
    // Only the first line counts; *error is left untouched on success.
    if (file && std::getline(file, line)) {
        std::string path = Trimmed(line);
        if (!path.empty())
            return path;
    }
    *error = ERROR_FILE_NOT_FOUND;
    return "";
}

} // namespace velmora
