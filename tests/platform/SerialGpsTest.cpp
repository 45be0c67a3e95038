// A GPS receiver on a pty behind "COM5:" opened for device queries only, as the GPS port opens it.
#include <cstring>

#include "NmeaReader.h"
#include "NmeaTestLines.h"
#include "SerialPtyFixture.h"
#include "velmora/Clock.h"

namespace {

constexpr DWORD kGetPosition = 0x1B2034, kGetUtc = 0x1B204C, kGetSpeed = 0x1B2050;

} // namespace

// Adds the query-only open and short forms for the device controls to the pty fixture.
// OpenForQueries must run before the other two, which use the m_port it sets.
class SerialGps : public SerialPtyTest {
protected:
    void OpenForQueries() {
        // The access value 0 matters: a port opened by OpenPort refuses the same controls.
        m_port = CreateFile(u"COM5:", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(m_port, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    }
    bool Query(DWORD code, void* out, DWORD size) {
        DWORD returned = 0;
        // A record of another size than asked for counts as a failure, even when the call itself
        // succeeds.
        return DeviceIoControl(m_port, code, nullptr, 0, out, size, &returned, nullptr) && returned == size;
    }
    // The reader takes the lines in the background: wait until the speed answers.
    bool WaitForSpeed(double* speed) {
        // Asks about every millisecond and gives false after kGiveUp, so silence fails the test
        // instead of hanging it.
        for (auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
             std::chrono::steady_clock::now() < giveUp;) {
            if (Query(kGetSpeed, speed, sizeof *speed))
                return true;
            usleep(1000);
        }
        return false;
    }
};

TEST_F(SerialGps, AnswersTheThreeControlsFromTheLines) {
    OpenForQueries();
    double speed = 0;
    EXPECT_FALSE(Query(kGetSpeed, &speed, sizeof speed)) << "nothing came yet";
    SendFromMaster(NmeaLine("GPRMC,081500.50,A,5230.000,N,01322.500,E,027.0,0.0,271226,,,A") +
                   NmeaLine("GPGGA,081500.50,5230.000,N,01322.500,E,1,08,0.9,100.0,M,47.0,M,,"));
    ASSERT_TRUE(WaitForSpeed(&speed));
    // The speed field 027.0 comes back halved: 27.0 * 0.5 = 13.5.
    EXPECT_DOUBLE_EQ(speed, 13.5);
    BYTE position[28] = {};
    ASSERT_TRUE(Query(kGetPosition, position, sizeof position));
    EXPECT_EQ(position[24], 1) << "the fix flag";
    velmora::GpsTimeRecord time;
    ASSERT_TRUE(Query(kGetUtc, &time, sizeof time));
    // The date field 271226 reads as day 27, month 12, year 26, which becomes 2026. The time
    // 081500.50 gives hour 8 and 0.5 seconds.
    EXPECT_EQ(time.year, 2026);
    EXPECT_EQ(time.month, 12);
    EXPECT_EQ(time.hour, 8);
    EXPECT_DOUBLE_EQ(time.seconds, 0.5);
    EXPECT_FALSE(Query(kGetPosition, position, 20)) << "too small a record";
}

TEST_F(SerialGps, AReadWriteOpenAnswersNoGpsControl) {
    OpenPort();
    double speed = 0;
    DWORD returned = 0;
    EXPECT_FALSE(DeviceIoControl(m_port, kGetSpeed, nullptr, 0, &speed, sizeof speed, &returned, nullptr));
}

TEST_F(SerialGps, ClosingEndsTheReader) {
    OpenForQueries();
    ASSERT_TRUE(CloseHandle(m_port));
    m_port = INVALID_HANDLE_VALUE;
    OpenForQueries(); // the port is free again
}
