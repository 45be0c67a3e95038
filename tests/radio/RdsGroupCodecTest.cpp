// The RDS groups as the tuner hands them over: each group type's fields, the AF list's rules, blocks
// marked bad, and the station name and radio text as the screens show them.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "radio/RdsGroupCodec.h"
#include "sim/mcu/RdsEncoder.h"

namespace {

using Group = std::array<BYTE, 10>;

// Blocks A-D and the error word, big-endian.
Group Make(WORD a, WORD b, WORD c, WORD d, WORD errors = 0) {
    Group g{};
    const WORD words[5] = {a, b, c, d, errors};
    for (int i = 0; i < 5; ++i) {
        g[2 * i] = static_cast<BYTE>(words[i] >> 8);
        g[2 * i + 1] = static_cast<BYTE>(words[i]);
    }
    return g;
}

// Block B of a group: type code (0A = 0, 2B = 5 ...), TP, PTY and the low five bits.
WORD B(int type, int tp, int pty, int low) {
    return static_cast<WORD>(type << 11 | tp << 10 | pty << 5 | low);
}

RdsStationRecord Fresh() {
    RdsStationRecord r{};
    r.wPI = kRdsNoPI;
    return r;
}

std::string Bytes(const BYTE* p, size_t n) {
    return std::string(reinterpret_cast<const char*>(p), n);
}

std::u16string PS(const char* bytes, BOOL cyrillic = FALSE) {
    WCHAR text[16];
    CRdsGroupCodec::PSText(reinterpret_cast<const BYTE*>(bytes), cyrillic, text, 16);
    return text;
}

} // namespace

TEST(RdsGroupCodec, EachGroupTypeFillsItsFields) {
    RdsStationRecord r = Fresh();
    // 0A, segment 2: TP 1, PTY 10, TA 1; D carries PS bytes 4 and 5.
    EXPECT_EQ(
        CRdsGroupCodec::RdsParse(95300000, Make(0xD3C1, B(0, 1, 10, 0x10 | 2), 0xE3E3, 0x4142).data(), &r),
        1);
    EXPECT_EQ(r.dwFreq, 95300000u);
    EXPECT_EQ(r.wPI, 0xD3C1);
    EXPECT_EQ(r.byTP, 1);
    EXPECT_EQ(r.byPTY, 10);
    EXPECT_EQ(r.byTA, 1);
    EXPECT_EQ(Bytes(r.ps, 8), std::string("\0\0\0\0AB\0\0", 8));
    // 0B: the same fields, C is the PI again and no AF.
    EXPECT_EQ(CRdsGroupCodec::RdsParse(95300000, Make(0xD3C1, B(1, 0, 3, 3), 0xE3E3, 0x4344).data(), &r), 1);
    EXPECT_EQ(r.byTP, 0);
    EXPECT_EQ(r.byTA, 0);
    EXPECT_EQ(r.byPTY, 3);
    EXPECT_EQ(Bytes(r.ps + 6, 2), "CD");
    EXPECT_EQ(r.af.byFilled, 0);
    // 2A, address 1: four RT bytes at 4.
    CRdsGroupCodec::RdsParse(95300000, Make(0xD3C1, B(4, 1, 0, 1), 0x6869, 0x6A6B).data(), &r);
    EXPECT_EQ(Bytes(r.rt + 4, 4), "hijk");
    // 2B, address 15: two bytes at 30, record offsets 55 and 56.
    CRdsGroupCodec::RdsParse(95300000, Make(0xD3C1, B(5, 1, 0, 15), 0xD3C1, 0x797A).data(), &r);
    EXPECT_EQ(Bytes(r.rt + 30, 2), "yz");
    EXPECT_EQ(reinterpret_cast<BYTE*>(&r)[55], 'y');
    EXPECT_EQ(reinterpret_cast<BYTE*>(&r)[56], 'z');
    // Groups the shell does not read change no field but still count as decoded.
    const RdsStationRecord before = r;
    for (int type : {2, 3, 8, 9, 28, 31})
        EXPECT_EQ(
            CRdsGroupCodec::RdsParse(95300000, Make(0xD3C1, B(type, 0, 31, 31), 0xFFFF, 0xFFFF).data(), &r),
            1);
    EXPECT_EQ(std::memcmp(&before, &r, sizeof r), 0);
    EXPECT_EQ(CRdsGroupCodec::GroupType(Make(0, B(5, 0, 0, 0), 0, 0).data()), RDS_GROUP_2B);
}

TEST(RdsGroupCodec, BadBlocksAreNeverRead) {
    struct Case {
        WORD errors;
        int result;
        WORD pi;
        const char* ps; // bytes 0 and 1 after a 0A group, segment 0
        BYTE filled;
    };
    const Case cases[] = {
        {0x0000, 1, 0x1234, "XY", 1},     {0xC000, 0, kRdsNoPI, "\0\0", 0}, // A bad: nothing
        {0x4000, 0, kRdsNoPI, "\0\0", 0},                                   // either bit of a pair marks it
        {0x3000, 0, 0x1234, "\0\0", 0},                                     // B bad: the PI only
        {0x0C00, 1, 0x1234, "XY", 0},                                       // C bad: no AF
        {0x0300, 1, 0x1234, "\0\0", 1},                                     // D bad: no PS
        {0x00FF, 1, 0x1234, "XY", 1}, // the low byte is not an error mark
    };
    for (const Case& c : cases) {
        RdsStationRecord r = Fresh();
        EXPECT_EQ(CRdsGroupCodec::RdsParse(88000000,
                                           Make(0x1234, B(0, 1, 1, 0), 0xE005, 0x5859, c.errors).data(), &r),
                  c.result)
            << std::hex << c.errors;
        EXPECT_EQ(r.wPI, c.pi) << std::hex << c.errors;
        EXPECT_EQ(Bytes(r.ps, 2), std::string(c.ps, 2)) << std::hex << c.errors;
        EXPECT_EQ(r.af.byFilled, c.filled) << std::hex << c.errors;
        EXPECT_EQ(r.dwFreq, 88000000u);
    }
    // A 2A group needs both C and D; a 2B group only D.
    RdsStationRecord r = Fresh();
    CRdsGroupCodec::RdsParse(88000000, Make(0x1234, B(4, 0, 0, 0), 0x4142, 0x4344, 0x0300).data(), &r);
    CRdsGroupCodec::RdsParse(88000000, Make(0x1234, B(4, 0, 0, 0), 0x4142, 0x4344, 0x0C00).data(), &r);
    EXPECT_EQ(r.rt[0], 0);
    CRdsGroupCodec::RdsParse(88000000, Make(0x1234, B(5, 0, 0, 0), 0x4142, 0x4344, 0x0C00).data(), &r);
    EXPECT_EQ(Bytes(r.rt, 2), "CD");
}

TEST(RdsGroupCodec, AlternativeFrequencyLists) {
    auto feed = [](RdsStationRecord* r, BYTE hi, BYTE lo) {
        CRdsGroupCodec::RdsParse(95300000, Make(0x1234, B(0, 0, 0, 0), WORD(hi << 8 | lo), 0x2020).data(), r);
    };
    struct Case {
        std::vector<std::pair<BYTE, BYTE>> pairs;
        BYTE count;
        std::vector<BYTE> codes;
    };
    const Case cases[] = {
        {{{227, 5}}, 3, {5}},                         // 3 announced, channel 5 = 88.0 MHz
        {{{0, 0}}, 0, {}},                            // filler
        {{{205, 1}}, 0, {1}},                         // 205 is no code
        {{{250, 255}, {224, 0}}, 0, {}},              // nor are 250..255, and 224 announces none
        {{{226, 5}, {5, 9}, {9, 7}}, 2, {5, 9}},      // a repeat is kept once; the count holds the list
        {{{1, 204}, {204, 1}}, 0, {1, 204}},          // no count announced: every code is taken
        {{{230, 7}, {229, 8}, {8, 9}}, 5, {7, 8, 9}}, // the last announcement counts
    };
    for (const Case& c : cases) {
        RdsStationRecord r = Fresh();
        for (auto [hi, lo] : c.pairs)
            feed(&r, hi, lo);
        EXPECT_EQ(r.af.byCount, c.count);
        ASSERT_EQ(r.af.byFilled, c.codes.size());
        EXPECT_EQ(std::vector<BYTE>(r.af.codes, r.af.codes + r.af.byFilled), c.codes);
    }
    // The 25th distinct code is not stored, whatever the count says.
    RdsStationRecord r = Fresh();
    feed(&r, 249, 1);
    for (BYTE code = 2; code <= 30; code += 2)
        feed(&r, code, static_cast<BYTE>(code + 1));
    EXPECT_EQ(r.af.byCount, 25);
    EXPECT_EQ(r.af.byFilled, 24);
    EXPECT_EQ(r.af.codes[23], 24);
    EXPECT_EQ(r.af.codes[24], 0);
}

TEST(RdsGroupCodec, ProgrammeTypeNames) {
    const std::pair<int, const char16_t*> cases[] = {
        {0, u"None"},         {1, u"News"},          {14, u"Serious Classical"},
        {21, u"Phone In"},    {29, u"Documentary"},  {30, u"Alarm Test"},
        {31, u"Alarm"},       {255, u"All Type"},    {32, u"Unknown PTY"},
        {-1, u"Unknown PTY"}, {254, u"Unknown PTY"},
    };
    for (auto [type, name] : cases)
        EXPECT_EQ(std::u16string(CRdsGroupCodec::GetPTYName(type)), name) << type;
}

TEST(RdsGroupCodec, StationNameAsShown) {
    EXPECT_EQ(PS("COAST FM"), u"COAST FM");
    EXPECT_EQ(PS("  ROCK  "), u"ROCK");
    EXPECT_EQ(PS("        "), u"");
    EXPECT_EQ(PS("       X"), u"X");
    EXPECT_EQ(PS("\0ABCDEFG"), u"");
    EXPECT_EQ(PS("AB\0CDEFG"), u"AB");
    // Windows-1251 for a unit in Russian: 0xD0 0xE0 0xE4 0xE8 0xEE is "Радио".
    EXPECT_EQ(PS("\xD0\xE0\xE4\xE8\xEE   ", TRUE), u"Радио");
}

TEST(RdsGroupCodec, RadioTextAsShown) {
    auto rt = [](const std::string& bytes, std::u16string* text) {
        BYTE raw[64] = {};
        std::memcpy(raw, bytes.data(), std::min<size_t>(bytes.size(), 64));
        WCHAR out[129];
        bool got = CRdsGroupCodec::RTText(raw, FALSE, out, 129);
        *text = out;
        return got;
    };
    std::u16string text;
    EXPECT_TRUE(rt("Traffic news at eight\r", &text));
    EXPECT_EQ(text, u"Traffic news at eight");
    EXPECT_TRUE(rt("two\r\nlines   ", &text));
    EXPECT_EQ(text, u"two  lines");
    EXPECT_TRUE(rt("\r", &text)) << "a lone character is shown as it came";
    EXPECT_EQ(text, u"\r");
    EXPECT_FALSE(rt("", &text));
    EXPECT_TRUE(rt(std::string(64, 'x'), &text));
    EXPECT_EQ(text.size(), 64u);
}

TEST(RdsGroupCodec, NameShownOnceItCameTwiceInARow) {
    CRdsPSRepeat repeat;
    const BYTE a[8] = {'R', 'A', 'D', 'I', 'O', ' ', '1', ' '},
               b[8] = {'R', 'A', 'D', 'I', 'O', ' ', '2', ' '};
    const BYTE empty[8] = {};
    EXPECT_FALSE(repeat.Take(a));
    EXPECT_TRUE(repeat.Take(a));
    EXPECT_FALSE(repeat.Take(a)) << "a third alike shows nothing new";
    EXPECT_FALSE(repeat.Take(b));
    EXPECT_FALSE(repeat.Take(a));
    EXPECT_TRUE(repeat.Take(a));
    EXPECT_FALSE(repeat.Take(empty));
    EXPECT_FALSE(repeat.Take(empty));
    repeat.Reset();
    EXPECT_FALSE(repeat.Take(a));
    EXPECT_TRUE(repeat.Take(a)) << "a new frequency shows its name again";
}

// Groups laid out by the simulated tuner's encoder, written apart from this decoder, decode as made.
TEST(RdsGroupCodec, GroupsOfTheSimulatedAirDecodeAsMade) {
    for (const char* version : {"ver=A", "ver=B"}) {
        velmora::sim::AirRds rds;
        std::string error;
        for (const char* w : {"pi=0xD3C1", "ps=COAST FM", "pty=10", "rt=Hits of the coast",
                              "af=95300,106800,87600", "tp=1", "ta=1", version})
            ASSERT_TRUE(rds.Apply(w, &error)) << error;
        RdsStationRecord r = Fresh();
        for (uint64_t n = 0; n < 96; ++n)
            ASSERT_EQ(
                CRdsGroupCodec::RdsParse(95300000, velmora::sim::RdsEncoder::Received(rds, n).data(), &r), 1);
        EXPECT_EQ(r.wPI, 0xD3C1);
        EXPECT_EQ(Bytes(r.ps, 8), "COAST FM");
        EXPECT_EQ(r.byTP, 1);
        EXPECT_EQ(r.byTA, 1);
        EXPECT_EQ(r.byPTY, 10);
        EXPECT_EQ(Bytes(r.rt, 18), "Hits of the coast\r");
        if (version[4] == 'A') {
            EXPECT_EQ(r.af.byCount, 3);
            EXPECT_EQ(std::vector<BYTE>(r.af.codes, r.af.codes + r.af.byFilled),
                      (std::vector<BYTE>{78, 193, 1}));
        } else {
            EXPECT_EQ(r.af.byFilled, 0) << "0B groups carry no AF";
        }
    }
}
