// Feeds arbitrary bytes and output capacities to the UTF-8, GBK and Windows-1251 decoders. Besides memory
// faults (each text and each output lies in a block of exactly its size) it traps when a decoder reads
// past the text's NUL, leaves its output unterminated or longer than asked, or when a text made of
// decodable characters does not decode back to them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/GbkTable.h"
#include "base/TextEncoding.h"
#include "FuzzInput.h"
#include "winstring.h"

namespace {

constexpr size_t kMaxText = 256;
// The GBK table is searched entry by entry: longer texts only slow the fuzzer down.
constexpr size_t kMaxGbkText = 32;

struct Text {
    explicit Text(std::span<const uint8_t> bytes) : size(bytes.size()), block(new char[bytes.size()]) {
        if (size)
            std::memcpy(block.get(), bytes.data(), size);
    }
    size_t UpToNul() const {
        const void* nul = std::memchr(block.get(), 0, size);
        return nul ? static_cast<const char*>(nul) - block.get() : size;
    }
    size_t size;
    std::unique_ptr<char[]> block;
};

// count units, none of them written yet.
struct Output {
    explicit Output(unsigned n) : count(n), block(new WCHAR[n]) {}
    // The units before the terminator; traps when there is none within count.
    std::u16string Terminated(unsigned within) const {
        for (unsigned i = 0; i < within && i < count; ++i)
            if (block[i] == 0)
                return std::u16string(block.get(), i);
        __builtin_trap();
    }
    unsigned count;
    std::unique_ptr<WCHAR[]> block;
};

void CheckUtf8(const Text& text, unsigned count) {
    Output out(count);
    const char* end = Utf8ToUnicode(text.block.get(), static_cast<int>(text.size), out.block.get(), count);
    if (end < text.block.get() || static_cast<size_t>(end - text.block.get()) > text.UpToNul() ||
        (!count && end != text.block.get()))
        __builtin_trap();
    if (count)
        out.Terminated(count);
}

// Characters of the basic plane as UTF-8 decode back to themselves, whole or cut anywhere.
void CheckUtf8RoundTrip(const Text& text, unsigned where) {
    std::u16string units;
    for (size_t i = 0; i + 1 < text.size; i += 2) {
        auto unit = static_cast<char16_t>(static_cast<uint8_t>(text.block[i]) |
                                          (static_cast<uint8_t>(text.block[i + 1]) << 8));
        if (unit != 0 && (unit < 0xD800 || unit > 0xDFFF))
            units += unit;
    }
    std::string utf8 = velmora::Utf16ToUtf8(units);
    Output out(static_cast<unsigned>(units.size() + 1));
    const char* end = Utf8ToUnicode(utf8.c_str(), -1, out.block.get(), out.count);
    if (out.Terminated(out.count) != units || end != utf8.c_str() + utf8.size())
        __builtin_trap();
    // Cut inside the text, only the characters wholly before the cut come out.
    const size_t cut = where % (utf8.size() + 1);
    size_t whole = 0, bytes = 0;
    while (whole < units.size() && bytes + velmora::Utf16ToUtf8(units.substr(whole, 1)).size() <= cut)
        bytes += velmora::Utf16ToUtf8(units.substr(whole++, 1)).size();
    Text cutText(std::span(reinterpret_cast<const uint8_t*>(utf8.data()), cut));
    end = Utf8ToUnicode(cutText.block.get(), static_cast<int>(cut), out.block.get(), out.count);
    if (out.Terminated(out.count) != units.substr(0, whole) || end != cutText.block.get() + bytes)
        __builtin_trap();
}

std::u16string DecodeGbk(const Text& text, unsigned count) {
    Output out(count);
    GBToUnicode(text.block.get(), static_cast<unsigned>(text.size), out.block.get(), count);
    if (!count)
        return {};
    const unsigned within = static_cast<unsigned>(std::min<size_t>(text.size, count));
    return out.Terminated(within == 0 ? 1 : within);
}

// What GBK decodes to encodes back to codes that decode to the same characters. Any language but
// Russian takes its 8-bit texts as GBK.
void CheckGbk(const Text& text, unsigned count) {
    std::u16string decoded = DecodeGbk(text, count);
    Output other(count);
    AnsiToUnicode(text.block.get(), static_cast<unsigned>(text.size), other.block.get(), count, 0);
    if (count && other.Terminated(count) != decoded)
        __builtin_trap();
    std::vector<uint8_t> again;
    for (char16_t c : decoded) {
        if (c < 0x80) {
            again.push_back(static_cast<uint8_t>(c));
            continue;
        }
        const unsigned short code = TableIndexToGB(UnicodeToGBIndex(c));
        if (code < 0x8000)
            __builtin_trap();
        again.push_back(static_cast<uint8_t>(code >> 8));
        again.push_back(static_cast<uint8_t>(code));
    }
    // The decoder keeps a unit of the length for the terminator, as its callers count it.
    again.push_back(0);
    Text encoded(again);
    if (DecodeGbk(encoded, static_cast<unsigned>(encoded.size)) != decoded)
        __builtin_trap();
}

// One unit per byte up to the NUL, the length or the capacity; distinct bytes give distinct units.
void CheckCp1251(const Text& text, unsigned count) {
    Output out(count);
    AnsiToUnicode(text.block.get(), static_cast<unsigned>(text.size), out.block.get(), count, 1);
    if (!count)
        return;
    const size_t room = std::min<size_t>(text.size, count);
    const size_t want = std::min(text.UpToNul(), room == 0 ? 0 : room - 1);
    std::u16string decoded = out.Terminated(count);
    if (decoded.size() != want)
        __builtin_trap();
    std::set<std::pair<uint8_t, char16_t>> pairs;
    std::set<uint8_t> bytes;
    std::set<char16_t> units;
    for (size_t i = 0; i < want; ++i) {
        const auto b = static_cast<uint8_t>(text.block[i]);
        if ((b < 0x80 && decoded[i] != b) || decoded[i] == 0)
            __builtin_trap();
        pairs.insert({b, decoded[i]});
        bytes.insert(b);
        units.insert(decoded[i]);
    }
    if (pairs.size() != bytes.size() || pairs.size() != units.size())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const unsigned count = in.Word() % (kMaxText + 2);
    Text text(in.Bytes(kMaxText));
    CheckUtf8(text, count);
    CheckUtf8RoundTrip(text, count);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.block.get());
    CheckGbk(Text(std::span(bytes, std::min(text.size, kMaxGbkText))), count);
    CheckCp1251(text, count);
    return 0;
}
