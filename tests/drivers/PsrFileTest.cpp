// The chip's configuration-key file: which lines are keys and what each value becomes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "drivers/PsrFileReader.h"
#include "drivers/PsrLine.h"

namespace {

struct Parsed {
    bool key;
    uint16_t id;
    std::vector<uint16_t> words;
};

// Passes on the id and words even when the line is not a key; callers look at them only when key
// is true.
Parsed Parse(const std::string& line) {
    PsrKey k;
    bool isKey = ParsePsrLine(line.data(), line.size(), &k);
    return {isKey, k.key, k.words};
}

std::vector<std::string> Lines(const std::string& text) {
    // The stream reads straight from the string's memory. Read mode never writes to it, which
    // makes the cast harmless, but the text must outlive the stream.
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    std::vector<std::string> lines;
    CPsrFileReader reader(f);
    std::string line;
    while (reader.NextLine(&line))
        lines.push_back(line);
    std::fclose(f);
    return lines;
}

} // namespace

TEST(PsrFile, KeyLinesAndTheirValues) {
    // Ids and words keep their last four hex digits: 12345 becomes 2345, and 10000 becomes 0 yet
    // still counts as a key, while a plain 0 does not. A word that isn't hex ends the value, so "1
    // 2 x 3" gives 1 and 2. In a quoted value the byte E9 comes out as FFE9.
    struct Case {
        std::string line;
        bool key;
        uint16_t id;
        std::vector<uint16_t> words;
    } cases[] = {
        {"&0001 = 0012 3456 7890\n", true, 0x0001, {0x0012, 0x3456, 0x7890}},
        {"  ?01fe=0c\r\n", true, 0x01FE, {0x000C}},
        {"&3 = ABCDE\n", true, 3, {0xBCDE}},
        {"&12345 = 1\n", true, 0x2345, {1}},
        {"&10000 = 1\n", true, 0x0000, {1}},
        {"&5 = \"abc\"\n", true, 5, {0x61, 0x62, 0x63, 0x22, 0x0A}},
        {"&5 = \"\xE9\n", true, 5, {0xFFE9, 0x0A}},
        {"&6 = 1 2 x 3\n", true, 6, {1, 2}},
        {"&7 =\n", true, 7, {}},
        {"&0 = 1\n", false, 0, {}},
        {"& = 1\n", false, 0, {}},
        {"&8 1\n", false, 0, {}},
        {"// &9 = 1\n", false, 0, {}},
        {"\n", false, 0, {}},
        {"", false, 0, {}},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.line);
        EXPECT_EQ(p.key, c.key) << c.line;
        if (c.key) {
            EXPECT_EQ(p.id, c.id) << c.line;
            EXPECT_EQ(p.words, c.words) << c.line;
        }
    }
}

TEST(PsrFile, ALineTooLongIsSkippedWholeAndTheOthersKeepTheirEnds) {
    // Six characters before the filler and the newline after it add up to exactly kMaxLine, the
    // longest line that is still returned.
    std::string longest = "&1 = \"" + std::string(CPsrFileReader::kMaxLine - 7, 'x') + "\n";
    ASSERT_EQ(longest.size(), CPsrFileReader::kMaxLine);
    // The tail looks like a key line of its own. A reader that gave up at the limit and resumed
    // there could return it as key 3.
    std::string tooLong = "&2 = 1 " + std::string(3000, ' ') + "&3 = 4\n";
    EXPECT_EQ(Lines(longest + tooLong + "&4 = 5\r\n&5 = 6"),
              (std::vector<std::string>{longest, "&4 = 5\r\n", "&5 = 6"}));
    EXPECT_TRUE(Lines("").empty());
    // Too long and never ended by a newline: the end of the file must finish the skipping, with
    // nothing returned.
    EXPECT_EQ(Lines(std::string(2500, 'y')), std::vector<std::string>{});
}
