// The Bluetooth chip driver's inputs: what the chip sends on its serial line, its BCCMD replies, and
// key files.
#include "Seeds.h"

namespace {

Bytes Words(std::initializer_list<uint16_t> words) {
    Bytes out;
    for (uint16_t w : words) {
        out.push_back(static_cast<uint8_t>(w));
        out.push_back(static_cast<uint8_t>(w >> 8));
    }
    return out;
}

} // namespace

void AddDriverSeeds(SeedSet& seeds) {
    seeds.Target("bcsp_decoder_fuzz");
    // A read size, then the line: SYNC_RESP and CONF_RESP as the chip sends them, with noise between.
    seeds.Add("link-up.bin",
              Bytes{0x07, 0xC0, 0x40, 0x41, 0x00, 0x7E, 0xAC, 0xAF, 0xEF, 0xEE, 0x05, 0x2D, 0xC0,
                    0x11, 0xC0, 0x40, 0x41, 0x00, 0x7E, 0xDE, 0xAD, 0xD0, 0xD0, 0x00, 0x00, 0xC0});
    // A reliable channel-2 packet whose payload needs escapes, then a bad escape, then an empty frame.
    seeds.Add("escapes.bin", Bytes{0x03, 0xC0, 0xC0, 0x32, 0x00, 0x0D, 0xDB, 0xDC, 0xDB, 0xDD, 0x01,
                                   0x12, 0x34, 0xC0, 0xC0, 0x01, 0xDB, 0x7F, 0x02, 0xC0, 0xC0, 0xC0});
    seeds.Add("long.bin", Bytes(5000, 0x41));

    seeds.Target("chip_line_fuzz");
    // A split seed, then the driver's side of a bring-up: SYNC, CONF, a key write, the warm reset.
    seeds.Add("bring-up.bin",
              Bytes{0x05, 0xC0, 0x40, 0x41, 0x00, 0x7E, 0xDA, 0xDC, 0xED, 0xED, 0xA9, 0x7A, 0xC0,
                    0xC0, 0x40, 0x41, 0x00, 0x7E, 0xAD, 0xEF, 0xAC, 0xED, 0xA1, 0xA6, 0xC0, 0xC0,
                    0xC9, 0x22, 0x01, 0x13, 0x02, 0x00, 0x09, 0x00, 0x01, 0x00, 0x03, 0x70, 0x00,
                    0x00, 0xFE, 0x01, 0x01, 0x00, 0x08, 0x00, 0x06, 0x00, 0x5E, 0x21, 0xC0, 0xC0,
                    0xDB, 0x22, 0x01, 0x01, 0x02, 0x00, 0x09, 0x00, 0x00, 0x00, 0x02, 0x40, 0x00,
                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x8C, 0x1E, 0xC0});
    seeds.Add("noise.bin", Bytes{0x01, 0xDB, 0x00, 0xC0, 0xDB, 0x7F, 0x40, 0xC0, 0xC0, 0x12, 0xC0});

    seeds.Target("bccmd_reply_fuzz");
    Bytes ok = {0x03, 0x00};
    Bytes reply = Words({1, 9, 3, 0x7003, 0, 0x01F9, 1, 8, 0x1234});
    ok.insert(ok.end(), reply.begin(), reply.end());
    seeds.Add("ok.bin", ok);
    Bytes failed = {0x00, 0x00};
    reply = Words({1, 9, 0, 0x7003, 4});
    failed.insert(failed.end(), reply.begin(), reply.end());
    seeds.Add("status.bin", failed);
    seeds.Add("short.bin", Bytes{0x00, 0x00, 0x01, 0x00, 0x09});

    seeds.Target("psr_file_fuzz");
    seeds.Add("PSConfig.psr", std::string_view("// Our unit's keys\n"
                                               "&0001 = 0012 3456 7890\n"
                                               "&01fe = 0006\r\n"
                                               "?0108 = \"Velmora\"\n"
                                               "&0 = 1\n"
                                               "&0215 = ABCDE 1 x 2\n"
                                               "&03cd =\n"));
    seeds.Add("long-line.psr", std::string("&0002 = ") + std::string(2100, '1') + "\n&0003 = 4");
}
