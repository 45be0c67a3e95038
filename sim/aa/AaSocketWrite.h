// Writing a link frame whole to a blocking stream socket, as both ends of the Android Auto link do.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora::sim {

class AaSocketWrite {
public:
    // False when the peer has gone (or bytes is empty) before every byte was written.
    static bool All(int fd, const std::vector<uint8_t>& bytes);
};

} // namespace velmora::sim
