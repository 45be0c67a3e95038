/*
 * Checks the codecs that stand for the phone-link clients' side of three protocols, without any
 * process or device. Words typed by a tester become binary records, JSON messages or window
 * notices, and what arrives is turned back into one line of text for a log. Each test pairs
 * accepted input with near misses, since a codec must refuse or name a malformed message rather
 * than guess at it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/phonelink/EasyConnectedClientCodec.h"
#include "sim/phonelink/VantrellClientCodec.h"
#include "sim/phonelink/WebLinkClientCodec.h"

using namespace velmora::sim;

// The accepted rows go from words to a record and back to text, so hex comes back as decimal (0x10
// as 16) and missing values as 0. Refusals sit just past a limit: 4294967295 fits 32 bits,
// 4294967296 does not.
TEST(PhoneLinkClientCodec, RequestsFromWordsAndRecordsAsText) {
    struct Case {
        std::vector<std::string> words;
        const char* text; // null: refused
    } cases[] = {
        {{"1", "7"}, "type 1 value 7 values 0 0 0 0 bytes 0 0"},
        {{"0", "0x10", "1", "2", "3", "4"}, "type 0 value 16 values 1 2 3 4 bytes 0 0"},
        {{"2", "4294967295", "1", "2", "3", "4", "255", "0x7f"},
         "type 2 value 4294967295 values 1 2 3 4 bytes 255 127"},
        {{"1", "7", "1", "2", "3", "4", "256", "0"}, nullptr}, // a byte over 255
        {{"1", "4294967296"}, nullptr},
        {{"1", "-1"}, nullptr},
        {{"1", "7", "1"}, nullptr}, // neither two, six nor eight words
        {{"1", "7x"}, nullptr},
    };
    for (const Case& c : cases) {
        VantrellClientCodec::Record record;
        std::string error;
        bool made = VantrellClientCodec::Request(c.words, &record, &error);
        EXPECT_EQ(made, c.text != nullptr) << c.words[1];
        if (made) {
            EXPECT_EQ(VantrellClientCodec::Text(record.data(), record.size()), c.text);
        }
    }
    // Bytes that are not a whole record are described by their size alone.
    uint8_t shorter[31] = {};
    EXPECT_EQ(VantrellClientCodec::Text(shorter, sizeof shorter), "size 31");
    EXPECT_EQ(VantrellClientCodec::Text(nullptr, 0), "size 0");
}

TEST(PhoneLinkClientCodec, TheShellsMessagesAndTheClientsReports) {
    auto text = [](const std::string& bytes) {
        return WebLinkClientCodec::Text(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    };
    // Built by count, because a "\0" literal appended as a C string would add nothing.
    const std::string nul(1, '\0');
    EXPECT_EQ(text("{\"cmd\":\"WindowControl\",\"param\":{\"show\":true}}" + nul), "WindowControl show true");
    EXPECT_EQ(text("{\"cmd\":\"ButtonKey\",\"param\":{\"button\":\"home\"}}" + nul), "ButtonKey button home");
    // Without its NUL, with bytes after it, or in another form it is another message.
    EXPECT_EQ(text("{\"cmd\":\"ButtonKey\",\"param\":{\"button\":\"home\"}}"),
              "other {\"cmd\":\"ButtonKey\",\"param\":{\"button\":\"home\"}} without NUL");
    // The text stops at the first NUL, so the x is not shown, yet its presence alone makes the
    // message an other.
    EXPECT_EQ(text("{\"cmd\":\"WindowControl\",\"param\":{\"show\":false}}" + nul + "x"),
              "other {\"cmd\":\"WindowControl\",\"param\":{\"show\":false}}");
    // Backslash and control bytes are written as \xNN, which keeps the record on one line and the
    // escape itself unambiguous.
    EXPECT_EQ(text("a\\b\n" + nul), "other a\\x5Cb\\x0A");

    std::string bytes;
    ASSERT_TRUE(WebLinkClientCodec::Report("window", true, &bytes));
    EXPECT_EQ(bytes, "{\"cmd\":\"WindowStatus\",\"param\":{\"show\":true}}" + nul);
    EXPECT_FALSE(WebLinkClientCodec::Report("show", true, &bytes));
    // The full variant fills the largest message without any NUL, so a reader waiting for the
    // terminator never finds it.
    ASSERT_TRUE(WebLinkClientCodec::Bad("full", &bytes));
    EXPECT_EQ(bytes.size(), WebLinkClientCodec::kMaxMessage);
    EXPECT_EQ(bytes.find('\0'), std::string::npos);
    EXPECT_FALSE(WebLinkClientCodec::Bad("huge", &bytes));
}

TEST(PhoneLinkClientCodec, NoticesAndStartArguments) {
    struct Case {
        std::vector<std::string> words;
        bool made;
        // Message, type and value in that order; not compared in the refused rows.
        EasyConnectedNotice notice;
    } cases[] = {
        {{"plugin"}, true, {0x7001, 1, 0}},
        {{"exit"}, true, {0x7001, 4, 0}},
        {{"min"}, true, {0x7001, 8, 0}},
        {{"focus", "3"}, true, {0x7001, 9, 3}},
        {{"quit"}, true, {0xFF01, 0, 0}},
        {{"type", "7"}, true, {0x7001, 7, 0}},
        {{"type", "2", "5"}, true, {0x7001, 2, 5}},
        {{"focus"}, false, {}},
        {{"plugin", "1"}, false, {}},
        {{"type", "x"}, false, {}},
    };
    for (const Case& c : cases) {
        EasyConnectedNotice notice;
        std::string error;
        ASSERT_EQ(EasyConnectedClientCodec::Notice(c.words, &notice, &error), c.made) << c.words[0];
        if (c.made) {
            EXPECT_EQ(notice.message, c.notice.message) << c.words[0];
            EXPECT_EQ(notice.type, c.notice.type) << c.words[0];
            EXPECT_EQ(notice.value, c.notice.value) << c.words[0];
        }
    }
    EXPECT_EQ(EasyConnectedClientCodec::Language({"-lan", "1033", "-h"}), 1033u);
    EXPECT_TRUE(EasyConnectedClientCodec::Hidden({"-lan", "1033", "-h"}));
    // A -lan with no number after it yields 0 instead of reading past the arguments.
    EXPECT_EQ(EasyConnectedClientCodec::Language({"-lan"}), 0u);
    EXPECT_FALSE(EasyConnectedClientCodec::Hidden({"-lan", "2052"}));
}
