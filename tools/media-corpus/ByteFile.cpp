/*
 * Moves whole files in binary mode, so no line ending is translated; a file that cannot be opened
 * reads as an empty vector, just like an empty one.
 */
#include "ByteFile.h"

#include <fstream>
#include <iterator>

namespace mediacorpus {

std::vector<uint8_t> ByteFile::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool ByteFile::Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace mediacorpus
