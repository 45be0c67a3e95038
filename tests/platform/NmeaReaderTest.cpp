/*
 * Feeds NMEA text to an NmeaReader and checks the position, time and speed it reports and how many
 * lines it accepted. The bytes go in with their arrival time in milliseconds and each query brings
 * its own current time, so ageing is tested with plain numbers and no clock. Position draws on
 * both RMC and GGA sentences, while time and speed come from RMC alone. NmeaLine supplies a
 * correct checksum, so a sentence built with it is refused for its content and not for its sum.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "NmeaReader.h"
#include "NmeaTestLines.h"

using velmora::GpsPositionRecord;
using velmora::GpsTimeRecord;
using velmora::NmeaReader;

namespace {

// The two sentences carry different talkers, GP and GN. Only this one has the date, the speed and
// a fraction of a second.
const std::string kRmc = NmeaLine("GPRMC,123519.25,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
const std::string kGga = NmeaLine("GNGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");

void Feed(NmeaReader& reader, const std::string& bytes, uint64_t nowMs = 1000) {
    reader.Feed(bytes.data(), bytes.size(), nowMs);
}

} // namespace

TEST(NmeaReader, AFixFromRmcAndGgaOfAnyTalker) {
    NmeaReader reader;
    Feed(reader, kRmc + kGga);
    GpsPositionRecord position;
    ASSERT_TRUE(reader.Position(1000, &position));
    EXPECT_EQ(position.fixValid, 1);
    // Degrees and minutes are run together in the field: 4807.038 is 48 + 7.038 / 60 = 48.1173.
    EXPECT_NEAR(position.latitude, 48.1173, 1e-4);
    EXPECT_NEAR(position.longitude, 11.516667, 1e-5);
    EXPECT_EQ(position.satellites, 8);
    GpsTimeRecord time;
    ASSERT_TRUE(reader.Utc(1000, &time));
    EXPECT_EQ(time.year, 1994);
    EXPECT_EQ(time.month, 3);
    EXPECT_EQ(time.day, 23);
    EXPECT_EQ(time.hour, 12);
    EXPECT_EQ(time.minute, 35);
    EXPECT_DOUBLE_EQ(time.seconds, 19.25);
    EXPECT_EQ(time.valid, 1);
    double speed = 0;
    ASSERT_TRUE(reader.GroundSpeed(1000, &speed));
    EXPECT_DOUBLE_EQ(speed, 11.2) << "knots × 0.5";
}

// A fix needs an RMC marked A together with a GGA of non-zero quality, both recent. One of them
// alone still gives a position record, but without the fix flag.
TEST(NmeaReader, WhatMakesAFixOrFailsAControl) {
    struct Case {
        const char* what;
        std::string bytes;
        // position, utc and speed are what the queries return; fix and utcValid are the flags
        // inside the records.
        bool position, fix, utc, utcValid, speed;
    } cases[] = {
        {"RMC and GGA", kRmc + kGga, true, true, true, true, true},
        {"RMC alone", kRmc, true, false, true, true, true},
        {"GGA alone", kGga, true, false, false, false, false},
        {"GGA quality 0", kRmc + NmeaLine("GPGGA,123519,4807.038,N,01131.000,E,0,00,,,M,,M,,"), true, false,
         true, true, true},
        {"RMC void", NmeaLine("GPRMC,123519,V,,,,,,,230394,,") + kGga, true, false, true, false, false},
        {"empty speed", NmeaLine("GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,,"), true, false, true, true,
         false},
        {"nothing", "", false, false, false, false, false},
        {"other sentences only", NmeaLine("GPGSV,1,1,00"), false, false, false, false, false},
    };
    for (const Case& c : cases) {
        NmeaReader reader;
        Feed(reader, c.bytes);
        // Zeroed, so the flags compare as 0 even if a refused query writes nothing.
        GpsPositionRecord position = {};
        GpsTimeRecord time = {};
        double speed = 0;
        // The bytes arrived at 1000, so at 1500 they are still recent.
        EXPECT_EQ(reader.Position(1500, &position), c.position) << c.what;
        EXPECT_EQ(position.fixValid != 0, c.fix) << c.what;
        EXPECT_EQ(reader.Utc(1500, &time), c.utc) << c.what;
        EXPECT_EQ(time.valid != 0, c.utcValid) << c.what;
        EXPECT_EQ(reader.GroundSpeed(1500, &speed), c.speed) << c.what;
    }
}

TEST(NmeaReader, OnlyTheLastThreeSecondsCount) {
    NmeaReader reader;
    Feed(reader, kRmc + kGga, 1000);
    GpsPositionRecord position;
    double speed;
    // An age of exactly 3000 ms still counts; 3001 does not.
    EXPECT_TRUE(reader.Position(4000, &position));
    EXPECT_FALSE(reader.Position(4001, &position));
    EXPECT_FALSE(reader.GroundSpeed(4001, &speed));
    // Only the RMC is renewed. The GGA is now 4000 ms old, so there is a position but no fix.
    Feed(reader, kRmc, 5000);
    EXPECT_TRUE(reader.Position(5000, &position));
    EXPECT_EQ(position.fixValid, 0) << "the GGA is stale";
}

TEST(NmeaReader, SplitCorruptAndOversizedLines) {
    std::string rmc = kRmc;
    std::string corrupt = kRmc;
    // Always changes the character: here the 8 of 4807.038 becomes 1, and the checksum at the end
    // no longer matches.
    corrupt[20] = corrupt[20] == '1' ? '2' : '1';
    // good is the number of lines the reader must accept. Where a broken line precedes a whole
    // one, a count of 1 shows that the reader recovers at the next sentence.
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        uint64_t good;
    } cases[] = {
        {"byte by byte", {}, 1},
        {"split anywhere", {rmc.substr(0, 7), rmc.substr(7, 30), rmc.substr(37)}, 1},
        {"bad checksum", {corrupt}, 0},
        {"no checksum", {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W\r\n"}, 0},
        {"cut by a new sentence", {rmc.substr(0, 40), rmc}, 1},
        {"oversized", {"$GPRMC," + std::string(200, '1') + "\r\n", rmc}, 1},
        {"noise before", {"\x01\xff garbage \n", rmc}, 1},
        {"short address", {NmeaLine("RMC,123519,A,,,,,,,230394,,")}, 0},
        {"bad date", {NmeaLine("GPRMC,123519,A,,,,,,,2303,,")}, 0},
        {"bad speed", {NmeaLine("GPRMC,123519,A,,,,,-5,,230394,,")}, 0},
    };
    for (Case& c : cases) {
        NmeaReader reader;
        // No pieces stands for the byte-by-byte case, where each character is a separate call.
        if (c.pieces.empty())
            for (char ch : rmc)
                reader.Feed(&ch, 1, 1000);
        for (const std::string& piece : c.pieces)
            Feed(reader, piece);
        EXPECT_EQ(reader.GoodLines(), c.good) << c.what;
    }
}

// Each numeric field is read within its bounds: a count that would overflow refuses its sentence, a
// coordinate beyond the poles or the date line is no position.
TEST(NmeaReader, NumericFieldsAreBounded) {
    // Builds a GGA of quality 1 in which only the position and the satellite count vary.
    auto gga = [](const std::string& position, const std::string& satellites) {
        return NmeaLine("GPGGA,081501," + position + ",1," + satellites + ",0.9,545.4,M,46.9,M,,");
    };
    const std::string here = "4807.038,N,01131.000,E";
    struct Case {
        const char* what;
        std::string line;
        // taken is about the sentence as a whole. A satellite count of more than three digits
        // refuses it, while a coordinate out of range leaves it accepted with a latitude of 0. The
        // limit itself is allowed: 9000.000,S is -90, but 9000.001 is already too far.
        bool taken;
        int satellites;
        double latitude;
    } cases[] = {
        {"eleven-digit satellite count", gga(here, "11111111111"), false, 0, 0},
        {"four-digit satellite count", gga(here, "1000"), false, 0, 0},
        {"three-digit satellite count", gga(here, "123"), true, 123, 48.1173},
        {"latitude beyond the pole", gga("9000.001,N,01131.000,E", "08"), true, 8, 0},
        {"the pole itself", gga("9000.000,S,01131.000,E", "08"), true, 8, -90},
        {"longitude beyond the date line", gga("4807.038,N,18000.001,W", "08"), true, 8, 0},
        {"a latitude of forty digits", gga(std::string(40, '9') + ",N,01131.000,E", "08"), true, 8, 0},
    };
    for (const Case& c : cases) {
        NmeaReader reader;
        Feed(reader, c.line);
        EXPECT_EQ(reader.GoodLines(), c.taken ? 1u : 0u) << c.what;
        GpsPositionRecord position = {};
        EXPECT_EQ(reader.Position(1000, &position), c.taken) << c.what;
        EXPECT_EQ(position.satellites, c.satellites) << c.what;
        EXPECT_NEAR(position.latitude, c.latitude, 1e-4) << c.what;
    }
}

TEST(NmeaReader, TheTimeIsPassedOnAsSent) {
    NmeaReader reader;
    // The digits are only split in pairs, not checked for range: 256199.5 becomes 25:61:99.5, and
    // 331399 becomes day 33, month 13, year 99.
    Feed(reader, NmeaLine("GPRMC,256199.5,A,,,,,1.0,,331399,,"));
    GpsTimeRecord time;
    ASSERT_TRUE(reader.Utc(1000, &time)) << "the shell judges the range";
    EXPECT_EQ(time.hour, 25);
    EXPECT_EQ(time.minute, 61);
    EXPECT_DOUBLE_EQ(time.seconds, 99.5);
    EXPECT_EQ(time.month, 13);
    // The two digits 80 to 99 belong to the 1900s and 00 to 79 to the 2000s, so 99 gives 1999.
    EXPECT_EQ(time.year, 1999) << "two-digit years from 1980 to 2079";
}
