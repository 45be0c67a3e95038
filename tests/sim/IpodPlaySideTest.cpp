// The simulated iPod's periodic notifications as its clock runs: once a second while it plays, the
// position in seconds (type 7) or milliseconds (type 4) as the accessory's mask asks, nothing while paused
// or without the mask; a refusing iPod takes only the one-byte request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/ipod/IpodPlaySide.h"
#include "velmora/Clock.h"

namespace {

using velmora::Clock;
using velmora::sim::IpodPlaySide;
using velmora::sim::IpodPlayTrack;
using velmora::sim::IpodWireFrame;
using Bytes = std::vector<uint8_t>;

struct Sent {
    uint8_t lingo;
    uint16_t command;
    Bytes params;
};

class IpodPlaySideTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::UseManual(1000);
        m_play.Reset();
        m_play.SetTracks({{"a", "", "", 10000, 44100, 0, ""}, {"b", "", "", 600000, 48000, 0, ""}});
    }
    void TearDown() override { Clock::UseReal(); }
    void Frame(uint8_t lingo, uint16_t command, Bytes params) {
        IpodWireFrame f;
        f.lingo = lingo;
        f.command = command;
        f.params = std::move(params);
        m_play.OnFrame(f);
    }
    // The play-status notifications sent over that many ticks, one every stepMs.
    std::vector<Bytes> Run(int ticks, uint64_t stepMs) {
        m_sent.clear();
        for (int i = 0; i < ticks; ++i) {
            Clock::Advance(stepMs);
            m_play.Tick();
        }
        std::vector<Bytes> out;
        for (const auto& s : m_sent)
            if (s.lingo == 4 && s.command == 0x0027)
                out.push_back(s.params);
        return out;
    }

    uint16_t m_transaction = 0;
    std::vector<Sent> m_sent;
    IpodPlaySide m_play{[this](uint8_t lingo, uint16_t command, Bytes params, uint16_t) {
                            m_sent.push_back({lingo, command, std::move(params)});
                        },
                        &m_transaction};
};

TEST_F(IpodPlaySideTest, ReportsThePositionEachSecondAsTheMaskAsks) {
    struct Case {
        const char* what;
        Bytes mask;
        std::vector<Bytes> expected; // after 2.5 s of ticks every 250 ms
    };
    const Case cases[] = {
        {"seconds", {0, 0, 0, 0x17}, {{7, 0, 0, 0, 1}, {7, 0, 0, 0, 2}}},
        {"milliseconds", {0, 0, 0, 0x08}, {{4, 0, 0, 0x03, 0xE8}, {4, 0, 0, 0x07, 0xD0}}},
        {"both",
         {0, 0, 0, 0x18},
         {{7, 0, 0, 0, 1}, {4, 0, 0, 0x03, 0xE8}, {7, 0, 0, 0, 2}, {4, 0, 0, 0x07, 0xD0}}},
        {"the one-byte request", {1}, {{4, 0, 0, 0x03, 0xE8}, {4, 0, 0, 0x07, 0xD0}}},
        {"no position in the mask", {0, 0, 0, 0x07}, {}},
        {"notifications off", {0}, {}},
    };
    for (const auto& c : cases) {
        m_play.Reset();
        Frame(4, 0x0026, c.mask);
        Frame(4, 0x0029, {10}); // play
        EXPECT_EQ(Run(10, 250), c.expected) << c.what;
        // Paused, the position stands and nothing comes.
        Frame(4, 0x0029, {11});
        EXPECT_TRUE(Run(8, 250).empty()) << c.what;
    }
}

TEST_F(IpodPlaySideTest, TheNextTrackStartsItsSecondsAnew) {
    Frame(4, 0x0026, {0, 0, 0, 0x17});
    Frame(4, 0x0037, {0, 0, 0, 0});
    Frame(4, 0x0029, {10});
    Clock::Advance(9500);
    m_play.Tick();
    // Past the first track's 10 s the second plays from 0: its index, then its own seconds.
    const auto got = Run(3, 500);
    EXPECT_EQ(got, (std::vector<Bytes>{{1, 0, 0, 0, 1}, {7, 0, 0, 0, 1}})) << got.size();
}

TEST_F(IpodPlaySideTest, ARefusingIpodTakesOnlyTheOneByteRequest) {
    m_play.SetRefuseMask(true);
    Frame(4, 0x0026, {0, 0, 0, 0x17});
    Frame(4, 0x0026, {1});
    ASSERT_EQ(m_sent.size(), 2u);
    EXPECT_EQ(m_sent[0].params, (Bytes{4, 0x00, 0x26}));
    EXPECT_EQ(m_sent[1].params, (Bytes{0, 0x00, 0x26}));
    bool refused = false;
    for (const auto& line : m_play.StateLines())
        refused = refused || line == "notifications 0x0F, 4-byte mask refused";
    EXPECT_TRUE(refused);
}

} // namespace
