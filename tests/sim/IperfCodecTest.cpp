// The iperf option codec over the argument arrays the shell passes and hostile ones, and the UDP
// datagram and report layout as Debian's iperf 2 writes and reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/iperf/IperfOptions.h"
#include "sim/iperf/IperfText.h"
#include "sim/iperf/IperfUdpStats.h"
#include "sim/iperf/IperfWire.h"

using namespace velmora::sim::iperf;

namespace {

// Splits at each single space, so two in a row give an empty word: "-c  " becomes "-c" and "",
// which is how the empty host is written below. An empty line gives no words at all.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        size_t end = line.find(' ', at);
        if (end == std::string::npos)
            end = line.size();
        words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

} // namespace

// Runs the argument arrays through Parse and compares every field, also those the line leaves out:
// no length, window or interval is 0, the time is 10 and the rate 1000000.
TEST(IperfOptionsCodec, TakesTheShellsArrays) {
    struct Case {
        const char* words;
        bool server, udp, ipv6;
        const char* host;
        uint32_t length, window;
        double interval, time;
        uint64_t rate;
    };
    // Sizes count k as 1024 and rates count it as 1000: "-l 128k" is 131072, but "-b 50m" is
    // 50000000. A capital M in a rate means bytes, so "-b 1M" is 1048576 times 8, or 8388608 bits.
    const Case cases[] = {
        {"-V -s -l 128k -w 128k -i 1", true, false, true, "", 131072, 131072, 1, 10, 1000000},
        {"-V -s -u -l 1448 -w 256k -i 1", true, true, true, "", 1448, 262144, 1, 10, 1000000},
        {"-p 5001 -l 128k -w 128k -i 1.0 -c 127.0.0.2 -t 10.0", false, false, false, "127.0.0.2", 131072,
         131072, 1, 10, 1000000},
        {"-p 5001 -l 128k -w 128k -i 1.0 -V -c ::1 -t 10.0", false, false, true, "::1", 131072, 131072, 1, 10,
         1000000},
        {"-p 5001 -l 1448 -w 128k -i 1.0 -u -c 127.0.0.2 -t 10.0 -b 50m", false, true, false, "127.0.0.2",
         1448, 131072, 1, 10, 50000000},
        {"-p 5001 -l 1448 -w 128k -i 1.0 -u -V -c fe80::2%1 -t 10.0 -b 150m", false, true, true, "fe80::2%1",
         1448, 131072, 1, 10, 150000000},
        {"-c 127.0.0.2 -u -b 10k -l 1m -t 0.5", false, true, false, "127.0.0.2", 1048576, 0, 0, 0.5, 10000},
        {"-c 127.0.0.2 -u -b 1M", false, true, false, "127.0.0.2", 0, 0, 0, 10, 8388608},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        std::string error;
        std::optional<IperfOptions> o = IperfOptionsCodec::Parse(Words(c.words), &error);
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(o->server, c.server);
        EXPECT_EQ(o->udp, c.udp);
        EXPECT_EQ(o->ipv6, c.ipv6);
        EXPECT_EQ(o->host, c.host);
        // The same for all rows: some give 5001 with -p, the others rely on the default.
        EXPECT_EQ(o->port, 5001);
        EXPECT_EQ(o->length, c.length);
        EXPECT_EQ(o->window, c.window);
        EXPECT_DOUBLE_EQ(o->interval, c.interval);
        EXPECT_DOUBLE_EQ(o->time, c.time);
        EXPECT_EQ(o->rate, c.rate);
    }
}

TEST(IperfOptionsCodec, RefusesWhatIsNoRun) {
    // Each row breaks one rule. Several sit just past a limit, such as port 65536, 86401 seconds
    // and a 15-byte datagram, so moving a limit by one shows here.
    const char* const cases[] = {
        "",                        // neither side
        "-s -c 127.0.0.2",         // both
        "-s -x",                   // unknown option
        "-c",                      // value missing at the end
        "-s -p 0",                 // port 0
        "-s -p 65536",             // port past 16 bits
        "-s -p 50k",               // a port takes no suffix
        "-s -l 128q",              // unknown suffix
        "-s -l 1.2.3",             // two points
        "-s -l k",                 // suffix alone
        "-s -l 0",                 // empty buffers
        "-s -l 17m",               // past the largest buffer
        "-s -w 99999999999999999", // past 32 bits
        "-c 127.0.0.2 -t 0",       // no time
        "-c 127.0.0.2 -t -1",      // negative
        "-c 127.0.0.2 -t 86401",   // past a day
        "-c 127.0.0.2 -b 0",       // no rate
        "-c 127.0.0.2 -u -l 15",   // a datagram shorter than its header
        "-c  ",                    // an empty host
    };
    for (const char* line : cases) {
        SCOPED_TRACE(line);
        std::string error;
        EXPECT_FALSE(IperfOptionsCodec::Parse(Words(line), &error));
        // A refusal has to come with a reason for the user.
        EXPECT_FALSE(error.empty());
    }
}

TEST(IperfOptionsCodec, SizesAndRatesScaleByTheirSuffix) {
    struct Case {
        const char* text;
        std::optional<uint64_t> size, rate;
    };
    // One text can differ as size and as rate. "128K" is 131072 as a size and 131072 times 8, or
    // 1048576, as a rate. "5000m" would be 5242880000 as a size, more than 32 bits hold, and is
    // refused, while as a rate 5000000000 stands.
    const Case cases[] = {
        {"1448", 1448, 1448},
        {"128k", 131072, 128000},
        {"128K", 131072, 1048576},
        {"1m", 1048576, 1000000},
        {"1.5m", 1572864, 1500000},
        {"256k", 262144, 256000},
        {"", std::nullopt, std::nullopt},
        {"-1", std::nullopt, std::nullopt},
        {"1g", std::nullopt, std::nullopt},
        {"5000m", std::nullopt, 5000000000ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IperfOptionsCodec::Size(c.text), c.size);
        EXPECT_EQ(IperfOptionsCodec::Rate(c.text), c.rate);
    }
}

// The report as Debian's iperf 2.1.8 server sends it (a run of 50 datagrams of 1448 bytes).
TEST(IperfWire, ReadsDebiansServerReport) {
    // The report starts at byte 16, after the datagram's own header, which stays zero here.
    std::vector<uint8_t> bytes(128, 0);
    // The byte count fits the run: 50 datagrams of 1448 bytes are 72400.
    const uint32_t words[10] = {0x88000000, 0, 72400, 0, 512661, 1, 2, 50, 0, 11};
    // Writes each word highest byte first, whatever the host's own order: 72400 is 0x00011AD0 and
    // goes out as 00 01 1A D0.
    for (int i = 0; i < 10; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[16 + 4 * i + b] = static_cast<uint8_t>(words[i] >> (24 - 8 * b));
    std::optional<IperfServerReport> r = IperfWire::ReadReport(bytes.data(), bytes.size());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->bytes, 72400u);
    EXPECT_EQ(r->micros, 512661u);
    EXPECT_EQ(r->lost, 1u);
    EXPECT_EQ(r->outOfOrder, 2u);
    EXPECT_EQ(r->datagrams, 50u);
    EXPECT_EQ(r->jitterMicros, 11u);
    // 72400 bytes are 579200 bits; over 0.512661 seconds that is about 1.13 Mbits a second. The
    // jitter of 11 microseconds is 0.011 ms, and 1 lost of 50 is 2%.
    EXPECT_EQ(IperfText::UdpSummary(*r), "1.13 Mbits/sec 0.011 ms 2%");

    // The buffer itself is long enough; only the length passed is one byte short, so the reader
    // has to go by that length.
    EXPECT_FALSE(IperfWire::ReadReport(bytes.data(), IperfWire::kReportSize - 1)); // cut short
    // Turns 0x88 into 0x08, which clears the top bit of the first word and leaves the rest as it
    // was.
    bytes[16] = 0x08;                                                              // no report flag
    EXPECT_FALSE(IperfWire::ReadReport(bytes.data(), bytes.size()));
}

TEST(IperfWire, ReportAndDatagramComeBackWhole) {
    IperfServerReport report;
    // Needs 33 bits, so the count comes back right only if both its halves are written and read.
    report.bytes = 0x123456789ull;
    report.seconds = 10;
    report.micros = 999999;
    report.lost = 7;
    report.datagrams = 43000;
    report.jitterMicros = 42;
    // A negative sequence number marks the last datagram; its size, 43000, agrees with the
    // report's count.
    const IperfDatagram end{-43000, 1700000000, 5};
    const std::vector<uint8_t> bytes = IperfWire::PutReport(end, report, 1448);
    // The report is filled up to the length asked for, that of the run's other datagrams.
    ASSERT_EQ(bytes.size(), 1448u);
    std::optional<IperfDatagram> header = IperfWire::ReadDatagram(bytes.data(), bytes.size());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->id, -43000);
    EXPECT_EQ(bytes[12], 0xff); // the sequence's high word of a negative number
    std::optional<IperfServerReport> back = IperfWire::ReadReport(bytes.data(), bytes.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bytes, report.bytes);
    EXPECT_EQ(back->micros, report.micros);
    EXPECT_EQ(back->lost, 7u);
    // One byte less than the 16 of the header, so there is no datagram to read.
    EXPECT_EQ(IperfWire::ReadDatagram(bytes.data(), 15), std::nullopt);
}

// Losses from gaps, a late datagram taking its loss back, and datagrams missing at the end.
TEST(IperfUdpStats, CountsLossesFromTheSequence) {
    IperfUdpStats stats;
    // The 3 arrives before the 2, so 2 counts as lost until it comes late; it then takes that loss
    // back and counts as out of order. The jump from 3 to 5 leaves 4 missing.
    for (int32_t id : {0, 1, 3, 2, 5})
        stats.Add({id, 0, 0}, 100, 0.001);
    EXPECT_EQ(stats.Received(), 5u);
    EXPECT_EQ(stats.Lost(), 1u); // 4
    // The closing number -8 says that eight datagrams, 0 to 7, were sent, which adds 6 and 7 to
    // the loss of 4. The 1.5 seconds split into 1 and 500000 microseconds.
    const IperfServerReport r = stats.Report(-8, 1.5);
    EXPECT_EQ(r.datagrams, 8u);
    EXPECT_EQ(r.lost, 3u); // 4, 6, 7
    EXPECT_EQ(r.outOfOrder, 1u);
    EXPECT_EQ(r.bytes, 500u);
    EXPECT_EQ(r.seconds, 1u);
    EXPECT_EQ(r.micros, 500000u);
}

TEST(IperfText, FiguresInTheUnitThatFits) {
    // Three significant digits at every size, so the number of decimals changes with the value:
    // 941, 48.5, 1.02.
    EXPECT_EQ(IperfText::Bandwidth(941e6), "941 Mbits/sec");
    EXPECT_EQ(IperfText::Bandwidth(1.02e6), "1.02 Mbits/sec");
    EXPECT_EQ(IperfText::Bandwidth(48.5e9), "48.5 Gbits/sec");
    EXPECT_EQ(IperfText::Bandwidth(0), "0.00 bits/sec");
    // Bytes scale by 1024 and bits by 1000: 1048576 bytes are 1.00 MBytes, but their 8388608 bits
    // in one second are 8.39 Mbits.
    EXPECT_EQ(IperfText::Interval(1, 0, 1, 1024 * 1024), "[  1] 0.00-1.00 sec  1.00 MBytes  8.39 Mbits/sec");
}
