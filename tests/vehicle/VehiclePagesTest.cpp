// The Drive page's speed filter and acceleration run on the manual clock, the AC page's temperature
// codes and the radar's geometry.
#include <gtest/gtest.h>

#include "vehicle/PanelVehicleAC.h"
#include "vehicle/PanelVehicleDrive.h"
#include "vehicle/PanelVehicleRadar.h"
#include "velmora/Clock.h"

class VehiclePages : public ::testing::Test {
protected:
    void SetUp() override {
        velmora::Clock::UseManual(10000);
        drive.Initialize(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    }
    // The clock is shared by the whole process, so later tests would stand still without this.
    void TearDown() override { velmora::Clock::UseReal(); }

    CPanelVehicleDrive drive;
};

TEST_F(VehiclePages, SpeedJumpsOfMoreThan50KmhWithinASecondAreDropped) {
    // Speeds are in hundredths of a km/h, so 3000 is 30 km/h and the limit of 50 km/h is a
    // difference of 5000.
    drive.SetSpeed(3000);
    velmora::Clock::Advance(500);
    drive.SetSpeed(7000); // 40 km/h more: taken
    EXPECT_EQ(drive.GetSpeed(), 7000);
    // Whether this value is taken isn't checked, and the next step doesn't depend on it: 3000 is
    // within 50 km/h of both 1000 and 7000.
    drive.SetSpeed(1000);
    velmora::Clock::Advance(999);
    drive.SetSpeed(3000);
    EXPECT_EQ(drive.GetSpeed(), 3000);
    velmora::Clock::Advance(100);
    drive.SetSpeed(9000); // 60 km/h more within a second: dropped
    EXPECT_EQ(drive.GetSpeed(), 3000);
    // 100 + 899 makes 999 ms since 3000 was accepted, and one more millisecond makes the full
    // second. The dropped values in between don't restart that second, or a lasting jump could
    // never get through.
    velmora::Clock::Advance(899);
    drive.SetSpeed(9000); // still within a second of the last accepted value
    EXPECT_EQ(drive.GetSpeed(), 3000);
    velmora::Clock::Advance(1);
    drive.SetSpeed(9000);
    EXPECT_EQ(drive.GetSpeed(), 9000);
    EXPECT_EQ(drive.SpeedGauge().GetValue(), 90);
}

TEST_F(VehiclePages, AccelerationRunIsTimedOnceFromItsFirstPoint) {
    drive.SetSpeed(0);
    EXPECT_FALSE(drive.IsRunActive());
    // Ten passes, from 100 to 9100 in steps of 10 km/h, each followed by 825 ms. The clock then
    // stands 8250 ms after the first point, which is the 8.25S expected at 100 km/h.
    for (int v = 100; v < 10000; v += 1000) {
        drive.SetSpeed(v);
        velmora::Clock::Advance(825);
    }
    drive.SetSpeed(9900);
    EXPECT_EQ(drive.AccelerationText(), u"");
    drive.SetSpeed(10000); // ten steps of 825 ms after the first point
    EXPECT_EQ(drive.AccelerationText(), u"8.25S");
    velmora::Clock::Advance(3000);
    drive.SetSpeed(12000);
    EXPECT_EQ(drive.AccelerationText(), u"8.25S") << "once a run";
    ASSERT_GE(drive.Points().size(), 3u);
    // The first point starts at the left end, x -320, with its height taken from the speed: 0.016
    // * 100 - 83 = -81.4.
    EXPECT_FLOAT_EQ(drive.Points()[0], -320.0f);
    EXPECT_FLOAT_EQ(drive.Points()[1], 0.016f * 100 - 83.0f);
    // A full second has to pass first, or the speed filter would drop the fall from 120 km/h to 0
    // and the run would go on.
    velmora::Clock::Advance(1000);
    drive.SetSpeed(0); // a stop ends the run; the next one starts afresh
    EXPECT_FALSE(drive.IsRunActive());
    drive.SetSpeed(500);
    EXPECT_EQ(drive.AccelerationText(), u"");
    // One point takes three floats, so a size of 3 means that the old run's points are gone and
    // only the new run's first one is there.
    EXPECT_EQ(drive.Points().size(), 3u);
}

TEST_F(VehiclePages, SetTemperatureCodesAreHalfDegreesFrom18To26) {
    CPanelVehicleAC ac;
    ac.Initialize(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(ac.LeftText(), u"25.0");
    struct Case {
        int code;
        const char16_t* text;
    } cases[] = {{1, u"18.0"}, {0, u"18.0"}, {18, u"18.0"}, {17, u"26.0"}, {2, u"18.5"}, {-1, u"18.5"}};
    // The order of the cases matters. Codes 1 to 17 give 18 + (code - 1) / 2 degrees, so 2 is 18.5
    // and 17 is 26.0. Each code outside that range follows a valid one and expects the text that
    // one left: 18.0 for 0 and 18, and 18.5 for -1.
    for (const auto& c : cases) {
        ac.SetLeftTemperature(c.code);
        EXPECT_EQ(ac.LeftText(), c.text) << c.code;
    }
    EXPECT_FALSE(ac.IsOutsideShown());
    // The outside temperature is in tenths of a degree, unlike the half-degree codes above.
    ac.SetOutsideTemperature(-55);
    EXPECT_TRUE(ac.IsOutsideShown());
    EXPECT_EQ(ac.OutsideText(), u"-5.5");
    // With the tint on, a side set warmer than outside glows orange-red, the other cyan.
    ac.SetRightTemperature(1); // 18.0
    // 18.2 lies between the two sides: the left still has 18.5 from the last case and the right
    // has 18.0, so one call shows both colours.
    ac.SetOutsideTemperature(182);
    ac.SetClimateFlags(0x40);
    EXPECT_FLOAT_EQ(ac.AirflowColour(0)[0], 0.996f) << "18.5 set, 18.2 outside";
    EXPECT_FLOAT_EQ(ac.AirflowColour(1)[0], 0.0f);
    ac.SetClimateFlags(0x00);
    EXPECT_FLOAT_EQ(ac.AirflowColour(0)[1], 1.0f) << "white without the flag";
}

TEST_F(VehiclePages, RadarSectorsMoveOutWithTheirLevel) {
    CPanelVehicleRadar radar;
    radar.Initialize(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    radar.SetLevel(1, 2);
    EXPECT_FLOAT_EQ(radar.Radar().SectorRadius(1), 272.0f);
    EXPECT_FLOAT_EQ(radar.Radar().SectorColour(1)[0], 1.0f);
    EXPECT_FLOAT_EQ(radar.Radar().SectorAngle(1), 6.0f);
    EXPECT_FLOAT_EQ(radar.Radar().SectorAngle(6), 6.0f);
    // A negative level is stored as 0, which hides the sector.
    radar.SetLevel(2, -3);
    EXPECT_EQ(radar.Radar().Level(2), 0);
    EXPECT_FALSE(radar.Radar().IsSectorShown(2));
    radar.SetLevel(3, 4);
    // Yellow is red and green both at full, so both channels are checked.
    EXPECT_FLOAT_EQ(radar.Radar().SectorColour(3)[1], 1.0f) << "yellow";
    EXPECT_FLOAT_EQ(radar.Radar().SectorColour(3)[0], 1.0f);
}
