// The CarPlay link's lines: words, hex and numbers as the library and the simulated phone read them.
#include <gtest/gtest.h>

#include "sim/carplay/link/CarplayLinkCodec.h"

using velmora::sim::CarplayLinkCodec;
using velmora::sim::CarplayLinkDecoder;
using velmora::sim::CarplayLinkMessage;

TEST(CarplayLinkCodec, DecodesOnlyWellFormedLines) {
    // Words are parted by exactly one space, with none at either end; an empty line, a tab or 0x7F
    // is refused, while UTF-8 bytes pass. The 0x7F literal is in two pieces because the d and e of
    // "des" would otherwise be read as more hex digits.
    struct Row {
        const char* line;
        bool ok;
    } rows[] = {{"modes 1 2 0 0 0 0", true},
                {"unduck", true},
                {"", false},
                {"modes  1", false},
                {" modes", false},
                {"modes 1 ", false},
                {"modes\t1", false},
                {"mo\x7F"
                 "des",
                 false},
                {"auth \xC3\xA7", true}};
    for (const Row& row : rows)
        EXPECT_EQ(CarplayLinkCodec::Decode(row.line).has_value(), row.ok) << row.line;
    EXPECT_EQ(*CarplayLinkCodec::Decode("streams 1 0 1"), (CarplayLinkMessage{"streams", {"1", "0", "1"}}));
}

TEST(CarplayLinkCodec, EncodesWhatDecodesBackAndRefusesWordsThatWouldSplit) {
    // As hex, a text with a space and a newline stays one word: 61 20 62 0A.
    CarplayLinkMessage m{"uuid", {CarplayLinkCodec::HexText("a b\n")}};
    const std::string line = CarplayLinkCodec::Encode(m);
    EXPECT_EQ(line, "uuid 6120620A\n");
    // Encode ends the line with a newline, but Decode takes the line without it.
    EXPECT_EQ(*CarplayLinkCodec::Decode(line.substr(0, line.size() - 1)), m);
    // An empty result means refusal: here for a word with a space, an empty word and an empty
    // verb.
    EXPECT_EQ(CarplayLinkCodec::Encode({"uuid", {"a b"}}), "");
    EXPECT_EQ(CarplayLinkCodec::Encode({"uuid", {""}}), "");
    EXPECT_EQ(CarplayLinkCodec::Encode({"", {}}), "");
}

TEST(CarplayLinkCodec, HexAndNumbersKeepTheirBounds) {
    // No bytes are written as "-", since an empty word cannot stand in a line.
    EXPECT_EQ(CarplayLinkCodec::Hex({}), "-");
    EXPECT_EQ(CarplayLinkCodec::Unhex("-")->size(), 0u);
    EXPECT_EQ(*CarplayLinkCodec::Unhex("0aFf"), (std::vector<uint8_t>{0x0A, 0xFF}));
    for (const char* bad : {"0", "0g", "--"})
        EXPECT_FALSE(CarplayLinkCodec::Unhex(bad)) << bad;
    // Both numbers fit 32 bits; 2147483648 below is one too many.
    EXPECT_EQ(*CarplayLinkCodec::Ints({"-1", "2147483647"}, 2), (std::vector<int32_t>{-1, 2147483647}));
    EXPECT_FALSE(CarplayLinkCodec::Ints({"1"}, 2));
    EXPECT_FALSE(CarplayLinkCodec::Ints({"2147483648"}, 1));
    EXPECT_FALSE(CarplayLinkCodec::Ints({"1x"}, 1));
}

// However the stream is cut, the same messages come; an overlong line goes whole, the next one stays.
TEST(CarplayLinkCodec, TheDecoderJoinsPiecesAndDropsOverlongLines) {
    const std::string stream = "control 1\nbad  line\nmodes 1 2 0 0 0 0\n";
    // The cuts include both ends, where one of the two pieces is empty. The line with two spaces
    // gives no message and counts as dropped once.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        CarplayLinkDecoder d;
        auto first = d.Feed(stream.data(), cut);
        auto rest = d.Feed(stream.data() + cut, stream.size() - cut);
        first.insert(first.end(), rest.begin(), rest.end());
        ASSERT_EQ(first.size(), 2u) << cut;
        EXPECT_EQ(first[1].verb, "modes");
        EXPECT_EQ(d.Dropped(), 1u);
    }
    CarplayLinkDecoder d;
    const std::string longLine(CarplayLinkCodec::kMaxLine + 10, 'x');
    EXPECT_TRUE(d.Feed(longLine.data(), longLine.size()).empty());
    // This first newline ends the overlong line from the feed before, so only the text after it is
    // a message.
    auto after = d.Feed("\nunduck\n", 8);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].verb, "unduck");
}
