/*
 * Tests the decoder that turns input with marked errors back into plain data: FF FF stands for one
 * FF, and FF 00 x for a byte x that arrived with an error. The table runs each input whole and cut
 * in two at every place, which works only if the decoder remembers a mark begun between calls. The
 * second test covers a decoder not yet configured and Reset.
 */
#include <gtest/gtest.h>

#include <string>

#include "SerialMarkDecoder.h"

using velmora::SerialMarkDecoder;

namespace {

std::string Decode(SerialMarkDecoder& d, const std::string& raw) {
    std::string out;
    d.Decode(reinterpret_cast<const uint8_t*>(raw.data()), raw.size(), &out);
    return out;
}

// Takes the length because the text may hold zero bytes, where a string made from the bare literal
// would end.
std::string Bytes(const char* text, size_t n) {
    return std::string(text, n);
}

} // namespace

TEST(SerialMarkDecoder, MarkedInputGivesTheDataWithErroredBytesReplacedWhenAsked) {
    struct Case {
        const char* name;
        bool replace;
        // Literals with FF right before a or b are split, since those letters are hex digits and
        // would be read as part of the escape.
        std::string raw, want;
    } cases[] = {
        {"plain bytes", true, "abc", "abc"},
        {"a doubled FF is one FF", true,
         Bytes("a\xFF\xFF"
               "b",
               4),
         Bytes("a\xFF"
               "b",
               3)},
        {"an errored byte is replaced", true,
         Bytes("a\xFF\0x"
               "b",
               5),
         "a?b"},
        {"an errored byte stays without replacement", false,
         Bytes("a\xFF\0x"
               "b",
               5),
         "axb"},
        {"a break is an errored zero", true, Bytes("\xFF\0\0", 3), "?"},
        {"an errored FF", false, Bytes("\xFF\0\xFF", 3), Bytes("\xFF", 1)},
        {"FF and another byte are both data", true,
         Bytes("\xFF"
               "a",
               2),
         Bytes("\xFF"
               "a",
               2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SerialMarkDecoder whole;
        whole.Configure(true, c.replace, '?');
        EXPECT_EQ(Decode(whole, c.raw), c.want);
        // Split at every point, as reads may end anywhere.
        for (size_t at = 1; at < c.raw.size(); ++at) {
            SerialMarkDecoder split;
            split.Configure(true, c.replace, '?');
            // A break cut after its first byte arrives as FF and then 00 00: the first part gives
            // nothing yet, the second gives the "?".
            std::string out = Decode(split, c.raw.substr(0, at));
            out += Decode(split, c.raw.substr(at));
            EXPECT_EQ(out, c.want) << at;
        }
    }
}

TEST(SerialMarkDecoder, UnmarkedInputPassesAndAFlushForgetsAMarkBegun) {
    SerialMarkDecoder d;
    EXPECT_EQ(Decode(d, Bytes("\xFF\0x", 3)), Bytes("\xFF\0x", 3));
    d.Configure(true, true, '?');
    EXPECT_EQ(Decode(d, Bytes("a\xFF", 2)), "a");
    d.Reset();
    // The FF held back is forgotten, so 00 and x are ordinary data; without Reset they would
    // complete the mark and come out as one "?".
    EXPECT_EQ(Decode(d, Bytes("\0x", 2)), Bytes("\0x", 2));
}
