// Seeds of the iPod stack's decoders: frames as the iPod sends them, whole, noisy, corrupt and long.
#include <string>

#include "Seeds.h"

namespace {

// A frame of the body (lingo, command id, parameters) with its length and checksum.
Bytes Frame(const Bytes& body) {
    Bytes frame{0xFF, 0x55};
    const size_t n = body.size();
    if (n >= 253) {
        frame.push_back(0x00);
        frame.push_back(static_cast<uint8_t>(n >> 8));
    }
    frame.push_back(static_cast<uint8_t>(n));
    unsigned sum = (n & 0xFF) + (n >> 8);
    for (uint8_t b : body) {
        frame.push_back(b);
        sum += b;
    }
    frame.push_back(static_cast<uint8_t>(0x100 - (sum & 0xFF)));
    return frame;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

} // namespace

void AddIapSeeds(SeedSet& seeds) {
    seeds.Target("iap_frame_reader_fuzz");
    const Bytes ack = Frame({0x00, 0x02, 0x00, 0x38});
    const Bytes record =
        Frame({0x04, 0x00, 0x1B, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 'R', 'o', 'c', 'k', 0x00});
    const Bytes status =
        Frame({0x04, 0x00, 0x1D, 0x00, 0x04, 0x00, 0x03, 0x0D, 0x40, 0x00, 0x00, 0x27, 0x10, 0x01});
    Bytes bad = ack;
    bad.back() ^= 0x5A;
    Bytes art{0x04, 0x00, 0x11, 0x00, 0x05, 0x00, 0x00, 0x02, 0x00, 0x10, 0x00, 0x10, 0x00, 0x00, 0x00, 0x20};
    art.resize(600, 0x7E);
    seeds.Add("ack", Join({{0x00}, ack}));
    seeds.Add("record-and-status", Join({{0x03}, record, status}));
    seeds.Add("noise-bad-good", Join({{0x11, 0xFF, 0x00, 0x55, 0x01}, bad, ack}));
    seeds.Add("long-artwork", Join({{0x40}, Frame(art), ack}));
    seeds.Add("empty-and-short",
              Join({{0x07, 0xFF, 0x55, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x55, 0x02, 0x04, 0x00, 0xFA}, ack}));

    // Bodies for the General lingo's handlers, each after its length byte.
    seeds.Target("iap_handlers_fuzz");
    seeds.Add("idps", Bytes{4, 0x00, 0x02, 0x00, 0x38, 4, 0x00, 0x12, 0x00, 0x80, 3, 0x00, 0x4C, 0x04});
    seeds.Add("certificate", Bytes{2, 0x00, 0x14, 4, 0x00, 0x02, 0x00, 0x15, 4, 0x00, 0x02, 0x00, 0x15});
    seeds.Add("signature-verdict", Bytes{6, 0x00, 0x17, 1, 2, 3, 2, 3, 0x00, 0x19, 0x00, 2, 0x00, 0x19});
    seeds.Add("info-options", Bytes{3, 0x00, 0x27, 0x01, 3, 0x00, 0x27, 0x07, 11,   0x00, 0x4C, 0x04, 0,
                                    0, 0,    0,    0,    0, 0,    0x41, 5,    0x00, 0x10, 0x04, 0x01, 0x0C});
    seeds.Add("short", Bytes{1, 0x00, 2, 0x00, 0x02, 3, 0x00, 0x02, 0x00, 2, 0x00, 0x12, 1, 0x04});
    // The player's: status changes and answers, texts, modes, remote events, rates; then artwork
    // (asked for, a header of 2 x 4 bytes and its pixels), lyrics in two pieces, formats.
    seeds.Add("play-status",
              Bytes{5,    0x04, 0x00, 0x27, 0x06, 0x0B, 8,    0x04, 0x00, 0x27, 0x04, 0,    0,    0xEA,
                    0x60, 12,   0x04, 0x00, 0x1D, 0,    0,    0xEA, 0x60, 0,    0,    0x27, 0x10, 0x01,
                    7,    0x04, 0x00, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 4,    0x04, 0x00, 0x27, 0x06});
    seeds.Add("texts-modes",
              Bytes{6,    0x04, 0x00, 0x21, 'A', 0,    'x',  5,    0x04, 0x00, 0x23, 'N',  'o',  4,
                    0x04, 0x00, 0x2D, 0x02, 4,   0x03, 0x09, 0x07, 0x01, 4,    0x03, 0x00, 0x08, 0x02});
    seeds.Add("rates", Bytes{2, 0x0A, 0x02, 6, 0x0A, 0x04, 0, 0, 0xBB, 0x80, 5, 0x0A, 0x04, 0, 0, 0xBB});
    seeds.Add("artwork", Bytes{2, 0xFE, 0x00, 26,   0x04, 0x00, 0x11, 0x00, 0x00, 0x02, 0, 2, 0, 2,
                               0, 0,    0,    0,    0,    1,    0,    1,    0,    0,    0, 4, 1, 2,
                               3, 4,    10,   0x04, 0x00, 0x11, 0x00, 0x01, 5,    6,    7, 8, 9});
    seeds.Add("lyrics-formats", Bytes{2,    0xFE, 0x01, 9,    0x04, 0x00, 0x0D, 4, 1, 0,    0, 'l',
                                      'a',  8,    0x04, 0x00, 0x0D, 4,    0,    0, 1, 'b',  2, 0xFE,
                                      0x02, 10,   0x04, 0x00, 0x0F, 0,    5,    2, 0, 0x80, 0, 0x80});
    seeds.Add("remote-session",
              Bytes{4, 0x02, 0x01, 0x00, 0x0F, 4,    0x02, 0x1A, 0x02, 0x03, 5, 0x00, 0x3F,
                    0, 7,    2,    6,    0x00, 0x43, 0,    7,    'h',  'i',  2, 0x02, 0x15});

    // The browser's: into the extended mode; the audio hierarchy's tracks asked for in pages and
    // answered in order, out of order and short; a way down and back; launch and preferences.
    seeds.Add("browser-mode", Bytes{2,    0xFF, 5,    10,   0x00, 0x51, 0,    0,    0,    0,    0,    0,
                                    0xFF, 0,    4,    0x00, 0x02, 0x04, 0x37, 4,    0x00, 0x02, 0x00, 0x05,
                                    4,    0x00, 0x02, 0x06, 0x05, 4,    0x00, 0x02, 0x00, 0x06});
    seeds.Add("browser-records",
              Bytes{3,    0xFF, 0,    0,    6,    0x04, 0x00, 0x01, 0x00, 0x00, 0x3B, 3, 0xFF, 0,
                    4,    4,    0xFF, 3,    0,    25,   9,    0x04, 0x00, 0x1B, 0,    0, 0,    0,
                    'A',  0,    8,    0x04, 0x00, 0x1B, 0,    0,    0,    2,    'C',  8, 0x04, 0x00,
                    0x1B, 0,    0,    0,    1,    'B',  5,    0x04, 0x00, 0x1B, 0,    0, 7,    0x04,
                    0x00, 0x19, 0,    0,    0,    25,   3,    0x04, 0x00, 0x19});
    seeds.Add("browser-walk",
              Bytes{3,    0xFF, 0,    1,    6,    0x04, 0x00, 0x01, 0x00, 0x00, 0x3B, 3,    0xFF,
                    0,    3,    6,    0x04, 0x00, 0x01, 0x00, 0x00, 0x3B, 2,    0xFF, 1,    6,
                    0x04, 0x00, 0x01, 0x02, 0x00, 0x3B, 3,    0xFF, 0,    9,    2,    0xFF, 2,
                    3,    0xFF, 0,    0,    6,    0x04, 0x00, 0x01, 0x00, 0x00, 0x3B, 3,    0xFF,
                    0,    1,    3,    0xFF, 0,    2,    6,    0x04, 0x00, 0x01, 0x00, 0x00, 0x17,
                    2,    0xFF, 1,    6,    0x04, 0x00, 0x01, 0x00, 0x00, 0x17});
    seeds.Add("browser-launch",
              Bytes{3,    0xFF, 4,    1,    4,    0x00, 0x02, 0x04, 0x64, 4, 0x00, 0x02, 0x04,
                    0x64, 3,    0x00, 0x2A, 0x0C, 3,    0x00, 0x2A, 0x03, 2, 0x00, 0x2A});

    // Artwork packets: a kind byte (0 the first), a 16-bit little-endian length, the bytes.
    seeds.Target("iap_artwork_fuzz");
    seeds.Add("two-packets", Bytes{0, 21, 0, 0x02, 0, 2, 0, 2, 0, 0, 0, 0, 0, 1, 0, 1,
                                   0, 0,  0, 4,    1, 2, 3, 4, 1, 4, 0, 5, 6, 7, 8});
    seeds.Add("overflowing", Bytes{0, 17, 0, 0x02, 0, 1, 0x00, 0x10, 0, 0, 0, 0, 0, 1, 0, 1, 0x10, 0, 0, 1});
    seeds.Add("past-the-end", Bytes{0, 17, 0, 0x02, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1,
                                    0, 0,  0, 2,    1, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    seeds.Add("no-header", Bytes{1, 3, 0, 1, 2, 3, 0, 5, 0, 1, 2, 3, 4, 5});

    // The accessory's frames as the simulated iPod reads them: the first byte's low bit says ids on.
    seeds.Target("ipod_wire_decoder_fuzz");
    seeds.Add("start-idps", Join({{0x01}, Frame({0x00, 0x38, 0x00, 0x01})}));
    seeds.Add("no-ids", Join({{0x00}, Frame({0x00, 0x11}), Frame({0x04, 0x00, 0x16, 0x01})}));
    seeds.Add("noise-bad-short", Join({{0x01, 0x00, 0x55}, bad, Frame({0x00}), ack}));
    seeds.Add("tokens", Join({{0x01}, Frame(art)}));

    // The accessory's database frames as the simulated iPod answers them (ids off): the UI mode, a
    // hierarchy, counts, selections in and out of the lists, records past the end, a launch.
    seeds.Target("ipod_database_fuzz");
    seeds.Add("browse", Join({{0x00},
                              Frame({0x00, 0x37, 0x01}),
                              Frame({0x04, 0x00, 0x3B, 0x01}),
                              Frame({0x04, 0x00, 0x18, 0x02}),
                              Frame({0x04, 0x00, 0x17, 0x02, 0, 0, 0, 1}),
                              Frame({0x04, 0x00, 0x1A, 0x03, 0, 0, 0, 0, 0, 0, 0, 10}),
                              Frame({0x04, 0x00, 0x17, 0x02, 0xFF, 0xFF, 0xFF, 0xFF})}));
    seeds.Add("video-and-bounds",
              Join({{0x00},
                    Frame({0x00, 0x05}),
                    Frame({0x04, 0x00, 0x3B, 0x02}),
                    Frame({0x04, 0x00, 0x18, 0x04}),
                    Frame({0x04, 0x00, 0x17, 0x04, 0, 0, 0, 99}),
                    Frame({0x04, 0x00, 0x1A, 0x05, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF}),
                    Frame({0x04, 0x00, 0x16}),
                    Frame({0x04, 0x00, 0x17, 0x01, 0, 0, 0, 2})}));
    seeds.Add("modes-and-launch", Join({{0x00},
                                        Frame({0x00, 0x4F}),
                                        Frame({0x00, 0x49, 0, 0, 0, 0, 0, 0, 0, 4}),
                                        Frame({0x00, 0x03}),
                                        Frame({0x00, 0x64, 0x00, 0x02, 0x00, 'a', 0}),
                                        Frame({0x00, 0x64, 0x00}),
                                        Frame({0x00, 0x06}),
                                        Frame({0x04, 0x00, 0x18, 0x05})}));

    // Coprocessor records: flags, addresses, phase lengths, register, read flag, length, data.
    seeds.Target("coprocessor_record_fuzz");
    seeds.Add("write-challenge", Bytes{0x00, 0x22, 0x23, 0, 0, 0x21, 0x00, 0, 20, 0, 1, 2, 3, 4, 5});
    seeds.Add("address-phase", Bytes{0x02, 0x22, 0x23, 0, 2, 0x30, 0x00, 0, 2, 0});
    seeds.Add("read-certificate", Bytes{0x01, 0x22, 0x23, 2, 0, 0x31, 0x00, 1, 0x00, 0x03});
    seeds.Add("start-signature", Bytes{0x00, 0x22, 0x23, 0, 0, 0x10, 0x00, 0, 1, 0, 1});
    seeds.Add("null-data", Bytes{0x04, 0x22, 0x23, 0, 0, 0x12, 0x00, 1, 0x10, 0x00});
    seeds.Add("short-record", Bytes{0x08, 0x22, 0x23, 0, 0, 0x02, 0x00, 1, 1, 0});
}
