// The reflected CRC-32.
#include <gtest/gtest.h>

#include <string>

#include "base/Crc32.h"

TEST(Crc32, KnownValuesAndChaining) {
    const struct {
        std::string data;
        DWORD crc;
    } cases[] = {{"", 0}, {"abc", 0x352441C2}, {"123456789", 0xCBF43926}, {std::string(1, '\0'), 0xD202EF8D}};
    for (const auto& c : cases)
        EXPECT_EQ(CalcCRC32(0, c.data.data(), c.data.size()), c.crc) << c.data;
    // Passing the first result as the starting value continues the checksum, so data read in
    // pieces gives the same CRC as "123456789" in one call.
    DWORD chained = CalcCRC32(CalcCRC32(0, "1234", 4), "56789", 5);
    EXPECT_EQ(chained, 0xCBF43926u);
}
