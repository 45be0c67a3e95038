// The simulated receiver's sentences, read back by the GPS port's own NMEA reader.
#include <gtest/gtest.h>

#include "NmeaReader.h"
#include "sim/frame/CommandTable.h"
#include "sim/frame/PollLoop.h"
#include "sim/gps/GpsReceiver.h"

using velmora::GpsPositionRecord;
using velmora::GpsTimeRecord;
using velmora::NmeaReader;
using velmora::sim::CommandTable;
using velmora::sim::GpsReceiver;

namespace {

// What the reader made of one batch of sentences; the flags tell which of the values below them
// may be used.
struct Read {
    bool position, fix, utc, speed;
    GpsPositionRecord where;
    GpsTimeRecord when;
    double knotsHalf;
};

// A new reader each time, so nothing carries over from an earlier batch. Feeding and asking use
// the same clock value, 1000, so no time passes between them.
Read ReadBack(const std::string& sentences) {
    NmeaReader reader;
    reader.Feed(sentences.data(), sentences.size(), 1000);
    Read r = {};
    r.position = reader.Position(1000, &r.where);
    // The position is tested first, so fixValid counts only when the reader has filled the record
    // in.
    r.fix = r.position && r.where.fixValid;
    r.utc = reader.Utc(1000, &r.when) && r.when.valid;
    r.speed = reader.GroundSpeed(1000, &r.knotsHalf);
    return r;
}

} // namespace

TEST(GpsReceiver, SendsWhatItIsTold) {
    velmora::sim::PollLoop loop;
    GpsReceiver gps(loop);
    CommandTable table;
    gps.Register(table);
    Read none = ReadBack(gps.Second());
    // Sentences come even without a fix: there is a position record, but it is marked as not
    // valid.
    EXPECT_TRUE(none.position);
    EXPECT_FALSE(none.fix) << "no fix until told";
    EXPECT_FALSE(none.speed);

    EXPECT_TRUE(table.Run("gps fix -33.8688 151.2093 100").error.empty());
    Read fix = ReadBack(gps.Second());
    EXPECT_TRUE(fix.fix);
    // NMEA sends degrees and minutes, here 33 and 52.128 south, so the value is compared within a
    // tolerance.
    EXPECT_NEAR(fix.where.latitude, -33.8688, 1e-4);
    EXPECT_NEAR(fix.where.longitude, 151.2093, 1e-4);
    ASSERT_TRUE(fix.speed);
    // At 1.852 km/h to the knot the reader's value is half the knots: 100 km/h gives about 27.
    EXPECT_NEAR(fix.knotsHalf * 3.704, 100.0, 0.2) << "the shell's × 3.704 gives km/h";
    EXPECT_TRUE(fix.utc);

    EXPECT_TRUE(table.Run("gps time 2030-02-03T04:05:06.700Z").error.empty());
    Read when = ReadBack(gps.Second());
    EXPECT_EQ(when.when.year, 2030);
    EXPECT_EQ(when.when.month, 2);
    EXPECT_EQ(when.when.day, 3);
    EXPECT_EQ(when.when.hour, 4);
    EXPECT_EQ(when.when.minute, 5);

    EXPECT_TRUE(table.Run("gps time 2030-13-40T25:61:00Z").error.empty());
    Read impossible = ReadBack(gps.Second());
    EXPECT_EQ(impossible.when.month, 13) << "sent as given";
    EXPECT_EQ(impossible.when.hour, 25);

    EXPECT_TRUE(table.Run("gps nofix").error.empty());
    EXPECT_FALSE(ReadBack(gps.Second()).fix);
    // Refused are a latitude above 90, a missing longitude, words for numbers, a negative speed, a
    // cut-off time and an unknown command.
    for (const char* bad :
         {"gps fix 91 0", "gps fix 1", "gps fix a b", "gps fix 1 2 -3", "gps time 2030-02", "gps send"})
        EXPECT_FALSE(table.Run(bad).error.empty()) << bad;
}
