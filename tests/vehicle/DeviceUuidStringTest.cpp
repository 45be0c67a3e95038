/*
 * Checks the text made from a 16-byte id, first with the fixed bytes 1 to 16, then with the id the
 * kernel call returns. The second test formats that id itself and expects the shared string to
 * match.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "vehicle/DeviceUuidString.h"

// Each four bytes form a little-endian word: 01 02 03 04 is 0x04030201, printed as 0403-0201.
TEST(DeviceUuidString, WordsArePrintedHighHalfFirst) {
    BYTE id[16];
    for (int i = 0; i < 16; ++i)
        id[i] = static_cast<BYTE>(i + 1);
    char text[40];
    FormatDeviceUuid(id, text, sizeof(text));
    EXPECT_STREQ(text, "0403-0201-0807-0605-0C0B-0A09-100F-0E0D");
}

TEST(DeviceUuidString, IsBuiltOnceFromTheUnitIdentity) {
    const char* first = GetDeviceUuidString();
    ASSERT_NE(first, nullptr);
    std::string text = first;
    BYTE id[16];
    DWORD returned = 0;
    if (!KernelIoControl(0x01012158, nullptr, 0, id, sizeof(id), &returned)) {
        // A host without an identity: the string stays empty.
        EXPECT_EQ(text, "");
        return;
    }
    char expected[40];
    FormatDeviceUuid(id, expected, sizeof(expected));
    EXPECT_EQ(text, expected);
    ASSERT_EQ(text.size(), 39u);
    for (size_t i = 0; i < text.size(); ++i) {
        if (i % 5 == 4)
            EXPECT_EQ(text[i], '-');
        else
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(text[i])) && !std::islower(text[i]));
    }
    EXPECT_EQ(GetDeviceUuidString(), first);
}
