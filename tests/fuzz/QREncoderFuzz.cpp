// Feeds arbitrary bytes, level, mask and version to the QR Code encoder. Besides memory faults it traps
// when an accepted input gives a symbol of the wrong size, a module that is neither 0 nor 1, a missing
// finder pattern, or data codewords that do not decode back to the input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gui/QREncoder.h"

namespace {

class BitReader {
public:
    BitReader(const BYTE* p, int bits) : m_p(p), m_bits(bits) {}
    bool Has(int n) const { return m_pos + n <= m_bits; }
    unsigned Take(int n) {
        unsigned v = 0;
        for (int i = 0; i < n; ++i, ++m_pos)
            v = (v << 1) | ((m_p[m_pos >> 3] >> (7 - (m_pos & 7))) & 1);
        return v;
    }

private:
    const BYTE* m_p;
    int m_bits;
    int m_pos = 0;
};

void DecodeSegment(BitReader& in, int mode, unsigned count, std::string& out) {
    static const char kAlnum[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    switch (mode) {
    case CQREncoder::ModeNumeric:
        for (; count >= 3; count -= 3)
            out += std::to_string(1000 + in.Take(10)).substr(1);
        if (count == 2)
            out += std::to_string(100 + in.Take(7)).substr(1);
        else if (count == 1)
            out += std::to_string(in.Take(4));
        break;
    case CQREncoder::ModeAlphanumeric:
        for (; count >= 2; count -= 2) {
            const unsigned v = in.Take(11);
            out += kAlnum[(v / 45) % 45];
            out += kAlnum[v % 45];
        }
        if (count == 1)
            out += kAlnum[in.Take(6) % 45];
        break;
    case CQREncoder::ModeByte:
        for (; count > 0; --count)
            out += static_cast<char>(in.Take(8));
        break;
    default:
        for (; count > 0; --count) {
            const unsigned v = in.Take(13);
            unsigned c = ((v / 0xC0) << 8) | (v % 0xC0);
            c += c < 0x1F00 ? 0x8140 : 0xC140;
            out += static_cast<char>(c >> 8);
            out += static_cast<char>(c & 0xFF);
        }
    }
}

// The bytes the data codewords carry, read as a decoder would.
std::string DecodeData(const CQREncoder& qr) {
    const int version = qr.GetVersion();
    BitReader in(qr.GetDataCodewords(), CQREncoder::DataCodewords(version, qr.GetLevel()) * 8);
    std::string out;
    while (in.Has(4)) {
        const unsigned indicator = in.Take(4);
        const int mode = indicator == 1   ? 0
                         : indicator == 2 ? 1
                         : indicator == 4 ? 2
                         : indicator == 8 ? 3
                                          : -1;
        if (mode < 0 || !in.Has(CQREncoder::CountBits(mode, version)))
            break;
        DecodeSegment(in, mode, in.Take(CQREncoder::CountBits(mode, version)), out);
    }
    return out;
}

bool HasFinder(const CQREncoder& qr, int left, int top) {
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            const int ring = std::max(std::abs(x - 3), std::abs(y - 3));
            if (qr.GetModule(left + x, top + y) != (ring == 2 ? 0 : 1))
                return false;
        }
    }
    return true;
}

// Larger symbols cost the fuzzer more than they teach it: the layouts of every version are table tests.
// 100 bytes fit version 10 at every level, so no symbol grows past it.
constexpr size_t kMaxInput = 100;
constexpr int kMaxVersion = 10;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A length of 0 would ask for NUL-terminated bytes.
    if (size < 3 || size - 2 > kMaxInput)
        return 0;
    const int level = data[0] & 3, mask = static_cast<int>((data[0] >> 2) % 9) - 1;
    const int version = data[1] % (kMaxVersion + 1);
    static CQREncoder qr; // too large for a fuzzer's stack frame
    if (!qr.Encode(level, version, data[0] & 0x80, mask, data + 2, static_cast<int>(size - 2)))
        return 0;
    const int n = qr.GetSize();
    if (qr.GetVersion() < 1 || qr.GetVersion() > 40 || n != qr.GetVersion() * 4 + 17 ||
        (version && qr.GetVersion() < version) || (mask >= 0 && qr.GetMask() != mask))
        __builtin_trap();
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            if (qr.GetModule(x, y) > 1)
                __builtin_trap();
        }
    }
    if (!HasFinder(qr, 0, 0) || !HasFinder(qr, n - 7, 0) || !HasFinder(qr, 0, n - 7))
        __builtin_trap();
    if (DecodeData(qr) != std::string(reinterpret_cast<const char*>(data + 2), size - 2))
        __builtin_trap();
    return 0;
}
