/*
 * Checks that the 16-bit and 32-bit readers honour the byte order passed in, and move the caller's
 * cursor only when asked to.
 */
#include <gtest/gtest.h>

#include "base/ByteOrder.h"

TEST(ByteOrder, ReadsInTheNamedOrder) {
    const BYTE data[] = {0x12, 0x34, 0x56, 0x78};
    // Unknown orders differ by width: order 0 still reads 16 bits as little-endian but gives 0 for
    // 32 bits.
    struct Case {
        int order;
        unsigned short want16;
        unsigned int want32;
    } cases[] = {
        {kByteOrderIntel, 0x3412, 0x78563412u},
        {kByteOrderMotorola, 0x1234, 0x12345678u},
        {0, 0x3412, 0},
        {0x4D49, 0, 0},
    };
    for (const Case& c : cases) {
        const BYTE* cursor = data;
        EXPECT_EQ(ReadUInt16ByOrder(&cursor, c.order, FALSE), c.want16) << c.order;
        EXPECT_EQ(cursor, data);
        EXPECT_EQ(ReadUInt32ByOrder(&cursor, c.order, FALSE), c.want32) << c.order;
        EXPECT_EQ(cursor, data);
    }
}

TEST(ByteOrder, AdvanceMovesTheCursorWhateverTheOrder) {
    const BYTE data[8] = {1, 0, 0, 0, 0, 2, 0, 0};
    const BYTE* cursor = data;
    EXPECT_EQ(ReadUInt16ByOrder(&cursor, kByteOrderIntel, TRUE), 1);
    EXPECT_EQ(cursor, data + 2);
    // An unknown order yields 0 yet still consumes its four bytes, so the following fields stay
    // aligned.
    EXPECT_EQ(ReadUInt32ByOrder(&cursor, 0, TRUE), 0u);
    EXPECT_EQ(cursor, data + 6);
    EXPECT_EQ(ReadUInt16ByOrder(&cursor, 7, TRUE), 0);
    EXPECT_EQ(cursor, data + 8);
    EXPECT_EQ(ReadUInt16ByOrder(nullptr, kByteOrderIntel, TRUE), 0);
}
