// The two chip commands the bring-up sends and the replies it accepts.
#include <gtest/gtest.h>

#include <vector>

#include "drivers/BccmdMessage.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first on any host: 0x7003 becomes 03 70.
Bytes Words(std::initializer_list<uint16_t> words) {
    Bytes out;
    for (uint16_t w : words) {
        out.push_back(static_cast<uint8_t>(w));
        out.push_back(static_cast<uint8_t>(w >> 8));
    }
    return out;
}

} // namespace

TEST(BccmdMessage, KeyWriteAndWarmResetLayouts) {
    uint16_t value[] = {0x1234, 0xBEEF};
    // The second word is the message's own length in words: eight before the value and two of
    // value make 10.
    EXPECT_EQ(BuildBccmdKeyWrite(5, 0x01F9, value, 2),
              Words({2, 10, 5, 0x7003, 0, 0x01F9, 2, 0x0008, 0x1234, 0xBEEF}));
    EXPECT_EQ(BuildBccmdWarmReset(0), Words({2, 9, 0, 0x4002, 0, 0, 0, 0, 0}));
    // Eight words and 120 of value are 256 bytes; one more value word yields an empty message, not
    // a cut one.
    std::vector<uint16_t> longest(kBccmdMaxValueWords, 1);
    EXPECT_EQ(BuildBccmdKeyWrite(0, 1, longest.data(), longest.size()).size(), 256u);
    longest.push_back(1);
    EXPECT_TRUE(BuildBccmdKeyWrite(0, 1, longest.data(), longest.size()).empty());
}

TEST(BccmdMessage, OnlyAGetRespOfTheSameNumberAnswers) {
    // Word three must equal seq and word five is the status, so the reply of nine bytes is refused
    // for half a status.
    struct Case {
        Bytes reply;
        uint16_t seq;
        bool valid;
        uint16_t status;
    } cases[] = {
        {Words({1, 9, 3, 0x7003, 0}), 3, true, 0},          {Words({1, 9, 3, 0x7003, 4, 0, 0}), 3, true, 4},
        {Words({1, 9, 2, 0x7003, 0}), 3, false, 0},         {Words({2, 9, 3, 0x7003, 0}), 3, false, 0},
        {Bytes{1, 0, 9, 0, 3, 0, 3, 0x70, 0}, 3, false, 0}, {Bytes{}, 0, false, 0},
    };
    for (const Case& c : cases) {
        // No case expects this value, so an accepted reply that leaves the status unwritten fails.
        uint16_t status = 0xFFFF;
        EXPECT_EQ(CheckBccmdReply(c.reply.data(), c.reply.size(), c.seq, &status), c.valid) << c.reply.size();
        if (c.valid) {
            EXPECT_EQ(status, c.status);
        }
    }
}
