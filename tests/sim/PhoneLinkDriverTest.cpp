/*
 * Drives the simulated phone-link driver through its control codes, as a client would, and checks
 * answers and log together. One kind keeps the values of a written record and hands them back on a
 * read; the other reports a status stored under the configured root directory. Wrong sizes and
 * unknown codes must fail and still leave a log line.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/drivers/PhoneLinkDriver.h"
#include "velmora/PlatformConfig.h"

using velmora::sim::PhoneLinkDriver;

namespace {

// Type lies at offset 0, value at 8 and four consecutive values from 12 to 27; everything else
// stays zero.
std::vector<uint8_t> Record(uint32_t type, uint32_t value, uint32_t first) {
    std::vector<uint8_t> record(32, 0);
    std::memcpy(&record[0], &type, 4);
    std::memcpy(&record[8], &value, 4);
    for (uint32_t i = 0; i < 4; ++i) {
        uint32_t v = first + i;
        std::memcpy(&record[12 + 4 * i], &v, 4);
    }
    return record;
}

} // namespace

TEST(PhoneLinkDriver, VantrellRequestsKeepAndAnswerTheValuesAndEveryControlIsRecorded) {
    PhoneLinkDriver vtn(PhoneLinkDriver::Kind::Vantrell);
    DWORD context = vtn.Open(0, 0);
    DWORD returned = 0;
    std::vector<uint8_t> write = Record(1, 7, 10);
    ASSERT_TRUE(
        vtn.IoControl(context, PhoneLinkDriver::kVantrellWrite, nullptr, 0, write.data(), 32, &returned));
    // Filled with 0 to 3, so the 10 to 13 found afterwards can only come from the earlier write.
    // The log still shows 0 to 3, the request as it arrived.
    std::vector<uint8_t> read = Record(0, 9, 0);
    ASSERT_TRUE(
        vtn.IoControl(context, PhoneLinkDriver::kVantrellRead, nullptr, 0, read.data(), 32, &returned));
    EXPECT_EQ(returned, 32u);
    EXPECT_EQ(std::vector<uint8_t>(read.begin() + 12, read.begin() + 28),
              std::vector<uint8_t>(write.begin() + 12, write.begin() + 28));
    EXPECT_FALSE(
        vtn.IoControl(context, PhoneLinkDriver::kVantrellRead, nullptr, 0, read.data(), 16, &returned));
    EXPECT_FALSE(vtn.IoControl(context, 0x22000C, nullptr, 0, read.data(), 32, &returned));
    EXPECT_EQ(vtn.Log(),
              (std::vector<std::string>{"open", "0x220004 type 1 value 7 values 10 11 12 13 bytes 0 0",
                                        "0x220008 type 0 value 9 values 0 1 2 3 bytes 0 0",
                                        "0x220008 refused: a record of 16 bytes", "0x22000C refused"}));
}

TEST(PhoneLinkDriver, TheDebugBridgeAnswersTheStatusItWasGiven) {
    // A writable array, since mkdtemp replaces the X's in place.
    char tmpl[] = "/tmp/velmora-phonelink-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    velmora::Config().root = tmpl;
    PhoneLinkDriver adb(PhoneLinkDriver::Kind::Adb);
    // Starts at 7 so that the 0 below is seen to be written by the driver.
    DWORD status = 7, returned = 0;
    ASSERT_TRUE(adb.IoControl(1, PhoneLinkDriver::kAdbStatus, nullptr, 0, &status, 4, &returned));
    EXPECT_EQ(status, 0u); // none given: no phone in debug mode
    std::string error;
    ASSERT_TRUE(PhoneLinkDriver::SetAdbStatus(tmpl, 1, &error)) << error;
    ASSERT_TRUE(adb.IoControl(1, PhoneLinkDriver::kAdbStatus, nullptr, 0, &status, 4, &returned));
    EXPECT_EQ(status, 1u);
    EXPECT_EQ(returned, 4u);
    uint16_t small = 0;
    EXPECT_FALSE(adb.IoControl(1, PhoneLinkDriver::kAdbStatus, nullptr, 0, &small, 2, &returned));
    EXPECT_EQ(adb.Log().back(), "0x1 refused: 2 bytes for the status");
    std::filesystem::remove_all(tmpl);
}
