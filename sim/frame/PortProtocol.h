// What a simulated device does with the bytes the shell sends it: bytes in, bytes out.
// Protocol code stays free of port I/O; the port end feeds it and sends its answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::sim {

class PortProtocol {
public:
    virtual ~PortProtocol() = default;
    virtual std::string Name() const = 0;
    // One burst as it came off the line; returns what to send back (may be empty).
    virtual std::vector<uint8_t> OnBytes(const uint8_t* data, size_t size) = 0;
};

} // namespace velmora::sim
