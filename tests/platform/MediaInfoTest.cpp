// The media engine's media info: the streams of files made here with GStreamer's encoders, the tag of
// an ID3 file from its leading ID3v2 alone (8-bit text as GBK, else ISO-8859-1), pictures up to 16 MiB,
// and the refusal of what holds nothing to play.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ByteFile.h"
#include "csrmedia.h"
#include "GstWriter.h"
#include "Id3v1Trailer.h"
#include "Id3v2Tag.h"
#include "KernelTestSupport.h"
#include "LeadingId3v2.h"
#include "MediaDiscovery.h"
#include "MediaInfoReader.h"
#include "ShellSocketCommands.h"
#include "TagFields.h"

namespace {

using mediacorpus::ByteFile;
using mediacorpus::Id3v2Tag;

bool GstWrite(const std::string& description) {
    return mediacorpus::GstWriter::Run(description);
}

// Ten buffers of 1600 samples make 16000 samples, one second at a rate of 16000. The text ends in
// "! " so that an encoder and a sink can be added straight behind it.
constexpr char kTone[] =
    "audiotestsrc num-buffers=10 samplesperbuffer=1600 ! audio/x-raw,rate=16000,channels=1 ! ";

// Gives each test a temporary root, an engine and a reader on that engine. Files are written under
// host paths and then opened by unit paths, so Host("song.flac") and \SONG.FLAC name the same
// file.
class MediaInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CSRCreateMedia(&m_engine), S_OK);
        m_reader = std::make_unique<MediaInfoReader>(m_engine);
    }
    void TearDown() override {
        // The reader goes first: its destructor releases the info and the streams it got from this
        // engine.
        m_reader.reset();
        m_engine->Release();
    }
    std::string Host(const char* name) const { return m_root.Path() + "/" + name; }
    HRESULT Read(const char16_t* path) { return m_reader->Read(path); }
    bool Field(DWORD kind, const char16_t* name, std::vector<uint8_t>* value, DWORD* type = nullptr) {
        return m_reader->Field(kind, name, value, type);
    }
    DWORD Number(DWORD kind, const char16_t* name) { return m_reader->Number(kind, name); }
    std::u16string Text(DWORD kind, const char16_t* name) { return m_reader->Text(kind, name); }
    // A picture the tag library knows for one.
    std::vector<uint8_t> Png() {
        // EXPECT, not ASSERT, because a helper that returns a value cannot use the fatal form. A
        // failed write is reported and the read still runs.
        EXPECT_TRUE(GstWrite("videotestsrc num-buffers=1 ! video/x-raw,width=8,height=8 ! pngenc ! filesink "
                             "location=" +
                             Host("cover.png")));
        return ByteFile::Read(Host("cover.png"));
    }
    // A FLAC tone behind an ID3v2 tag (and a trailer, when given).
    void WriteId3File(const char* name, const std::vector<uint8_t>& tag,
                      const std::vector<uint8_t>& trailer = {}) {
        // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
        ASSERT_TRUE(GstWrite(std::string(kTone) + "flacenc ! filesink location=" + Host("body.flac")));
        // The order is the file's layout: the ID3v2 tag leads, the FLAC stream follows, and an
        // ID3v1 trailer has to be the very end. The body is FLAC even where the name says .mp3.
        std::vector<uint8_t> bytes = tag;
        std::vector<uint8_t> body = ByteFile::Read(Host("body.flac"));
        bytes.insert(bytes.end(), body.begin(), body.end());
        bytes.insert(bytes.end(), trailer.begin(), trailer.end());
        ByteFile::Write(Host(name), bytes);
    }

    velmora::test::TempRoot m_root;
    IMediaEngine* m_engine = nullptr;
    std::unique_ptr<MediaInfoReader> m_reader;
};

} // namespace

TEST_F(MediaInfoTest, GivesTheStreamsOfAudioAndOfVideo) {
    ASSERT_TRUE(GstWrite(
        std::string(kTone) +
        "taginject tags=\"title=Song,artist=Band\" ! flacenc ! filesink location=" + Host("song.flac")));
    // Another case than the file's own name, so the lookup has to ignore case.
    ASSERT_EQ(Read(u"\\SONG.FLAC"), S_OK);
    // In milliseconds, 16000 samples at 16000 a second give 1000; 20 either way are allowed. A
    // missing field reads as ~0u and fails here too.
    EXPECT_NEAR(Number(MEDIA_STREAM_FILE, u"duration"), 1000, 20);
    EXPECT_EQ(Number(MEDIA_STREAM_AUDIO, u"channels"), 1u);
    EXPECT_EQ(Number(MEDIA_STREAM_AUDIO, u"rate"), 16000u);
    EXPECT_EQ(Text(MEDIA_STREAM_TAG, u"title"), u"Song");
    EXPECT_EQ(Text(MEDIA_STREAM_TAG, u"artist"), u"Band");
    std::vector<std::string> log;
    // Only the last line is checked, so the log is taken before the next file is read.
    velmora::ShellSocketCommands::Run("media log", &log);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("info tag \\SONG.FLAC title=\"Song\" artist=\"Band\""), std::string::npos)
        << "the fields served: " << log.back();
    IMediaFields* none = nullptr;
    // A refused stream has to leave the pointer null, as nobody would release what it held.
    EXPECT_LT(m_reader->Streams()->GetStream(MEDIA_STREAM_VIDEO, &none), 0) << "a tone has no picture";
    EXPECT_EQ(none, nullptr);

    ASSERT_TRUE(GstWrite("videotestsrc num-buffers=5 ! video/x-raw,width=320,height=176,framerate=5/1 ! "
                         "jpegenc ! avimux ! filesink location=" +
                         Host("clip.avi")));
    // Read drops the FLAC file's info and streams first, so Streams() has to be asked for again
    // from here on.
    ASSERT_EQ(Read(u"\\clip.avi"), S_OK);
    EXPECT_EQ(Number(MEDIA_STREAM_VIDEO, u"width"), 320u);
    EXPECT_EQ(Number(MEDIA_STREAM_VIDEO, u"height"), 176u);
    EXPECT_LT(m_reader->Streams()->GetStream(MEDIA_STREAM_AUDIO, &none), 0);

    // Sizes by index, as the shell lists them.
    IMediaFields* fields = nullptr;
    ASSERT_EQ(m_reader->Streams()->GetStream(MEDIA_STREAM_VIDEO, &fields), S_OK);
    WCHAR name[256];
    DWORD chars = 256, type = 0, size = 0;
    // With no value buffer the call only reports sizes. chars goes in as the room in the name
    // buffer and comes back as the length without the terminator, 5 for "width"; size comes back
    // as the 4 bytes of a DWORD.
    ASSERT_EQ(fields->GetFieldByIndex(0, name, &chars, &type, nullptr, &size), S_OK);
    EXPECT_EQ(std::u16string(name), u"width");
    EXPECT_EQ(chars, 5u);
    EXPECT_EQ(size, 4u);
    DWORD small = 2;
    // The last call left 5 here, too little for "width" and its terminator. Full room for the name
    // leaves the 2-byte value buffer as the one reason to fail.
    chars = 256;
    BYTE value[4];
    EXPECT_LT(fields->GetFieldByIndex(0, name, &chars, &type, value, &small), 0) << "a short buffer";
    // The failed call still tells the size needed, so a caller can retry with enough room.
    EXPECT_EQ(small, 4u);
    fields->Release();
}

TEST_F(MediaInfoTest, AnId3FilesTagIsItsLeadingId3v2Alone) {
    std::vector<uint8_t> picture = Png();
    // Three 8-bit texts, each taking another way. D6 D0 CE C4 is not valid UTF-8 but is two GBK
    // characters. E9 at the end is a GBK lead byte without its second byte. C3 A9 would also pass
    // as GBK, so UTF-8 has to be tried before it.
    Id3v2Tag tag(3);
    tag.Raw("TIT2", 0, "\xD6\xD0\xCE\xC4")   // GBK
        .Raw("TPE1", 0, "Caf\xE9")           // not GBK: ISO-8859-1
        .Raw("TCON", 0, "\xC3\xA9t\xC3\xA9") // UTF-8 as it stands
        .Picture(picture);
    // The trailer has an album, which the leading tag lacks, so any merging of the two would show
    // up in the album field.
    WriteId3File("both.mp3", tag.Bytes(),
                 mediacorpus::Id3v1Trailer::Bytes("Trailer Title", "", "Trailer Album"));
    ASSERT_EQ(Read(u"\\both.mp3"), S_OK);
    EXPECT_EQ(Text(MEDIA_STREAM_TAG, u"title"), u"\u4E2D\u6587");
    EXPECT_EQ(Text(MEDIA_STREAM_TAG, u"artist"), u"Caf\u00E9");
    EXPECT_EQ(Text(MEDIA_STREAM_TAG, u"genre"), u"\u00E9t\u00E9");
    EXPECT_EQ(Text(MEDIA_STREAM_TAG, u"album"), u"(none)") << "the trailer is the shell's to read";
    std::vector<uint8_t> image;
    ASSERT_TRUE(Field(MEDIA_STREAM_TAG, u"image", &image));
    EXPECT_EQ(image, picture);

    // A tag that claims more than the file holds: what is there still reads.
    std::vector<uint8_t> cut = Id3v2Tag(3).Raw("TIT2", 0, "Short").Bytes(5000);
    // The file is the tag alone, whose header claims 5000 bytes that are not there.
    ByteFile::Write(Host("cut.mp3"), cut);
    Read(u"\\cut.mp3"); // no audio behind it: nothing to play
    // Asked again with no time to wait, the info still has to answer with a failure.
    EXPECT_EQ(m_reader->Info()->WaitReady(0, 0) < 0, true);
}

TEST_F(MediaInfoTest, APictureAbove16MiBIsNotServed) {
    std::vector<uint8_t> huge = Png();
    // 16 MiB is 16777216 bytes, so this picture is one byte over the limit. The added bytes are
    // zeros behind a complete PNG.
    huge.resize((16u << 20) + 1); // what follows a PNG's end is not looked at
    WriteId3File("big.mp3", Id3v2Tag(3).Raw("TIT2", 0, "Big").Picture(huge).Bytes());
    ASSERT_EQ(Read(u"\\big.mp3"), S_OK);
    // Only the picture is left out; the rest of the same tag is still served.
    EXPECT_EQ(Text(MEDIA_STREAM_TAG, u"title"), u"Big");
    std::vector<uint8_t> image;
    EXPECT_FALSE(Field(MEDIA_STREAM_TAG, u"image", &image));
}

TEST_F(MediaInfoTest, RefusesWhatHoldsNothingToPlay) {
    IMediaInfo* info = nullptr;
    // A bare info instead of the reader, so that Open's own result is seen and one object takes
    // several refused opens in a row.
    ASSERT_EQ(m_engine->CreateMediaInfo(&info), S_OK);
    EXPECT_LT(info->WaitReady(0, 0), 0) << "nothing opened";
    EXPECT_LT(info->Open(u"\\missing.mp3", 1), 0);
    // A plain open of a FIFO for reading blocks until a writer comes. None ever does here, so an
    // engine that opened it that way would hang the test.
    ASSERT_EQ(mkfifo(Host("pipe.mp3").c_str(), 0600), 0);
    EXPECT_LT(info->Open(u"\\pipe.mp3", 1), 0) << "no wait for a writer";
    ASSERT_EQ(mkdir(Host("folder.mp3").c_str(), 0700), 0);
    EXPECT_LT(info->Open(u"\\folder.mp3", 1), 0);
    info->Release();
    // The unnamed stream closes at the end of the statement, so the text is on disk before Read
    // opens it.
    std::ofstream(Host("text.mp3")) << "a text file named as music";
    EXPECT_LT(Read(u"\\text.mp3"), 0);
    std::ofstream(Host("empty.mp3"));
    EXPECT_LT(Read(u"\\empty.mp3"), 0);
}

TEST(MediaDiscoveryTest, APictureIsSizedOnlyWhenSomethingDecodesIt) {
    // There is no fixture and no engine here, so GStreamer is started by hand; a repeated gst_init
    // does no harm. The JPEG check relies on an installed decoder.
    gst_init(nullptr, nullptr);
    GstCaps* jpeg = gst_caps_from_string("image/jpeg");
    GstCaps* unknown = gst_caps_from_string("video/x-nothing-decodes-this");
    EXPECT_TRUE(velmora::MediaDiscovery::HasDecoder(jpeg));
    EXPECT_FALSE(velmora::MediaDiscovery::HasDecoder(unknown));
    gst_caps_unref(jpeg);
    gst_caps_unref(unknown);
}

// GStreamer has turned each 8-bit byte into one character, so the function has to get the bytes
// back first: C3 96 is U+00D6, the byte D6. The four bytes D6 D0 CE C4 then read as GBK and come
// out as two characters in UTF-8.
TEST(TagFieldsTest, ReadsEightBitTextAsGbkWhereValid) {
    struct Case {
        const char* latin1AsUtf8; // 8-bit bytes as GStreamer reads them
        const char* expected;
    } cases[] = {
        {"\xC3\x96\xC3\x90\xC3\x8E\xC3\x84", "\xE4\xB8\xAD\xE6\x96\x87"}, // D6 D0 CE C4: GBK
        {"Caf\xC3\xA9", "Caf\xC3\xA9"},                                   // E9 at the end: not GBK
        {"Plain", "Plain"},
        {"\xE4\xB8\xAD", "\xE4\xB8\xAD"}, // a character beyond ISO-8859-1 came from a wide frame
    };
    for (const Case& c : cases)
        EXPECT_EQ(velmora::TagFields::AsGbkWhereValid(c.latin1AsUtf8), c.expected) << c.latin1AsUtf8;
}

TEST(LeadingId3v2Test, PreparesWhatTheHeaderClaims) {
    using velmora::LeadingId3v2;
    std::vector<uint8_t> tag = Id3v2Tag(3).Raw("TIT2", 0, "T").Bytes();
    // The size counts the 10-byte header as well as the body, so it equals the whole tag.
    EXPECT_EQ(LeadingId3v2::TagSize(tag.data(), tag.size()), tag.size());
    EXPECT_EQ(LeadingId3v2::Prepare(tag.data(), tag.size()), tag);
    // Longer than the file: padded with zeros (padding, to the parser).
    std::vector<uint8_t> lying = Id3v2Tag(3).Raw("TIT2", 0, "T").Bytes(100);
    std::vector<uint8_t> padded = LeadingId3v2::Prepare(lying.data(), lying.size());
    // 100 claimed bytes and the 10-byte header make 110. The header stays as it was, since its
    // claim is true once the zeros are added.
    ASSERT_EQ(padded.size(), 110u);
    EXPECT_TRUE(std::equal(lying.begin(), lying.end(), padded.begin()));
    EXPECT_EQ(padded.back(), 0);
    // Beyond the most that is read: cut there, and the header says so.
    std::vector<uint8_t> huge = Id3v2Tag(3).Bytes(0x0FFFFFFF);
    // 0x0FFFFFFF is the most an ID3v2 size can say: four bytes of 7 bits each. After the cut the
    // header has to be rewritten, or the parser would look for bytes past the end.
    std::vector<uint8_t> cut = LeadingId3v2::Prepare(huge.data(), huge.size());
    ASSERT_EQ(cut.size(), LeadingId3v2::kMaxBytes);
    EXPECT_EQ(LeadingId3v2::TagSize(cut.data(), cut.size()), LeadingId3v2::kMaxBytes);
    // In turn: nothing at all, less than a header, a size byte with its top bit set, a version of
    // FF, and another magic. An empty result means there is no tag.
    const std::vector<std::vector<uint8_t>> notTags = {{},
                                                       {'I', 'D', '3'},
                                                       {'I', 'D', '3', 3, 0, 0, 0x80, 0, 0, 0},
                                                       {'I', 'D', '3', 0xFF, 0, 0, 0, 0, 0, 0},
                                                       {'T', 'A', 'G', 3, 0, 0, 0, 0, 0, 0}};
    for (const auto& bytes : notTags)
        EXPECT_TRUE(LeadingId3v2::Prepare(bytes.data(), bytes.size()).empty());
}
