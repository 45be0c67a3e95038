// velmora-skin run as a process: pack a folder of PNG pictures, list the skin, extract them again.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A code of -1 means the tool did not exit normally, for example because a signal ended it.
struct Outcome {
    int code = -1;
    std::string out, err;
};

// Runs the tool with stdout and stderr in files, so neither pipe can fill up.
Outcome RunTool(const fs::path& dir, std::vector<std::string> args) {
    // The tool's path goes in front because execv takes it both as the program and as argv[0].
    args.insert(args.begin(), VELMORA_SKIN_TOOL);
    fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    pid_t child = fork();
    if (child == 0) {
        // Opening with "w" empties the files, so an Outcome holds the output of one run. The child
        // leaves through _exit, which skips the exit handlers and stdio buffers copied from the
        // test process. Codes 126 and 127 stay apart from the 0, 1 and 2 that the tests expect of
        // the tool.
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
            _exit(126);
        std::vector<char*> argv;
        // The pointers lead into the strings of args, which must stay unchanged until execv; the
        // list has to end with a null pointer.
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    // The files are read after the child has ended, so its output is complete.
    waitpid(child, &status, 0);
    Outcome o;
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream o1(out), o2(err);
    o.out.assign(std::istreambuf_iterator<char>(o1), {});
    o.err.assign(std::istreambuf_iterator<char>(o2), {});
    return o;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // top row first
};

// A row stride of 0 tells libpng that the rows are packed without gaps, top row first. A failed
// ASSERT returns from this function alone, and the caller goes on.
void WritePng(const fs::path& path, const Picture& p) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = p.width;
    png.height = p.height;
    png.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, p.rgba.data(), 0, nullptr)) << png.message;
}

// A file that cannot be read gives an empty picture of 0 x 0, which the size and pixel comparisons
// in the tests then report.
Picture ReadPng(const fs::path& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    Picture p;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return p;
    // Set after the header is read, since that call fills in the file's own format. PNG_IMAGE_SIZE
    // depends on it: with RGBA it is width * height * 4.
    png.format = PNG_FORMAT_RGBA;
    p.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, p.rgba.data(), 0, nullptr))
        return {};
    p.width = png.width;
    p.height = png.height;
    return p;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Reads four bytes, low byte first; at + 3 must lie inside b, as nothing checks it. The top byte
// is cast before the shift because a uint8_t is promoted to int, and 0x80 or more shifted by 24
// does not fit there.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// 3 x 2, opaque, each pixel different; values that 5-6-5 holds exactly.
const Picture kOpaque = {3, 2, {0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0xFF,
                                0x84, 0x82, 0x84, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF}};
// 2 x 2 with translucent pixels.
const Picture kTranslucent = {2, 2, {10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255, 100, 110, 120, 1}};

// Each test gets its own folder with two pictures, whose file names give the texture ids, and a
// text file that pack must skip with a message. As text "1203" sorts before "7", so the order of
// the records shows that ids are compared as numbers.
class SkinTool : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/velmora-skin-XXXXXX";
        // mkdtemp writes the final name into the array, which is why it cannot be a string
        // literal.
        m_dir = mkdtemp(tmpl);
        fs::create_directories(m_dir / "pictures");
        WritePng(m_dir / "pictures" / "1203.png", kOpaque);
        WritePng(m_dir / "pictures" / "7.png", kTranslucent);
        std::ofstream(m_dir / "pictures" / "notes.txt") << "not a picture";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    Outcome Run(std::vector<std::string> args) { return RunTool(m_dir, std::move(args)); }
    std::string At(const char* name) const { return (m_dir / name).string(); }

    fs::path m_dir;
};

} // namespace

TEST_F(SkinTool, PackWritesRecordsByIdWithTheirDepthAndRowsBottomFirst) {
    Outcome o = Run({"pack", At("pictures"), At("out.skn"), "--name", "Test skin"});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.err.find("notes.txt: not named by a texture id"), std::string::npos) << o.err;
    std::vector<uint8_t> b = ReadBytes(m_dir / "out.skn");
    // 72 bytes of header, then 16 + 16 for the first record and 16 + 18 for the second: 138 in
    // all. Rows of 9 bytes are not padded to a multiple of four.
    ASSERT_EQ(b.size(), 72u + (16 + 2 * 2 * 4) + (16 + 3 * 2 * 3));
    EXPECT_EQ(b[4], 'T');
    EXPECT_EQ(b[5], 0);
    // The name starts at byte 4 with two bytes a character. "Test skin" has 9, so its end is at 4
    // + 18 = 22. The record count at 68 leaves 64 bytes for the name: 31 characters and the zero.
    EXPECT_EQ(b[4 + 2 * 9], 0) << "name is zero-terminated";
    EXPECT_EQ(U32(b, 68), 2u);
    // Id 7 first (ids ascending), 4 bytes for the translucent picture; its bottom row comes first.
    EXPECT_EQ(U32(b, 72), 7u);
    // A record header is four 32-bit values: id, bytes per pixel, width and height. The pixels
    // follow at 88.
    EXPECT_EQ(U32(b, 76), 4u);
    EXPECT_EQ(U32(b, 80), 2u);
    EXPECT_EQ(U32(b, 84), 2u);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 88, b.begin() + 92), (std::vector<uint8_t>{70, 80, 90, 255}));
    size_t second = 88 + 16;
    EXPECT_EQ(U32(b, second), 1203u);
    EXPECT_EQ(U32(b, second + 4), 3u);
    EXPECT_EQ(U32(b, second + 8), 3u);
    EXPECT_EQ(U32(b, second + 12), 2u);
    // An opaque picture is stored without alpha, three bytes a pixel, again from the bottom-left.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + second + 16, b.begin() + second + 19),
              (std::vector<uint8_t>{0x84, 0x82, 0x84}));
}

TEST_F(SkinTool, ListShowsNameAndEachRecord) {
    ASSERT_EQ(Run({"pack", At("pictures"), At("out.skn"), "--name", "Test skin"}).code, 0);
    Outcome o = Run({"list", At("out.skn")});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "name: Test skin\nrecords: 2\n7  4  2x2\n1203  3  3x2\n");
}

// Alpha is dropped for the opaque picture and must come back as 255. The translucent one has a
// pixel with alpha 0 and colour 10, 20, 30, which must also survive, so colours may not be
// multiplied by alpha on the way.
TEST_F(SkinTool, ExtractGivesBackThePackedPicturesExactly) {
    ASSERT_EQ(Run({"pack", At("pictures"), At("out.skn")}).code, 0);
    for (auto [id, picture] : {std::pair{"7", &kTranslucent}, std::pair{"1203", &kOpaque}}) {
        Outcome o = Run({"extract", At("out.skn"), id, At("back.png")});
        ASSERT_EQ(o.code, 0) << o.err;
        Picture back = ReadPng(m_dir / "back.png");
        EXPECT_EQ(back.width, picture->width) << id;
        EXPECT_EQ(back.height, picture->height) << id;
        EXPECT_EQ(back.rgba, picture->rgba) << id;
    }
    EXPECT_NE(Run({"list", At("out.skn")}).out.find("name: pictures\n"), std::string::npos)
        << "without --name the folder names the skin";
}

TEST_F(SkinTool, Rgb565PacksOpaquePicturesInTwoBytes) {
    ASSERT_EQ(Run({"pack", At("pictures"), At("out.skn"), "--rgb565"}).code, 0);
    EXPECT_NE(Run({"list", At("out.skn")}).out.find("7  4  2x2\n1203  2  3x2\n"), std::string::npos)
        << "translucent pictures keep 4 bytes";
    std::vector<uint8_t> b = ReadBytes(m_dir / "out.skn");
    // Header, then record 7 with its own header and 16 bytes of pixels, then the header of record
    // 1203: 72 + 16 + 16 + 16 = 120.
    size_t pixels = 72 + 16 + 2 * 2 * 4 + 16;
    // The bottom-left pixel 0x84, 0x82, 0x84 is 5-6-5 word 0x8410, low byte first.
    EXPECT_EQ(b[pixels], 0x10);
    // 0x84 >> 3 is 16 and 0x82 >> 2 is 32, so the word is 16 << 11 | 32 << 5 | 16 = 0x8410.
    EXPECT_EQ(b[pixels + 1], 0x84);
    ASSERT_EQ(Run({"extract", At("out.skn"), "1203", At("back.png")}).code, 0);
    // Widening has to repeat the top bits: 16 becomes 16 << 3 | 16 >> 2 = 0x84, where a plain
    // shift would give 0x80.
    EXPECT_EQ(ReadPng(m_dir / "back.png").rgba, kOpaque.rgba) << "these colours survive 5-6-5";
}

TEST_F(SkinTool, FailuresSayWhyAndExitNonZero) {
    ASSERT_EQ(Run({"pack", At("pictures"), At("out.skn")}).code, 0);
    std::vector<uint8_t> b = ReadBytes(m_dir / "out.skn");
    // One byte short at the end, which falls in the last record; with ids ascending that is 1203,
    // the one named in the message.
    std::ofstream(m_dir / "cut.skn", std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size() - 1));
    // Code 2 is for a command line that makes no sense, code 1 for a proper command that fails on
    // its data. "7x" must not pass as 7, and the name of 32 letters is one over the limit.
    struct {
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {{"extract", At("out.skn"), "99", At("x.png")}, 1, "no texture 99"},
        {{"extract", At("out.skn"), "7x", At("x.png")}, 2, "not a texture id"},
        {{"list", At("cut.skn")}, 1, "record 1203: pixels run past the end of the file"},
        {{"list", At("none.skn")}, 1, "cannot be opened"},
        {{"pack", At("pictures"), At("long.skn"), "--name", std::string(32, 'n')}, 1, "longer than 31"},
        {{"pack", At("pictures")}, 2, "usage"},
        {{"unpack"}, 2, "usage"},
    };
    for (const auto& c : cases) {
        Outcome o = Run(c.args);
        EXPECT_EQ(o.code, c.code) << c.args[0] << " " << c.says;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    }
    EXPECT_FALSE(fs::exists(m_dir / "long.skn"));
}

// The name 5.png is a valid id, so unlike notes.txt the file is not skipped: it stops the pack,
// and no output file is left.
TEST_F(SkinTool, APictureThatIsNotPngStopsThePack) {
    std::ofstream(m_dir / "pictures" / "5.png") << "garbage";
    Outcome o = Run({"pack", At("pictures"), At("out.skn")});
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find("5.png"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(m_dir / "out.skn"));
}

// 0007 and 7 are different file names but the same number, and ids are compared as numbers.
TEST_F(SkinTool, TwoPicturesForOneIdStopThePack) {
    WritePng(m_dir / "pictures" / "0007.png", kOpaque);
    Outcome o = Run({"pack", At("pictures"), At("out.skn")});
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find("two pictures for texture 7"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(m_dir / "out.skn"));
}
