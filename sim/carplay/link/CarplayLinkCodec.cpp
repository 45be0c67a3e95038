/*
 * Translates between messages and text lines, and cuts a received byte stream into such lines.
 * Encode and Decode apply the same rule for words, so a line that Encode makes can be read back by
 * Decode. CarplayLinkDecoder keeps the unfinished line between calls to Feed and hands each
 * complete one to Decode. The hex and integer helpers work on single words, for senders and
 * receivers to use on either side.
 */
#include "CarplayLinkCodec.h"

#include <charconv>

#include "sim/frame/HexBytes.h"

namespace velmora::sim {

namespace {

// The cast matters where char is signed: bytes from 0x80 up would be negative and fail the test,
// but they are allowed.
bool WordChar(char c) {
    return static_cast<unsigned char>(c) > 0x20 && c != 0x7F;
}

bool GoodWord(const std::string& word) {
    if (word.empty())
        return false;
    for (char c : word)
        if (!WordChar(c))
            return false;
    return true;
}

} // namespace

std::string CarplayLinkCodec::Encode(const CarplayLinkMessage& message) {
    if (!GoodWord(message.verb))
        return {};
    std::string line = message.verb;
    for (const std::string& word : message.words) {
        if (!GoodWord(word))
            return {};
        line += ' ' + word;
    }
    // The limit leaves out the newline, as it does in Feed: a line of exactly 16384 characters
    // still passes.
    return line.size() <= kMaxLine ? line + '\n' : std::string();
}

std::optional<CarplayLinkMessage> CarplayLinkCodec::Decode(const std::string& line) {
    CarplayLinkMessage message;
    size_t at = 0;
    while (true) {
        size_t end = line.find(' ', at);
        std::string word = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // A leading, trailing or doubled space makes an empty word here, which refuses the whole
        // line.
        if (!GoodWord(word))
            return std::nullopt;
        // Words are never empty at this point, so an empty verb means that this is the first one.
        if (message.verb.empty())
            message.verb = std::move(word);
        else
            message.words.push_back(std::move(word));
        if (end == std::string::npos)
            return message;
        at = end + 1;
    }
}

std::string CarplayLinkCodec::Hex(const std::vector<uint8_t>& bytes) {
    return bytes.empty() ? "-" : HexBytes::Format(bytes.data(), bytes.size(), "");
}

std::string CarplayLinkCodec::HexText(const std::string& text) {
    return Hex(std::vector<uint8_t>(text.begin(), text.end()));
}

// "-" stands for no bytes, as a word cannot be empty.
std::optional<std::vector<uint8_t>> CarplayLinkCodec::Unhex(const std::string& word) {
    if (word == "-")
        return std::vector<uint8_t>();
    if (word.size() % 2 != 0)
        return std::nullopt;
    std::vector<uint8_t> bytes(word.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        int high = HexBytes::Digit(word[2 * i]), low = HexBytes::Digit(word[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // The first digit is the upper half: "4D" gives 4 << 4 | 13 = 77.
        bytes[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return bytes;
}

std::optional<std::string> CarplayLinkCodec::UnhexText(const std::string& word) {
    auto bytes = Unhex(word);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// from_chars accepts no plus sign and no leading space, and reports 2147483648 as out of range.
// One bad word refuses the whole list.
std::optional<std::vector<int32_t>> CarplayLinkCodec::Ints(const std::vector<std::string>& words, size_t n) {
    if (words.size() != n)
        return std::nullopt;
    std::vector<int32_t> values(n);
    for (size_t i = 0; i < n; ++i) {
        const char* first = words[i].data();
        const char* last = first + words[i].size();
        auto [end, error] = std::from_chars(first, last, values[i]);
        if (error != std::errc() || end != last)
            return std::nullopt;
    }
    return values;
}

// A message may arrive in pieces: "mo" in one call and "des 1\n" in the next give one message, in
// the second call.
std::vector<CarplayLinkMessage> CarplayLinkDecoder::Feed(const char* bytes, size_t length) {
    std::vector<CarplayLinkMessage> messages;
    for (size_t i = 0; i < length; ++i) {
        char c = bytes[i];
        if (c != '\n') {
            // Reached by the first character beyond the limit. The line is counted as dropped
            // once, here, and the rest of it is skipped without being stored.
            if (!m_skipping && m_line.size() >= CarplayLinkCodec::kMaxLine) {
                m_skipping = true;
                m_line.clear();
                ++m_dropped;
            }
            if (!m_skipping)
                m_line += c;
            continue;
        }
        // The newline of a skipped line only ends the skipping; an empty line, however, fails to
        // decode and is counted.
        if (!m_skipping) {
            if (auto message = CarplayLinkCodec::Decode(m_line))
                messages.push_back(std::move(*message));
            else
                ++m_dropped;
        }
        m_line.clear();
        m_skipping = false;
    }
    return messages;
}

} // namespace velmora::sim
