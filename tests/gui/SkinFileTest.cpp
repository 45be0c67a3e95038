// The skin reader on sound, damaged and lying files. Each file sits in a heap block of exactly its
// size, so a read past its end is caught by the address sanitizer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "gui/SkinFile.h"
#include "gui/SkinFileWriter.h"

namespace {

using Bytes = std::vector<BYTE>;

// Writes small skin files with CSkinFileWriter, damages some of them and checks what CSkinFile
// makes of the bytes. A file is a 72-byte header, with the name at 4 and the record count at 68,
// followed by records of a 16-byte head and their pixels. Numbers are stored low byte first, which
// is how the damage is patched in. The parameterised test runs the table of damages over one sound
// file; the tests after it cover limits of names, ids and records.
void PutU32(Bytes* b, size_t at, DWORD value) {
    for (int i = 0; i < 4; ++i)
        (*b)[at + i] = static_cast<BYTE>(value >> (8 * i));
}

// Two records: 7 (2 x 1, 2 bytes per pixel) and 9 (1 x 2, 4 bytes per pixel).
Bytes TwoRecords() {
    CSkinFileWriter writer;
    writer.SetName(u"Day");
    const BYTE a[] = {1, 2, 3, 4};
    const BYTE b[] = {10, 11, 12, 13, 14, 15, 16, 17};
    // The arguments after the id are bytes per pixel, width and height; the byte count must match
    // them, here 2 x 2 x 1 = 4 and below 4 x 1 x 2 = 8.
    writer.AddRecord(7, 2, 2, 1, a, sizeof a);
    writer.AddRecord(9, 4, 1, 2, b, sizeof b);
    return writer.GetBytes();
}

// This is 92, the header and all of record 7. With 16 + 8 bytes for record 9 the sound file has
// 116. From here bytes per pixel sit at 4, the width at 8 and the height at 12.
constexpr size_t kSecond = 72 + 16 + 4; // head of record 9

// The damage edits a fresh copy of the sound file in place. The error is a piece of the expected
// message, not the whole of it.
struct Case {
    const char* name;
    std::function<void(Bytes*)> damage;
    const char* error; // null: the file is sound
};

// A head that is cut off is named by its index from 0, pixels by the record's id, since the id is
// known by then. The width 0x40000000 gives 0x40000000 x 2 x 4 = 2^33 bytes, which is 0 in 32 bits
// and would pass a check done in that width. Bytes after the last record are accepted.
const Case kCases[] = {
    {"sound", [](Bytes*) {}, nullptr},
    {"empty file", [](Bytes* b) { b->clear(); }, "header shorter"},
    {"header cut at 71 bytes", [](Bytes* b) { b->resize(71); }, "header shorter"},
    {"name fills all 64 bytes", [](Bytes* b) { std::fill(b->begin() + 4, b->begin() + 68, 'x'); },
     "terminating zero"},
    {"count with no room for its heads", [](Bytes* b) { PutU32(b, 68, 100); }, "record count 100 runs past"},
    {"count of all ones", [](Bytes* b) { PutU32(b, 68, 0xFFFFFFFF); }, "runs past the end"},
    {"last head cut", [](Bytes* b) { b->resize(kSecond + 12); }, "record 1 of 2 runs past"},
    {"last pixels cut by one byte", [](Bytes* b) { b->pop_back(); }, "record 9: pixels run past"},
    {"count one more than the records",
     [](Bytes* b) {
         PutU32(b, 68, 3);
         // Room for a third head, all zero. Without it the file would be refused for its count and
         // the zero bytes per pixel would never be looked at.
         b->resize(b->size() + 16, 0);
     },
     "bytes per pixel 0"},
    {"width and height at the top of int",
     [](Bytes* b) {
         // Both sides at the maximum with 4 bytes per pixel come to just under 2^64, too much for
         // a signed 64-bit product.
         PutU32(b, kSecond + 8, 0x7FFFFFFF);
         PutU32(b, kSecond + 12, 0x7FFFFFFF);
     },
     "record 9: pixels run past"},
    {"size that wraps 32 bits", [](Bytes* b) { PutU32(b, kSecond + 8, 0x40000000); }, "pixels run past"},
    {"negative width", [](Bytes* b) { PutU32(b, kSecond + 8, 0xFFFFFFFF); }, "size -1 x 2"},
    {"zero height", [](Bytes* b) { PutU32(b, kSecond + 12, 0); }, "size 1 x 0"},
    {"one byte per pixel", [](Bytes* b) { PutU32(b, kSecond + 4, 1); }, "bytes per pixel 1 is not"},
    {"five bytes per pixel", [](Bytes* b) { PutU32(b, kSecond + 4, 5); }, "bytes per pixel 5 is not"},
    {"bytes after the last record", [](Bytes* b) { b->insert(b->end(), 5, 0xEE); }, nullptr},
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of Case. It
// shows the case's name in messages instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class SkinFileCase : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(SkinFileCase, ParsesOrNamesTheDamage) {
    Bytes file = TwoRecords();
    GetParam().damage(&file);
    // An empty file gets a block of one byte that is not used: Parse receives null and size 0.
    auto exact = std::make_unique<BYTE[]>(file.size() ? file.size() : 1);
    std::copy(file.begin(), file.end(), exact.get());
    CSkinFile skin;
    BOOL ok = skin.Parse(file.empty() ? nullptr : exact.get(), file.size());
    if (!GetParam().error) {
        ASSERT_TRUE(ok) << skin.GetError();
        EXPECT_EQ(skin.GetName(), u"Day");
        ASSERT_EQ(skin.GetRecords().size(), 2u);
        const SkinRecord& r = skin.GetRecords()[1];
        EXPECT_EQ(r.id, 9);
        EXPECT_EQ(r.bytesPerPixel, 4);
        EXPECT_EQ(r.width, 1);
        EXPECT_EQ(r.height, 2);
        ASSERT_EQ(r.pixelBytes, 8u);
        // The record points into the caller's buffer and holds no copy, so the buffer must outlive
        // the skin's records. The offset is 92 + 16 = 108.
        EXPECT_EQ(r.pixels, exact.get() + kSecond + 16);
        EXPECT_EQ(r.pixels[0], 10);
        EXPECT_EQ(r.pixels[7], 17);
        return;
    }
    EXPECT_FALSE(ok);
    EXPECT_NE(skin.GetError().find(GetParam().error), std::string::npos) << skin.GetError();
    // Record 7 is sound in the cases that damage record 9, yet it must not be left behind, and
    // neither must the name.
    EXPECT_TRUE(skin.GetRecords().empty()) << "a damaged skin is refused as a whole";
    EXPECT_TRUE(skin.GetName().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, SkinFileCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             // Test names may not hold spaces, so "zero height" becomes
                             // zero_height. Case names that differ just in such characters would
                             // clash.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(SkinFile, ZeroImagesIsAnEmptySkin) {
    CSkinFileWriter writer;
    writer.SetName(u"Empty");
    Bytes file = writer.GetBytes();
    // The header alone, with a count of 0.
    ASSERT_EQ(file.size(), 72u);
    CSkinFile skin;
    ASSERT_TRUE(skin.Parse(file.data(), file.size())) << skin.GetError();
    EXPECT_EQ(skin.GetName(), u"Empty");
    EXPECT_TRUE(skin.GetRecords().empty());
}

TEST(SkinFile, NameOf31CharactersFitsAnd32DoNot) {
    // The field's 64 bytes hold 32 UTF-16 units, one of which is the terminating zero.
    std::u16string longest(31, u'\u00e9');
    CSkinFileWriter writer;
    // The refused name comes first, to show that it does not keep a valid one from being set.
    EXPECT_FALSE(writer.SetName(longest + u"x"));
    ASSERT_TRUE(writer.SetName(longest));
    Bytes file = writer.GetBytes();
    CSkinFile skin;
    ASSERT_TRUE(skin.Parse(file.data(), file.size())) << skin.GetError();
    EXPECT_EQ(skin.GetName(), longest);
}

// Ids are not unique keys for the reader: both records stay, and the choice between them is left
// to whoever uses the list.
TEST(SkinFile, DuplicateIdsAreAllReadInFileOrder) {
    CSkinFileWriter writer;
    const BYTE first[] = {1, 1, 1, 1};
    const BYTE second[] = {2, 2, 2, 2};
    writer.AddRecord(5, 2, 1, 2, first, sizeof first);
    writer.AddRecord(5, 2, 2, 1, second, sizeof second);
    Bytes file = writer.GetBytes();
    CSkinFile skin;
    ASSERT_TRUE(skin.Parse(file.data(), file.size()));
    ASSERT_EQ(skin.GetRecords().size(), 2u);
    EXPECT_EQ(skin.GetRecords()[0].pixels[0], 1);
    EXPECT_EQ(skin.GetRecords()[1].pixels[0], 2);
}

TEST(SkinFileWriter, RefusesRecordsItCouldNotWriteWhole) {
    const BYTE pixels[12] = {};
    // Each entry breaks one rule: bytes per pixel too low, too high, no width, negative height,
    // and 11 bytes where 3 x 2 x 2 = 12 are needed.
    struct {
        int bpp, width, height;
        size_t bytes;
    } bad[] = {{1, 2, 2, 12}, {5, 1, 1, 12}, {3, 0, 2, 12}, {3, 2, -1, 12}, {3, 2, 2, 11}};
    CSkinFileWriter writer;
    for (const auto& b : bad)
        EXPECT_FALSE(writer.AddRecord(1, b.bpp, b.width, b.height, pixels, b.bytes))
            << b.bpp << " " << b.width;
    // Still just the header: a refused record leaves neither bytes nor a raised size behind.
    EXPECT_EQ(writer.GetBytes().size(), 72u);
    EXPECT_TRUE(writer.AddRecord(1, 3, 2, 2, pixels, 12));
    EXPECT_EQ(writer.GetBytes().size(), 72u + 16u + 12u);
}
