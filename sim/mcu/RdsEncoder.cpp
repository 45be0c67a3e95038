#include "sim/mcu/RdsEncoder.h"

#include <string>

namespace velmora::sim {
namespace {

constexpr uint8_t kAfNone = 224, kAfFiller = 205;

uint8_t AfCode(uint32_t khz) {
    return static_cast<uint8_t>((khz - 87500) / 100);
}

// The AF pairs of method A: the count and the first code, then two codes a pair, 205 after the last.
std::pair<uint8_t, uint8_t> AfPair(const AirRds& rds, uint64_t k) {
    const size_t n = rds.afKhz.size();
    if (n == 0)
        return {kAfNone, kAfFiller};
    const size_t pairs = n / 2 + 1; // 224 + n with the first, then the rest two by two
    const size_t p = k % pairs;
    if (p == 0)
        return {static_cast<uint8_t>(kAfNone + n), AfCode(rds.afKhz[0])};
    const size_t first = 2 * p - 1;
    const uint8_t a = AfCode(rds.afKhz[first]);
    const uint8_t b = first + 1 < n ? AfCode(rds.afKhz[first + 1]) : kAfFiller;
    return {a, b};
}

// The text as sent: a carriage return after a shorter one, blanks to the end of its last segment.
std::string SentText(const AirRds& rds) {
    const size_t max = rds.versionB ? 32 : 64, segment = rds.versionB ? 2 : 4;
    std::string text = rds.rt.substr(0, max);
    if (text.empty())
        return text;
    if (text.size() < max)
        text += '\r';
    while (text.size() % segment)
        text += ' ';
    return text;
}

uint32_t Mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352d;
    x ^= x >> 15;
    x *= 0x846ca68b;
    x ^= x >> 16;
    return x;
}

} // namespace

uint16_t RdsEncoder::BlockB(const AirRds& rds, int type, int low5) {
    return static_cast<uint16_t>(type << 12 | (rds.versionB ? 1 : 0) << 11 | (rds.tp ? 1 : 0) << 10 |
                                 (rds.pty & 31) << 5 | (low5 & 31));
}

RdsEncoder::Blocks RdsEncoder::Basic(const AirRds& rds, uint64_t k) {
    const int segment = static_cast<int>(k % 4);
    std::string ps = rds.ps;
    ps.resize(8, ' ');
    const int music = 1, di = segment == 3 ? 1 : 0; // segment 3 says stereo
    const uint16_t b = BlockB(rds, 0, (rds.ta ? 1 : 0) << 4 | music << 3 | di << 2 | segment);
    uint16_t c = rds.pi;
    if (!rds.versionB) {
        auto [hi, lo] = AfPair(rds, k);
        c = static_cast<uint16_t>(hi << 8 | lo);
    }
    const uint16_t d = static_cast<uint16_t>(uint8_t(ps[2 * segment]) << 8 | uint8_t(ps[2 * segment + 1]));
    return {rds.pi, b, c, d};
}

RdsEncoder::Blocks RdsEncoder::Text(const AirRds& rds, uint64_t k) {
    const std::string text = SentText(rds);
    if (rds.versionB) {
        const size_t address = k % (text.size() / 2);
        const uint16_t d =
            static_cast<uint16_t>(uint8_t(text[2 * address]) << 8 | uint8_t(text[2 * address + 1]));
        return {rds.pi, BlockB(rds, 2, static_cast<int>(address)), rds.pi, d};
    }
    const size_t address = k % (text.size() / 4);
    const char* t = text.data() + 4 * address;
    return {rds.pi, BlockB(rds, 2, static_cast<int>(address)),
            static_cast<uint16_t>(uint8_t(t[0]) << 8 | uint8_t(t[1])),
            static_cast<uint16_t>(uint8_t(t[2]) << 8 | uint8_t(t[3]))};
}

// Slow labelling (1A), clock time (4A) and other networks (14A): the shell reads none of them.
RdsEncoder::Blocks RdsEncoder::Other(const AirRds& rds, uint64_t k) {
    static const int kTypes[3] = {1, 4, 14};
    const int type = kTypes[k % 3];
    const uint16_t b =
        static_cast<uint16_t>(type << 12 | (rds.tp ? 1 : 0) << 10 | (rds.pty & 31) << 5 | (k & 15));
    return {rds.pi, b, static_cast<uint16_t>(0xE000 | (k & 0xFFF)),
            static_cast<uint16_t>(Mix(uint32_t(k)) & 0xFFFF)};
}

// Even groups carry the name; of each three odd ones two carry the text and one another group.
RdsEncoder::Blocks RdsEncoder::Group(const AirRds& rds, uint64_t n) {
    if (n % 2 == 0)
        return Basic(rds, n / 2);
    const uint64_t h = n / 2, slot = h % 3;
    if (slot < 2 && !SentText(rds).empty())
        return Text(rds, 2 * (h / 3) + slot);
    return Other(rds, h / 3);
}

RdsEncoder::Answer RdsEncoder::Pack(const Blocks& blocks, uint16_t errors) {
    Answer a{};
    for (int i = 0; i < 4; ++i) {
        a[2 * i] = static_cast<uint8_t>(blocks[i] >> 8);
        a[2 * i + 1] = static_cast<uint8_t>(blocks[i]);
    }
    a[8] = static_cast<uint8_t>(errors >> 8);
    a[9] = static_cast<uint8_t>(errors);
    return a;
}

RdsEncoder::Answer RdsEncoder::Received(const AirRds& rds, uint64_t n) {
    Blocks blocks = Group(rds, n);
    uint16_t errors = 0;
    for (int i = 0; i < 4; ++i) {
        const uint32_t roll = Mix(static_cast<uint32_t>(n * 4 + i) ^ (uint32_t(rds.pi) << 16));
        if (static_cast<int>(roll % 100) < rds.errorRate) {
            errors |= static_cast<uint16_t>(3 << (14 - 2 * i));
            blocks[i] ^= static_cast<uint16_t>((roll >> 8) | 1);
        }
    }
    return Pack(blocks, errors);
}

} // namespace velmora::sim
