// Undoes the tty's marking of bytes received with an error (PARMRK): "\377\377" is a received \377,
// "\377\0X" is X received with a parity or framing error (0 for a break). With a replacement set,
// as the DCB's ErrorChar, such a byte becomes the replacement. A mark split across reads is
// completed by the next one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora {

class SerialMarkDecoder {
public:
    // marked: the tty marks errors (else bytes pass as they are).
    void Configure(bool marked, bool replace, uint8_t replacement);
    // Appends the data bytes of n raw ones to *out.
    void Decode(const uint8_t* raw, size_t n, std::string* out);
    // Forgets a mark begun (the input was thrown away).
    void Reset() { state_ = State::Data; }

private:
    enum class State : uint8_t { Data, Escape, Errored };

    bool marked_ = false;
    bool replace_ = false;
    uint8_t replacement_ = 0;
    State state_ = State::Data;
};

} // namespace velmora
