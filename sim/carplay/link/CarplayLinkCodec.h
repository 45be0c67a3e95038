// The link between the CarPlay library and the simulated phone: one message a line, its verb and words
// separated by single spaces ("modes 1 2 0 0 0 0"); bytes and free texts travel as hex words. Pure: the
// sockets are the library's and the simulator's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::sim {

struct CarplayLinkMessage {
    std::string verb;
    std::vector<std::string> words;

    bool operator==(const CarplayLinkMessage&) const = default;
};

class CarplayLinkCodec {
public:
    // Longer lines are dropped whole: the coprocessor's certificate in hex is the longest message.
    static constexpr size_t kMaxLine = 16384;

    // The line with its newline; empty when a word is empty or holds a space or a control character.
    static std::string Encode(const CarplayLinkMessage& message);
    // Nothing for an empty line, a doubled space or a control character.
    static std::optional<CarplayLinkMessage> Decode(const std::string& line);

    // Upper-case digits; "-" for no bytes, as a word cannot be empty.
    static std::string Hex(const std::vector<uint8_t>& bytes);
    static std::string HexText(const std::string& text);
    // Nothing for an odd length or a character that is no hex digit.
    static std::optional<std::vector<uint8_t>> Unhex(const std::string& word);
    static std::optional<std::string> UnhexText(const std::string& word);
    // Exactly n decimal (optionally negative) 32-bit integers; nothing otherwise.
    static std::optional<std::vector<int32_t>> Ints(const std::vector<std::string>& words, size_t n);
};

// Cuts a byte stream into messages; lines too long or malformed are dropped (and counted).
class CarplayLinkDecoder {
public:
    std::vector<CarplayLinkMessage> Feed(const char* bytes, size_t length);
    size_t Dropped() const { return m_dropped; }

private:
    std::string m_line;
    bool m_skipping = false;
    size_t m_dropped = 0;
};

} // namespace velmora::sim
