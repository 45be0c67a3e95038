// The ID3v1 trailer: taken only from a file's last 128 bytes beginning "TAG", its fields converted with
// the interface language's code page, a full 30-byte field kept whole.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fixtures/ShellTestRoot.h"
#include "media/Id3v1Trailer.h"
#include "winstring.h"

namespace {

// Builds a block of 128 bytes: 3 for "TAG", 3 fields of 30, 4 for the year, 30 for the comment and
// 1 for the genre.
std::string Block(const std::string& title, const std::string& artist, const std::string& album) {
    std::string b = "TAG";
    // Adding 30 zeros before the cut makes 30 bytes of a text of whatever length: "Ar" gets 28
    // zeros, while 30 letters fill the field and leave no terminator.
    for (const std::string* f : {&title, &artist, &album})
        b += (*f + std::string(30, '\0')).substr(0, 30);
    b += "2024" + std::string(30, '\0') + "\x0c";
    return b;
}

std::string Field(const CId3v1Trailer& t, int (CId3v1Trailer::*field)(WCHAR*, unsigned, BOOL) const,
                  BOOL cyr) {
    // 30 characters and the terminator, which a full field needs here though it has none in the
    // file.
    WCHAR out[31];
    (t.*field)(out, 31, cyr);
    return velmora::Utf16ToUtf8(out);
}

class Id3v1TrailerTest : public ShellTestRoot {};

TEST_F(Id3v1TrailerTest, FieldsAreConvertedWithTheLanguagesCodePage) {
    struct Case {
        std::string bytes;
        BOOL bCyrillic;
        std::string text;
    } cases[] = {
        {"Morning Light", 0, "Morning Light"},
        {"\xd3\xf2\xf0\xee", 1, "Утро"}, // Windows-1251
        {"\xb3\xbf\xb9\xe2", 0, "晨光"}, // GB2312
        {std::string(30, 'A'), 0, std::string(30, 'A')},
    };
    // The last case has no zero byte in its field, so the reader must stop at the field's length
    // and not run on into the artist.
    for (const Case& c : cases) {
        std::string block = Block(c.bytes, "", "");
        CId3v1Trailer t;
        ASSERT_TRUE(t.Parse(reinterpret_cast<const BYTE*>(block.data()), block.size()));
        EXPECT_EQ(Field(t, &CId3v1Trailer::Title, c.bCyrillic), c.text);
    }
}

TEST_F(Id3v1TrailerTest, OnlyAFilesLast128BytesBeginningWithTagCount) {
    namespace fs = std::filesystem;
    fs::create_directories(m_root / "USB Disk");
    std::string body(300, 'x');
    // 300 + 128 bytes, so the trailer begins at offset 300. The short file does begin with "TAG"
    // but has 3 bytes, too few for a block.
    std::ofstream(m_root / "USB Disk" / "tagged.mp3", std::ios::binary) << body + Block("T", "Ar", "Al");
    std::ofstream(m_root / "USB Disk" / "plain.mp3", std::ios::binary) << body;
    std::ofstream(m_root / "USB Disk" / "short.mp3", std::ios::binary) << "TAG";
    // One object serves all the reads, so the last check would find the "T" of the first if a
    // failed read kept it.
    CId3v1Trailer t;
    ASSERT_TRUE(t.ReadFrom(u"\\USB Disk\\tagged.mp3"));
    EXPECT_EQ(Field(t, &CId3v1Trailer::Artist, 0), "Ar");
    EXPECT_EQ(Field(t, &CId3v1Trailer::Album, 0), "Al");
    EXPECT_FALSE(t.ReadFrom(u"\\USB Disk\\plain.mp3"));
    EXPECT_FALSE(t.ReadFrom(u"\\USB Disk\\short.mp3"));
    EXPECT_FALSE(t.ReadFrom(u"\\USB Disk\\missing.mp3"));
    EXPECT_EQ(Field(t, &CId3v1Trailer::Title, 0), "") << "a failed read leaves nothing";
}

} // namespace
