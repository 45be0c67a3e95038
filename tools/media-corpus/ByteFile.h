// Whole files as bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mediacorpus {

class ByteFile {
public:
    static std::vector<uint8_t> Read(const std::string& path);
    static bool Write(const std::string& path, const std::vector<uint8_t>& bytes);
};

} // namespace mediacorpus
