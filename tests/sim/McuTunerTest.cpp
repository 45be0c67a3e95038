// The simulated tuner as a model on its own clock: what each command of the shell's changes and
// reports, at both ends of every region's plan, and the air it listens to.
#include <gtest/gtest.h>

#include <string>

#include "sim/mcu/McuProtocol.h"
#include "sim/mcu/McuTuner.h"
#include "sim/mcu/McuWire.h"

using namespace velmora::sim;
using Reports = std::vector<McuTuner::Report>;

namespace {

// One row of the region table: band 0 is FM, 1 is AM. Both ends belong to the plan, so the width
// must be a whole number of steps: region 7's FM has 20400000 / 200000 = 102 steps, hence 103
// places.
struct Band {
    int region, band;
    uint32_t minHz, maxHz, stepHz;
};

// Written out again here from the region table, as the tuner must agree with it.
const Band kBands[] = {
    {0, 0, 87500000, 108000000, 50000},   {0, 1, 522000, 1620000, 9000},
    {1, 0, 87500000, 107900000, 100000},  {1, 1, 530000, 1710000, 10000},
    {2, 0, 65000000, 74000000, 10000},    {2, 1, 522000, 1629000, 9000},
    {3, 0, 76000000, 90000000, 100000},   {3, 1, 522000, 1629000, 9000},
    {4, 0, 87500000, 108000000, 50000},   {4, 1, 522000, 1620000, 9000},
    {5, 0, 87500000, 108000000, 100000},  {5, 1, 531000, 1629000, 9000},
    {6, 0, 87500000, 108000000, 100000},  {6, 1, 531000, 1629000, 9000},
    {7, 0, 87500000, 107900000, 200000},  {7, 1, 530000, 1710000, 10000},
    {8, 0, 87500000, 108000000, 100000},  {8, 1, 520000, 1600000, 5000},
    {9, 0, 87500000, 108000000, 100000},  {9, 1, 531000, 1602000, 9000},
    {10, 0, 87500000, 108000000, 100000}, {10, 1, 520000, 1620000, 5000},
    {11, 0, 87500000, 108000000, 100000}, {11, 1, 531000, 1602000, 9000},
    {12, 0, 87500000, 108000000, 100000}, {12, 1, 522000, 1710000, 9000},
    {13, 0, 87500000, 108000000, 100000}, {13, 1, 520000, 1620000, 10000},
};

// The two parts as the shell sends and reads them.
std::pair<uint8_t, uint8_t> Parts(int band, uint32_t hz) {
    // AM splits the kHz figure into hundreds and rest, FM the 10 kHz figure: 999000 Hz gives 9 and
    // 99, 95300000 Hz gives 95 and 30.
    return band ? std::pair<uint8_t, uint8_t>(hz / 100000, hz / 1000 % 100)
                : std::pair<uint8_t, uint8_t>(hz / 1000000, hz / 10000 % 100);
}

class TunerTest : public ::testing::Test {
protected:
    // Must stay declared before the tuner: members are initialised in order, and zeroing the items
    // afterwards would wipe the defaults the tuner sets when it is constructed.
    McuTuner::Items items{};
    McuTuner tuner{items};
    uint64_t now = 1000;

    Reports Cmd(uint8_t id, uint8_t value) { return tuner.OnCommand(id, value, now); }
    // Sends tune mode, high part, low part, in that order; the low part carries the tune out, so
    // only its reports are returned.
    Reports TuneTo(int band, uint32_t hz) {
        auto [high, low] = Parts(band, hz);
        Cmd(65, 1);
        Cmd(62, high);
        return Cmd(63, low);
    }
    // The inverse of Parts, read from the items rather than the reports, so tests can check that
    // both agree.
    uint32_t Tuned() const {
        return items[129] ? items[131] * 100000u + items[132] * 1000u
                          : items[131] * 1000000u + items[132] * 10000u;
    }
    // The four reports of a finished tune in their fixed order. Sound is 1 for stereo, 2 for mono
    // and 0 where no station is heard.
    Reports TunedReports(int band, uint32_t hz, uint8_t level, uint8_t sound) {
        auto [high, low] = Parts(band, hz);
        return {{131, high}, {132, low}, {56, level}, {19, sound}};
    }
    void Air(const std::string& text) {
        std::string error;
        ASSERT_TRUE(tuner.LoadAir(text, &error)) << error;
    }
    // Runs a scan to its end; the frequencies it reported found, in order.
    std::vector<uint32_t> Scan() {
        Reports begin = Cmd(59, 1);
        EXPECT_EQ(begin, (Reports{{9, 3}}));
        std::vector<uint32_t> found;
        Reports all;
        // The bound keeps a scan that never ends from hanging the test. It leaves ample room: the
        // longest plan, region 2's FM, has 901 places at one per 10 ms.
        for (int i = 0; i < 3000 && tuner.Scanning(); ++i) {
            now += 10;
            Reports r = tuner.Advance(now);
            all.insert(all.end(), r.begin(), r.end());
        }
        EXPECT_FALSE(tuner.Scanning());
        // A found station comes as report 58 directly followed by 59: 87 and 60 on FM make 8760 *
        // 10000 = 87600000 Hz. Comparing i + 1 avoids the unsigned underflow that size() - 1 would
        // have on an empty list.
        for (size_t i = 0; i + 1 < all.size(); ++i)
            if (all[i].first == 58 && all[i + 1].first == 59)
                found.push_back(items[129] ? (all[i].second * 100u + all[i + 1].second) * 1000u
                                           : (all[i].second * 100u + all[i + 1].second) * 10000u);
        EXPECT_EQ(all.back(), (McuTuner::Report{9, 0}));
        return found;
    }
};

} // namespace

TEST_F(TunerTest, StartsOnFmAtTheBandsStartWithTheDefaultStopLevels) {
    EXPECT_EQ(items[16], 0);
    EXPECT_EQ(items[129], 0);
    EXPECT_EQ(Tuned(), 87500000u);
    EXPECT_EQ(items[54], 23);
    EXPECT_EQ(items[55], 45);
}

TEST_F(TunerTest, ATuneSnapsToThePlanAndReportsFrequencyLevelAndSound) {
    Air("fm 95300 82 stereo\nam 999 71 mono regions=0,2\n");
    // 95.32 MHz is nearest the 95.30 step of region 0's 50 kHz plan.
    EXPECT_EQ(TuneTo(0, 95320000), TunedReports(0, 95300000, 82, 1));
    EXPECT_EQ(TuneTo(0, 95350000), TunedReports(0, 95350000, 0, 0));
    // Outside the band: its nearer end.
    EXPECT_EQ(TuneTo(0, 120000000), TunedReports(0, 108000000, 0, 0));
    // AM has not been tuned yet, so it opens at its band's start: 5 and 22 are 522 kHz.
    EXPECT_EQ(Cmd(58, 1), (Reports{{129, 1}, {131, 5}, {132, 22}, {56, 0}, {19, 0}}));
    EXPECT_EQ(TuneTo(1, 999000), TunedReports(1, 999000, 71, 2));
    // A tune mode other than 1 (the alternative frequencies') tunes nothing here.
    Cmd(65, 3);
    Cmd(62, 5);
    EXPECT_TRUE(Cmd(63, 22).empty());
    EXPECT_EQ(Tuned(), 999000u);
    // Back on FM the band's own frequency comes back.
    EXPECT_EQ(Cmd(58, 0).back(), (McuTuner::Report{19, 0}));
    EXPECT_EQ(Tuned(), 108000000u);
}

// Each station is limited to the region under test and sits on an end of the band, so a plan that
// is one step short or long fails the wrap checks or the scan.
TEST_F(TunerTest, TuneStepAndScanAgreeAtBothEndsOfEveryPlan) {
    for (const Band& b : kBands) {
        SCOPED_TRACE("region " + std::to_string(b.region) + " band " + std::to_string(b.band));
        const char* name = b.band ? "am" : "fm";
        Air(std::string(name) + " " + std::to_string(b.minHz / 1000) +
            " 60 regions=" + std::to_string(b.region) + "\n" + name + " " + std::to_string(b.maxHz / 1000) +
            " 60 regions=" + std::to_string(b.region) + "\n");
        Cmd(31, static_cast<uint8_t>(b.region));
        Cmd(58, static_cast<uint8_t>(b.band));
        EXPECT_EQ(TuneTo(b.band, b.minHz), TunedReports(b.band, b.minHz, 60, 1));
        EXPECT_EQ(Cmd(61, 224), TunedReports(b.band, b.maxHz, 60, 1))
            << "down from the start wraps to the end";
        // One step inside the end there is no station, so level and sound fall to 0 while the
        // frequency still moves.
        EXPECT_EQ(Cmd(61, 224), TunedReports(b.band, b.maxHz - b.stepHz, 0, 0));
        EXPECT_EQ(Cmd(61, 225), TunedReports(b.band, b.maxHz, 60, 1));
        EXPECT_EQ(Cmd(61, 225), TunedReports(b.band, b.minHz, 60, 1)) << "up from the end wraps to the start";
        // Tuned to the far end first, so that finding minHz tuned after the scan proves the scan
        // itself retuned.
        EXPECT_EQ(TuneTo(b.band, b.maxHz), TunedReports(b.band, b.maxHz, 60, 1));
        EXPECT_EQ(Scan(), (std::vector<uint32_t>{b.minHz, b.maxHz}));
        EXPECT_EQ(Tuned(), b.minHz) << "the first found is tuned at the end";
    }
}

TEST_F(TunerTest, ASeekStopsAtTheNextStationAtTheStopLevelWrappingOnce) {
    Air("fm 90400 35\nfm 93700 18 mono\nfm 106800 76\n");
    TuneTo(0, 95000000);
    // A seek runs to its end within the one command, state 4 first and 0 last, whereas a scan
    // needs Advance to move on.
    Reports up = Cmd(60, 225);
    EXPECT_EQ(up.front(), (McuTuner::Report{9, 4}));
    EXPECT_EQ(up.back(), (McuTuner::Report{9, 0}));
    EXPECT_EQ(Tuned(), 106800000u);
    Cmd(60, 225); // past the end: round to the start and on
    EXPECT_EQ(Tuned(), 90400000u);
    Cmd(60, 224); // 93.7 is below the stop level 23, going down wraps to 106.8
    EXPECT_EQ(Tuned(), 106800000u);
    Cmd(53, 40); // now only 106.8 is strong enough
    EXPECT_EQ(items[54], 40);
    Cmd(60, 224);
    EXPECT_EQ(Tuned(), 106800000u) << "none other: back where it began";
    EXPECT_EQ(Cmd(55, 0), (Reports{{54, 23}, {55, 45}}));
    // With the stop level back at 23, going down from 106.8 passes 93.7 (18) and stops at 90.4
    // (35), which level 40 had shut out.
    Cmd(60, 224);
    EXPECT_EQ(Tuned(), 90400000u);
}

// The clock stays at 1000 here and offsets are passed to Advance instead. The first place is
// looked at when the scan starts and one more every 10 ms, so 88.10, twelve 50 kHz steps above
// 87.50, is due at 120 ms.
TEST_F(TunerTest, AScanWalksTheBandAtTenMillisecondsAStep) {
    Air("fm 87600 50\nfm 88100 70\nfm 93700 18\nam 999 71\n");
    TuneTo(0, 100000000);
    ASSERT_EQ(Cmd(59, 1), (Reports{{9, 3}}));
    EXPECT_TRUE(tuner.Advance(now + 10).empty()); // places 87.50 and 87.55
    EXPECT_EQ(tuner.Advance(now + 20), (Reports{{58, 87}, {59, 60}}));
    EXPECT_EQ(tuner.Advance(now + 120), (Reports{{58, 88}, {59, 10}}));
    EXPECT_EQ(items[9], 3);
    // The 410 steps of this plan take 4100 ms, so one late Advance must catch up on all the rest
    // and then tune the first station found.
    Reports end = tuner.Advance(now + 5000);
    EXPECT_EQ(end, (Reports{{131, 87}, {132, 60}, {56, 50}, {19, 1}, {9, 0}}))
        << "93.7 is below the stop level";
    EXPECT_FALSE(tuner.Scanning());
    // A tune during a scan ends it where it is, with nothing of the found tuned.
    Cmd(59, 1);
    tuner.Advance(now + 30);
    // Two groups in one answer: the stopped scan's closing reports up to {9, 0}, then those of the
    // tune to 95.00.
    EXPECT_EQ(
        TuneTo(0, 95000000),
        (Reports{{131, 87}, {132, 60}, {56, 50}, {19, 1}, {9, 0}, {131, 95}, {132, 0}, {56, 0}, {19, 0}}));
    EXPECT_FALSE(tuner.Scanning());
}

TEST_F(TunerTest, RegionsChangeThePlanAndFourteenAndFifteenKeepIt) {
    Air("fm 66320 61 regions=2\n");
    TuneTo(0, 95300000);
    // The region is reported first, then the retune it forces: 95.30 lies above region 2's FM
    // band, so the nearer end, 74.00, is taken.
    EXPECT_EQ(Cmd(31, 2), (Reports{{16, 2}, {131, 74}, {132, 0}, {56, 0}, {19, 0}}));
    TuneTo(0, 66320000);
    EXPECT_EQ(items[56], 61);
    EXPECT_EQ(Cmd(31, 14).front(), (McuTuner::Report{16, 14}));
    EXPECT_EQ(Tuned(), 66320000u) << "region 14 keeps region 2's plan";
    EXPECT_EQ(items[56], 0) << "but the station is heard in region 2 only";
    // Regions end at 15; a higher number is ignored without a report and leaves item 16 as it was.
    EXPECT_TRUE(Cmd(31, 16).empty());
    EXPECT_EQ(items[16], 14);
    Cmd(31, 0);
    EXPECT_EQ(Tuned(), 87500000u);
}

TEST_F(TunerTest, PauseAndTheUnitsKnob) {
    EXPECT_EQ(Cmd(64, 1), (Reports{{60, 1}}));
    EXPECT_EQ(Cmd(64, 0), (Reports{{60, 0}}));
    Reports reports;
    std::string error;
    // The knob takes plain kHz and picks the band from the number: 999 fits only region 0's AM
    // plan, so the band changes too.
    EXPECT_TRUE(tuner.Knob(999, now, &reports, &error));
    EXPECT_EQ(reports.front(), (McuTuner::Report{129, 1}));
    EXPECT_EQ(Tuned(), 999000u);
    reports.clear();
    // 70000 kHz would be valid in region 2, but the current region decides. A refused turn leaves
    // reports, tuning and log alone, so the last log line below is still the accepted one,
    // starting with the clock's 1000.
    EXPECT_FALSE(tuner.Knob(70000, now, &reports, &error)) << "65-74 MHz is not region 0's";
    EXPECT_EQ(error, "70000 kHz lies outside region 0's plan");
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(Tuned(), 999000u);
    ASSERT_FALSE(tuner.Log().empty());
    EXPECT_EQ(tuner.Log().back(), "1000 knob am 999 nothing");
}

TEST(TunerAir, StationsAreReadAsWrittenAndBadOnesRefused) {
    AirStation s;
    std::string error;
    ASSERT_TRUE(TunerAir::ParseStation({"fm", "95300", "62", "mono", "regions=0,1"}, &s, &error));
    EXPECT_EQ(s.Describe(), "fm 95300 62 mono regions=0,1");
    // Each row breaks one rule. The first two fail against the plans of all regions together: the
    // lowest FM start is 65000 kHz and the highest AM end 1710 kHz.
    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{"fm", "50000", "10"}, "50000 kHz lies outside every fm plan"},
        {{"am", "95300", "10"}, "95300 kHz lies outside every am plan"},
        {{"fm", "95300", "101"}, "a level is 0..100: 101"},
        {{"fm", "95300", "-1"}, "a level is 0..100: -1"},
        {{"fm", "95300", "10", "regions=16"}, "not stereo, mono or regions=0,1...: regions=16"},
        {{"sw", "6000", "10"}, "a station is: fm|am KHZ LEVEL [stereo|mono] [regions=0,1...]"},
    };
    for (const auto& [words, reason] : bad) {
        EXPECT_FALSE(TunerAir::ParseStation(words, &s, &error));
        EXPECT_EQ(error, reason);
    }
    TunerAir air;
    ASSERT_TRUE(air.Load("# none\nam 999 71\nfm 95300 62\n\nfm 88100 70 # first\n", &error));
    ASSERT_EQ(air.Stations().size(), 3u);
    // The list follows neither the text, where 88.1 stands last, nor bare frequency, by which AM
    // 999 would lead.
    EXPECT_EQ(air.Stations()[0].hz, 88100000u);
    // The first line is good, so a loader that stored stations while reading would leave one here
    // instead of the earlier three.
    EXPECT_FALSE(air.Load("fm 88100 70\nfm 1 1\n", &error));
    EXPECT_EQ(error, "line 2: 1 kHz lies outside every fm plan");
    EXPECT_EQ(air.Stations().size(), 3u) << "all or nothing";
    // The default air: some eight FM and four AM stations in region 0.
    ASSERT_TRUE(air.Load(TunerAir::DefaultText(), &error)) << error;
    int fm = 0, am = 0;
    // The regions field is a bit mask; bit 0 stands for region 0.
    for (const AirStation& station : air.Stations())
        if (station.regions & 1)
            ++(station.band ? am : fm);
    EXPECT_EQ(fm, 8);
    EXPECT_EQ(am, 4);
}

TEST(McuProtocolTuner, CommandsAreAnsweredWithItemFramesUnlessSilent) {
    McuProtocol mcu;
    // After the two leading bytes come command, value and a check byte that is here their sum: 58
    // + 1 = 59.
    std::vector<uint8_t> band = {0xF8, 0x50, 58, 1, 59};
    auto answer = mcu.OnBytes(band.data(), band.size());
    auto expect = McuWire::Item(129, 1);
    // Must be an ASSERT: the next line takes expect.size() bytes from the answer and would run
    // past the end of a shorter one.
    ASSERT_GE(answer.size(), expect.size());
    EXPECT_EQ(std::vector<uint8_t>(answer.begin(), answer.begin() + expect.size()), expect);
    mcu.SetAnswering(false);
    std::vector<uint8_t> fm = {0xF8, 0x50, 58, 0, 58};
    EXPECT_TRUE(mcu.OnBytes(fm.data(), fm.size()).empty());
    EXPECT_EQ(mcu.Get(129), 1) << "a silent MCU does nothing with it";
    // The silent command is still recorded, so the count is two although only the first took
    // effect.
    EXPECT_EQ(mcu.Frames().size(), 2u);
}
