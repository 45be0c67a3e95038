// The Android Auto link's frames out of a byte stream, however it is cut. A length out of range or a
// byte that is not printable breaks the stream: nothing after it is trusted, and the link's owner
// drops the connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace velmora::sim {

class AaLinkDecoder {
public:
    using Sink = std::function<void(const std::string& text)>;

    // Hands each whole frame's text to sink; false once the stream is broken.
    bool Feed(const uint8_t* bytes, size_t size, const Sink& sink);
    bool IsBroken() const { return m_broken; }
    // Bytes of a frame not yet whole.
    size_t Pending() const { return m_header + m_text.size(); }

private:
    bool Take(uint8_t byte, const Sink& sink);

    uint8_t m_lengthHigh = 0;
    size_t m_header = 0; // length bytes read of the current frame
    size_t m_length = 0;
    std::string m_text;
    bool m_broken = false;
};

} // namespace velmora::sim
