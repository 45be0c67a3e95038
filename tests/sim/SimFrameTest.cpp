/*
 * Checks the simulator's small text and record helpers in-process, without a simulator or a
 * socket. They cover the two directions of its command channel: a line is split into words, the
 * table picks a handler by the leading words, and hex words become bytes; received bytes are kept
 * as bursts and turned back into hex text. Only the recorder's tests touch the disk, in a
 * temporary folder of their own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "sim/frame/CommandTable.h"
#include "sim/frame/CommandWords.h"
#include "sim/frame/HexBytes.h"
#include "sim/frame/PortRecorder.h"

using namespace velmora::sim;

// One word may hold several bytes, either case is accepted, and a 0x prefix is skipped. An empty
// list succeeds with no bytes.
TEST(HexBytes, ParsesTheWaysPeopleWriteBytes) {
    struct Case {
        std::vector<std::string> words;
        std::vector<uint8_t> want;
    } cases[] = {
        {{"F8", "50", "01"}, {0xF8, 0x50, 0x01}},
        {{"f85001"}, {0xF8, 0x50, 0x01}},
        {{"0xF8", "0X0a"}, {0xF8, 0x0A}},
        {{"00", "ff"}, {0x00, 0xFF}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> got;
        std::string error;
        EXPECT_TRUE(HexBytes::Parse(c.words, &got, &error)) << error;
        EXPECT_EQ(got, c.want);
    }
}

// Every word must hold whole bytes by itself: in F8 5 the lone 5 is refused, and a bare 0x has no
// digits at all.
TEST(HexBytes, RefusesWhatIsNotWholeBytes) {
    for (std::vector<std::string> words :
         {std::vector<std::string>{"F"}, {"F8", "5"}, {"zz"}, {"0x"}, {"F8G0"}, {"-1"}, {"0x1"}}) {
        std::vector<uint8_t> got;
        std::string error;
        EXPECT_FALSE(HexBytes::Parse(words, &got, &error)) << words[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(HexBytes, FormatsUpperCasePairs) {
    const uint8_t bytes[] = {0xF8, 0x05, 0xA0};
    EXPECT_EQ(HexBytes::Format(bytes, 3), "F8 05 A0");
    EXPECT_EQ(HexBytes::Format(bytes, 0), "");
    // The third argument replaces the space between pairs.
    EXPECT_EQ(HexBytes::Format(bytes, 3, ""), "F805A0");
}

// Quotes and backslashes are special only in a word that begins with a quote, so a"b and a path
// with backslashes stay as typed. A pair of quotes gives an empty word, which plain text could not
// express.
TEST(CommandWords, QuotedWordsCarryAnyTextAndPlainWordsStandAsTheyAre) {
    struct Case {
        std::string line;
        std::vector<std::string> words;
    } cases[] = {
        {"phone ring  AB 5551234\t", {"phone", "ring", "AB", "5551234"}},
        {"phone ring AB \"+49 151 01018\"", {"phone", "ring", "AB", "+49 151 01018"}},
        {"track \"Blue Road\" \"\" \"\" 200000", {"track", "Blue Road", "", "", "200000"}},
        {"\"\"", {""}},
        {"\"a\\\"b\\\\c\\n\\r\\t\"", {"a\"b\\c\n\r\t"}},
        {"\\ResidentFlash\\x a\"b", {"\\ResidentFlash\\x", "a\"b"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words;
        std::string error;
        EXPECT_TRUE(CommandWords::Split(c.line, &words, &error)) << c.line << ": " << error;
        EXPECT_EQ(words, c.words) << c.line;
        // Joined again, the words come back as they were.
        std::vector<std::string> again;
        EXPECT_TRUE(CommandWords::Split(CommandWords::Join(words), &again, &error)) << c.line;
        EXPECT_EQ(again, c.words) << CommandWords::Join(words);
    }
    // Join quotes only the words that need it, here the one with a space and the empty one.
    EXPECT_EQ(CommandWords::Join({"ring", "+49 151", "", "5551234"}), "ring \"+49 151\" \"\" 5551234");
    // The four faults are a quote left open, text right after a closing quote, an unknown escape,
    // and a backslash with nothing after it.
    for (const char* broken : {"a \"open", "\"x\"y", "\"bad \\q\"", "\"ends in \\"}) {
        std::vector<std::string> words;
        std::string error;
        EXPECT_FALSE(CommandWords::Split(broken, &words, &error)) << broken;
        EXPECT_FALSE(error.empty());
    }
}

TEST(CommandTable, LongestLeadingWordsWin) {
    CommandTable table;
    std::vector<std::string> seen;
    // Makes a handler that notes its name and arguments with bars between them, so seen shows both
    // who was called and with what.
    auto record = [&seen](const char* name) {
        return [&seen, name](const std::vector<std::string>& args) {
            std::string s = name;
            for (const auto& a : args)
                s += "|" + a;
            seen.push_back(s);
            return CommandReply::Ok();
        };
    };
    table.Add("mcu", record("mcu"));
    table.Add("mcu send", record("send"));
    table.Add("status", record("status"));
    EXPECT_TRUE(table.Run("mcu send F8  50").error.empty());
    // Names match by whole words: sendx is not send, so the shorter mcu takes the line and gets
    // sendx as its argument.
    EXPECT_TRUE(table.Run("mcu sendx").error.empty());
    EXPECT_TRUE(table.Run("  status ").error.empty());
    EXPECT_EQ(seen, (std::vector<std::string>{"send|F8|50", "mcu|sendx", "status"}));
    EXPECT_EQ(table.Run("mcux").error, "unknown command: mcux");
    EXPECT_TRUE(table.Run("mcu send \"F8 50\" \"\"").error.empty());
    // The bar at the end stands for the empty second argument.
    EXPECT_EQ(seen.back(), "send|F8 50|");
    EXPECT_EQ(table.Run("mcu send \"F8").error, "a quote is not closed: mcu send \"F8");
    EXPECT_EQ(table.Run("   ").error, "empty command");
}

class PortRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
        char tmpl[] = "/tmp/velmora-recorder-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string m_dir;
};

TEST_F(PortRecorderTest, KeepsBurstsAndLogsThemAsHex) {
    PortRecorder rec;
    std::string error;
    ASSERT_TRUE(rec.OpenLog(m_dir + "/rx.log", &error)) << error;
    const uint8_t a[] = {0xF8, 0x51, 0x01, 0x52};
    const uint8_t b[] = {0x00};
    rec.Add(12, a, 4);
    rec.Add(30, b, 0); // nothing came: no burst
    rec.Add(40, b, 1);
    EXPECT_EQ(rec.HexLines(), (std::vector<std::string>{"F8 51 01 52", "00"}));
    EXPECT_EQ(rec.TotalBytes(), 5u);
    // The recorder still has the log open, so each line must be written out by the time Add
    // returns.
    std::ifstream log(m_dir + "/rx.log");
    std::string l1, l2;
    std::getline(log, l1);
    std::getline(log, l2);
    EXPECT_EQ(l1, "12 F8 51 01 52");
    EXPECT_EQ(l2, "40 00");
    rec.Clear();
    EXPECT_TRUE(rec.HexLines().empty());
    // Clear forgets the bursts but not the running total, 4 + 1 = 5.
    EXPECT_EQ(rec.TotalBytes(), 5u);
}

TEST_F(PortRecorderTest, LongBurstsWrapAndOldBurstsGoFirst) {
    PortRecorder rec(10);
    std::vector<uint8_t> six(6, 0xAB);
    rec.Add(1, six.data(), 6);
    rec.Add(2, six.data(), 3);
    // Lines wrap at four bytes, and a new burst starts a new line even when the last one has room.
    EXPECT_EQ(rec.HexLines(4), (std::vector<std::string>{"AB AB AB AB", "AB AB", "AB AB AB"}));
    rec.Add(3, six.data(), 6); // over 10 kept: the first burst goes
    // Adding 6 to the 9 kept makes 15, over the limit of 10. Bursts are dropped whole, so the
    // first 6 go and 3 + 6 = 9 stay.
    EXPECT_EQ(rec.KeptBytes(), 9u);
    EXPECT_EQ(rec.DroppedBytes(), 6u);
    EXPECT_EQ(rec.Chunks().front().ms, 2u);
}
