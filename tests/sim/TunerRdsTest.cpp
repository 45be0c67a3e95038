// RDS in the simulated tuner: the groups its encoder lays out bit by bit, the answers to the shell's
// RDS and signal queries, the tune modes that measure, jump and listen elsewhere, raw groups fed from
// outside, fades, and answers held back.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sim/mcu/McuProtocol.h"
#include "sim/mcu/McuTuner.h"
#include "sim/mcu/McuWire.h"
#include "sim/mcu/RdsEncoder.h"
#include "sim/mcu/TunerRdsCommands.h"
#include "velmora/Clock.h"

using namespace velmora::sim;

namespace {

AirRds Coast() {
    AirRds rds;
    std::string error;
    for (const char* w : {"pi=0xD3C1", "ps=COAST FM", "pty=10", "rt=Hits", "af=95300,106800,98600", "tp=1"})
        EXPECT_TRUE(rds.Apply(w, &error)) << error;
    return rds;
}

int Type(const RdsEncoder::Blocks& g) {
    return g[1] >> 12;
}

// The shell's commands as frames: id, value, sum.
std::vector<uint8_t> Command(uint8_t id, uint8_t value) {
    return {0xF8, 0x50, id, value, static_cast<uint8_t>(id + value)};
}

struct Tuned {
    McuProtocol mcu;
    std::vector<uint8_t> Send(uint8_t id, uint8_t value) {
        auto c = Command(id, value);
        return mcu.OnBytes(c.data(), c.size());
    }
    // Mode, then the frequency's two parts.
    std::vector<uint8_t> Tune(uint8_t mode, uint32_t khz) {
        Send(65, mode);
        Send(62, static_cast<uint8_t>(khz / 1000));
        return Send(63, static_cast<uint8_t>(khz / 10 % 100));
    }
};

std::vector<uint8_t> Long(uint8_t id, std::vector<uint8_t> body) {
    return McuWire::LongItem(id, body);
}

} // namespace

TEST(RdsEncoder, GroupsFollowTheStandardsLayouts) {
    const AirRds rds = Coast();
    std::string ps(8, 0), rt;
    std::vector<std::pair<int, int>> pairs;
    std::set<int> types;
    for (uint64_t n = 0; n < 48; ++n) {
        const auto g = RdsEncoder::Group(rds, n);
        EXPECT_EQ(g[0], 0xD3C1);
        EXPECT_EQ((g[1] >> 10) & 1, 1) << "TP in every group";
        EXPECT_EQ((g[1] >> 5) & 31, 10) << "PTY in every group";
        EXPECT_EQ((g[1] >> 11) & 1, 0) << "version A";
        types.insert(Type(g));
        if (Type(g) == 0) {
            const int segment = g[1] & 3;
            ps[2 * segment] = static_cast<char>(g[3] >> 8);
            ps[2 * segment + 1] = static_cast<char>(g[3]);
            EXPECT_EQ((g[1] >> 4) & 1, 0) << "no announcement";
            pairs.push_back({g[2] >> 8, g[2] & 0xFF});
        } else if (Type(g) == 2) {
            const size_t at = 4 * (g[1] & 15);
            rt.resize(std::max(rt.size(), at + 4));
            rt[at] = static_cast<char>(g[2] >> 8);
            rt[at + 1] = static_cast<char>(g[2]);
            rt[at + 2] = static_cast<char>(g[3] >> 8);
            rt[at + 3] = static_cast<char>(g[3]);
        }
    }
    EXPECT_EQ(ps, "COAST FM");
    EXPECT_EQ(rt, "Hits\r   ") << "a carriage return, blanks to the segment's end";
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 4, 14}));
    // Method A: 224 + 3 with the first code, then two by two, 205 filling the last pair.
    EXPECT_EQ(pairs[0], (std::pair<int, int>{227, 78}));
    EXPECT_EQ(pairs[1], (std::pair<int, int>{193, 111}));
    EXPECT_EQ(pairs[2], (std::pair<int, int>{227, 78}));
    // Version B: 0B with the PI in C, 2B with two characters a group; TA in 0B.
    AirRds b = rds;
    std::string error;
    ASSERT_TRUE(b.Apply("ver=B", &error));
    ASSERT_TRUE(b.Apply("ta=1", &error));
    bool sawText = false;
    for (uint64_t n = 0; n < 12; ++n) {
        const auto g = RdsEncoder::Group(b, n);
        if (Type(g) == 0) {
            EXPECT_EQ((g[1] >> 11) & 1, 1);
            EXPECT_EQ(g[2], 0xD3C1);
            EXPECT_EQ((g[1] >> 4) & 1, 1);
        }
        if (Type(g) == 2 && (g[1] & 15) == 2) {
            sawText = true;
            EXPECT_EQ(g[2], 0xD3C1);
            EXPECT_EQ(g[3], '\r' << 8 | ' ');
        }
    }
    EXPECT_TRUE(sawText);
}

TEST(RdsEncoder, BadBlocksAreMarkedAndScrambled) {
    AirRds rds = Coast();
    std::string error;
    ASSERT_TRUE(rds.Apply("errors=50", &error));
    int bad = 0, total = 0;
    for (uint64_t n = 0; n < 200; ++n) {
        const auto got = RdsEncoder::Received(rds, n);
        const auto sent = RdsEncoder::Pack(RdsEncoder::Group(rds, n), 0);
        const uint16_t errors = static_cast<uint16_t>(got[8] << 8 | got[9]);
        EXPECT_EQ(errors & 0xFF, 0);
        for (int i = 0; i < 4; ++i, ++total) {
            const int mark = (errors >> (14 - 2 * i)) & 3;
            ASSERT_TRUE(mark == 0 || mark == 3);
            const bool same = got[2 * i] == sent[2 * i] && got[2 * i + 1] == sent[2 * i + 1];
            EXPECT_EQ(mark == 0, same) << "a good block as sent, a bad one changed";
            bad += mark != 0;
        }
    }
    EXPECT_GT(bad, total / 3);
    EXPECT_LT(bad, 2 * total / 3);
    ASSERT_TRUE(rds.Apply("errors=0", &error));
    EXPECT_EQ(RdsEncoder::Received(rds, 7), RdsEncoder::Pack(RdsEncoder::Group(rds, 7), 0));
}

TEST(TunerRds, QueriesAreAnsweredWithTheLongItems) {
    velmora::Clock::UseManual(100000);
    Tuned t;
    std::string error;
    ASSERT_TRUE(t.mcu.Tuner().LoadAir("fm 95300 82 pi=0xD3C1 ps=COAST tp=1\n"
                                      "fm 106800 40 pi=0xD3C1 ps=COAST\n"
                                      "fm 98600 10 pi=0xC0DE ps=WEAK\n"
                                      "fm 100900 64\n",
                                      &error))
        << error;
    t.Tune(1, 95300);
    // A group waits: bits 15 and 9; the group is the station's; then none until the next is on air.
    EXPECT_EQ(t.Send(75, 0), Long(0x98, {0x82, 0x00}));
    const uint64_t n = RdsEncoder::GroupAt(velmora::Clock::NowMs());
    auto group = RdsEncoder::Received(t.mcu.Tuner().Air().Find(95300000)->rds, n);
    EXPECT_EQ(t.Send(73, 0), Long(0x96, std::vector<uint8_t>(group.begin(), group.end())));
    EXPECT_EQ(t.Send(75, 0), Long(0x98, {0, 0}));
    velmora::Clock::Advance(88);
    EXPECT_EQ(t.Send(75, 0), Long(0x98, {0x82, 0x00}));
    EXPECT_EQ(t.Send(74, 0), McuWire::Item(0x97, 82));
    // Measured without leaving: mode 3, then 66 and 67 speak of 106.8.
    EXPECT_TRUE(t.Tune(3, 106800).empty());
    EXPECT_EQ(t.Send(66, 0), Long(0x94, {0x80, 40}));
    EXPECT_EQ(t.Send(67, 0), Long(0x95, {0x80, 193, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(t.mcu.Get(131), 95) << "still on 95.3";
    // Mode 5 takes RDS from another frequency until the next tune; a weak one gives none.
    t.Tune(5, 98600);
    EXPECT_EQ(t.Send(74, 0), McuWire::Item(0x97, 0));
    EXPECT_EQ(t.Send(75, 0), Long(0x98, {0, 0}));
    EXPECT_EQ(t.Send(73, 0), Long(0x96, {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x00}));
    // Mode 4 tunes and reports; a station without RDS has no quality.
    auto jump = t.Tune(4, 100900);
    EXPECT_EQ(std::vector<uint8_t>(jump.begin(), jump.begin() + 5), McuWire::Item(131, 100));
    EXPECT_EQ(t.Send(74, 0), McuWire::Item(0x97, 0));
    velmora::Clock::UseReal();
}

TEST(TunerRds, FedGroupsFadesAndHeldAnswers) {
    velmora::Clock::UseManual(100000);
    Tuned t;
    std::string error;
    ASSERT_TRUE(t.mcu.Tuner().LoadAir("fm 95300 82 pi=0xD3C1 ps=COAST\n", &error)) << error;
    t.Tune(1, 95300);
    ASSERT_TRUE(TunerRdsCommands::Groups(t.mcu, {"95300", "12340541E3054142", "0000", "12342000414243440300"})
                    .error.empty());
    EXPECT_EQ(t.Send(73, 0), Long(0x96, {0x12, 0x34, 0x05, 0x41, 0xE3, 0x05, 0x41, 0x42, 0, 0}));
    EXPECT_EQ(t.Send(73, 0), Long(0x96, {0x12, 0x34, 0x20, 0x00, 0x41, 0x42, 0x43, 0x44, 0x03, 0x00}));
    EXPECT_FALSE(TunerRdsCommands::Groups(t.mcu, {"95300", "12 34"}).error.empty());
    // A fade ramps the level the queries see.
    ASSERT_TRUE(TunerRdsCommands::Fade(t.mcu, {"95300", "22", "1000"}).error.empty());
    velmora::Clock::Advance(500);
    EXPECT_EQ(t.Send(66, 0), Long(0x94, {0x80, 52}));
    velmora::Clock::Advance(600);
    EXPECT_EQ(t.Send(66, 0), Long(0x94, {0x80, 22}));
    // TA and the station's words.
    ASSERT_TRUE(TunerRdsCommands::Ta(t.mcu, {"95300", "on"}).error.empty());
    EXPECT_TRUE(t.mcu.Tuner().Air().Find(95300000)->rds.ta);
    EXPECT_FALSE(TunerRdsCommands::Set(t.mcu, {"95300", "pty=32"}).error.empty());
    EXPECT_FALSE(TunerRdsCommands::Set(t.mcu, {"999", "pty=1"}).error.empty());
    auto set = TunerRdsCommands::Set(t.mcu, {"95300", "ps=SEA", "af=95300,87600"});
    ASSERT_TRUE(set.error.empty());
    // Answers held back, then sent in order once due.
    ASSERT_TRUE(TunerRdsCommands::Delay(t.mcu, {"300"}).error.empty());
    EXPECT_TRUE(t.Send(66, 0).empty());
    EXPECT_TRUE(t.mcu.HoldsAnswers());
    velmora::Clock::Advance(299);
    EXPECT_TRUE(t.mcu.TakeDueAnswers(velmora::Clock::NowMs()).empty());
    velmora::Clock::Advance(1);
    EXPECT_EQ(t.mcu.TakeDueAnswers(velmora::Clock::NowMs()), Long(0x94, {0x80, 22}));
    EXPECT_FALSE(t.mcu.HoldsAnswers());
    velmora::Clock::UseReal();
}
