// bench-iap [MB]: feeds the iPod link's frame reader MB megabytes (1 by default) of good frames, frames
// split across reads and corrupt ones, and the MCU frame parser as many bytes of its own frames in the
// same pieces, each ten times, best of seven runs; prints both rates in MB/s and the reader's rate as a share
// of the parser's (the goal is at least 0.5). Build it in Release for numbers that mean anything.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "projection/iap/CIapFrameCodec.h"
#include "projection/iap/CIapFrameReader.h"
#include "vehicle/McuFrameParser.h"

namespace {

using Bytes = std::vector<BYTE>;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 10;
// Each rate is the best of this many runs, the two taken in turn, so that a busy machine's pauses count
// against neither.
constexpr int kRuns = 7;

// Good frames of several sizes, every seventh corrupt, with a little noise between some.
Bytes IapInput(size_t size) {
    Bytes out;
    for (unsigned i = 0; out.size() < size; ++i) {
        CIapPacket p;
        p.SetLingoId(i % 3 == 0 ? 4 : 0);
        p.SetCommandId(static_cast<WORD>(0x1B + i % 5));
        p.SetTransactionId(static_cast<WORD>(i));
        p.SetPayload(Bytes(8 + (i * 37) % 400, static_cast<BYTE>(i)));
        Bytes frame = CIapFrameCodec::Encode(p, true);
        if (i % 7 == 0)
            frame.back() ^= 0x5A;
        if (i % 11 == 0)
            out.insert(out.end(), {0x00, 0x12, 0xFF});
        out.insert(out.end(), frame.begin(), frame.end());
    }
    out.resize(size);
    return out;
}

// The MCU's pass-through data frames of the same sizes (F8 7C n, n bytes, one unchecked byte).
Bytes McuInput(size_t size) {
    Bytes out;
    for (unsigned i = 0; out.size() < size; ++i) {
        const size_t n = 8 + (i * 37) % 248;
        out.insert(out.end(), {0xF8, 0x7C, static_cast<BYTE>(n)});
        out.insert(out.end(), n, static_cast<BYTE>(i));
        out.push_back(0);
        if (i % 11 == 0)
            out.insert(out.end(), {0x00, 0x12, 0xFF});
    }
    out.resize(size);
    return out;
}

// Pieces as reads bring them: 1 to 4096 bytes.
template <typename Feed> double Rate(const Bytes& input, Feed feed) {
    const auto start = Clock::now();
    for (int round = 0; round < kRounds; ++round) {
        size_t at = 0;
        for (unsigned step = 17; at < input.size(); step = step * 1103515245u + 12345u) {
            const size_t take = std::min<size_t>(1 + (step >> 8) % 4096, input.size() - at);
            feed(input.data() + at, take);
            at += take;
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return static_cast<double>(input.size()) * kRounds / seconds / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    const double mb = argc > 1 ? std::atof(argv[1]) : 1.0;
    if (mb <= 0 || mb > 1024) {
        std::fprintf(stderr, "usage: bench-iap [MB]\n");
        return 2;
    }
    const size_t size = static_cast<size_t>(mb * 1024 * 1024);
    const Bytes iap = IapInput(size);
    const Bytes mcu = McuInput(size);
    size_t bodies = 0, events = 0, dropped = 0;
    double iapRate = 0, mcuRate = 0;
    for (int run = 0; run < kRuns; ++run) {
        bodies = events = 0;
        CIapFrameReader reader;
        iapRate = std::max(iapRate, Rate(iap, [&](const BYTE* p, size_t n) {
                               reader.Feed(p, n, [&](Bytes&) { ++bodies; });
                           }));
        dropped = reader.Dropped();
        McuFrameParser parser;
        mcuRate = std::max(mcuRate, Rate(mcu, [&](const BYTE* p, size_t n) {
                               parser.Receive(p, n, [&](const McuEvent&) { ++events; });
                           }));
    }
    std::printf("iAP frame reader: %.1f MB/s (%zu bodies, %zu dropped)\n", iapRate, bodies, dropped);
    std::printf("MCU frame parser: %.1f MB/s (%zu events)\n", mcuRate, events);
    std::printf("ratio: %.2f\n", iapRate / mcuRate);
    return 0;
}
