// The unit's Bluetooth addresses the CarPlay adapter tells the phone: the byte texts it accepts and the
// list it keeps.
#include <gtest/gtest.h>

#include <vector>

#include "projection/CarplayAdapter.h"
#include "projection/HexBytes.h"

TEST(ParseHexBytes, SixBytesWithColonsDashesOrNothing) {
    // A separator ends a byte, so single digits such as 1:2 make whole bytes, and a leading space
    // is skipped; without separators two digits make one byte.
    struct Case {
        const char* text;
        int n;
        int result;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"00:1A:7D:DA:71:13", 6, 0, {0x00, 0x1A, 0x7D, 0xDA, 0x71, 0x13}},
        {"00-1a-7d-da-71-13", 6, 0, {0x00, 0x1A, 0x7D, 0xDA, 0x71, 0x13}},
        {"001A7DDA7113", 6, 0, {0x00, 0x1A, 0x7D, 0xDA, 0x71, 0x13}},
        {" 1:2:3:4:5:6", 6, 0, {1, 2, 3, 4, 5, 6}},
        {"00:1A:7D", 6, kHexBytesParseError, {}},
        {"00:1G:7D:DA:71:13", 6, kHexBytesParseError, {}},
        {"", 1, kHexBytesParseError, {}},
    };
    for (const Case& c : cases) {
        BYTE out[6] = {};
        EXPECT_EQ(ParseHexBytes(c.text, -1, c.n, out), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(std::vector<BYTE>(out, out + c.n), c.bytes) << c.text;
        }
    }
    BYTE out[6];
    // A length of 8 instead of -1 cuts the text to 00:1A:7D, three bytes of the six asked for.
    EXPECT_EQ(ParseHexBytes("00:1A:7D:DA:71:13", 8, 6, out), kHexBytesParseError); // the length holds
}

TEST(CarplayAdapter, KeepsTheBluetoothIdsThatParse) {
    CCarplayAdapter* adapter = CCarplayAdapter::GetInstance();
    // The adapter is the one shared instance, so the test counts from what is already there.
    int before = adapter->GetBluetoothIDCount();
    adapter->AddBluetoothIDFromString(u"12:34:56:78:9A:BC");
    adapter->AddBluetoothIDFromString(u"not an address");
    adapter->AddBluetoothIDFromString(nullptr);
    ASSERT_EQ(adapter->GetBluetoothIDCount(), before + 1);
    // Keeps the new entry within the 16 rows of ids.
    ASSERT_LT(before, 15);
    BYTE ids[16][6] = {};
    // With room for one row too few, the needed count comes back and the zeroed row stays
    // untouched.
    EXPECT_EQ(adapter->GetBluetoothIDs(ids, before), before + 1); // too small: only the count
    EXPECT_EQ(ids[before][0], 0);
    ASSERT_EQ(adapter->GetBluetoothIDs(ids, before + 1), before + 1);
    EXPECT_EQ(std::vector<BYTE>(ids[before], ids[before] + 6),
              (std::vector<BYTE>{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}));
}
