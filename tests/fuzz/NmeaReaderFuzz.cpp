// Feeds arbitrary bytes to the GPS port's NMEA reader whole and in pieces (the first byte seeds the
// piece sizes). Besides memory faults it traps when the pieces give other lines or other answers than
// the whole, or when a fix is claimed without a GGA and an RMC of its own.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "NmeaReader.h"

namespace {

struct Answers {
    bool position, utc, speed;
    velmora::GpsPositionRecord where;
    velmora::GpsTimeRecord when;
    double knots;
};

Answers Ask(const velmora::NmeaReader& reader) {
    Answers a;
    std::memset(&a, 0, sizeof a);
    a.position = reader.Position(1000, &a.where);
    a.utc = reader.Utc(1000, &a.when);
    a.speed = reader.GroundSpeed(1000, &a.knots);
    return a;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    unsigned seed = data[0];
    const char* text = reinterpret_cast<const char*>(data + 1);
    size_t n = size - 1;
    velmora::NmeaReader whole, pieces;
    whole.Feed(text, n, 1000);
    for (size_t at = 0; at < n;) {
        seed = seed * 1103515245u + 12345u;
        size_t piece = 1 + (seed >> 16) % 17;
        piece = piece < n - at ? piece : n - at;
        pieces.Feed(text + at, piece, 1000);
        at += piece;
    }
    if (whole.GoodLines() != pieces.GoodLines() || whole.BadLines() != pieces.BadLines())
        __builtin_trap();
    Answers a = Ask(whole), b = Ask(pieces);
    if (std::memcmp(&a, &b, sizeof a) != 0)
        __builtin_trap();
    // A fix needs a time of its own: the RMC that says A.
    if (a.position && a.where.fixValid && !(a.utc && a.when.valid))
        __builtin_trap();
    return 0;
}
