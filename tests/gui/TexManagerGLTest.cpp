// The texture manager on a headless GL screen: skins packed here, loaded into textures and drawn
// back pixel for pixel; damaged skins, reloads and run-time textures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "GlScreen.h"
#include "gui/GuiTestSupport.h"
#include "gui/ImageBufferGL.h"
#include "gui/SkinFileWriter.h"
#include "gui/TexManagerGL.h"
#include "gui/TextureGL.h"

namespace {

using Bytes = std::vector<BYTE>;

// The skin's pictures, rows bottom first.
const Bytes kRgb = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180}; // 3 x 2
// The four alpha values differ, and the last pixel keeps its colour under alpha 0, so a path that
// blends, premultiplies or drops alpha gives other bytes than these.
const Bytes kRgba = {1, 2, 3, 255, 4, 5, 6, 128, 7, 8, 9, 64, 10, 11, 12, 0};                         // 2 x 2
// Each pixel is two bytes, low byte first: 0x00, 0xF8 is 0xF800, the five red bits all set, and
// 0x1F, 0x00 is 0x001F, the five blue bits. Only full and empty channels are used, so widening to
// 8 bits gives exactly 255 or 0.
const Bytes k565 = {0x00, 0xF8, 0x1F, 0x00}; // 2 x 1: red, blue

// The arguments after the id are bytes per pixel, width and height, and their product is the data
// size: 3 x 3 x 2 = 18 bytes for id 10. The order of the records matters to the tests: 11 is the
// second one found by a reload, and 12 is last, so cutting the file's final byte damages 12 alone.
CSkinFileWriter DaySkin() {
    CSkinFileWriter w;
    w.SetName(u"Day");
    w.AddRecord(10, 3, 3, 2, kRgb.data(), kRgb.size());
    w.AddRecord(11, 4, 2, 2, kRgba.data(), kRgba.size());
    w.AddRecord(12, 2, 2, 1, k565.data(), k565.size());
    return w;
}

// Each test gets a new screen, folder and log, so log counts start from nothing. Managers are
// locals of the test bodies and are therefore destroyed before these members, while the GL screen
// still exists.
class TexManager : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no GL call is made without a
    // screen. The folder has to exist before Write, because an ofstream creates files but not
    // directories.
    void SetUp() override {
        ASSERT_TRUE(screen.IsReady());
        root.MakeDir("ResidentFlash");
    }

    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before a manager opens it.
    void Write(const char* name, const Bytes& bytes) {
        std::ofstream(root.Host(std::string("ResidentFlash/") + name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The texture's picture drawn onto the screen's corner and read back as RGBA, bottom row first.
    Bytes DrawnPixels(const CTextureGL* texture) {
        // The picture may fill only part of the texture's storage, so both sizes are needed: a
        // picture 3 wide in storage 4 wide would be drawn with u = 3/4, leaving the unused column
        // out.
        SIZE pic = {}, tex = {};
        texture->GetSize(&pic);
        texture->GetTextureSize(&tex);
        // The viewport has the picture's size and the quad spans -1 to 1, so one screen pixel
        // falls on one texel. Samples then land on texel centres, where GL_LINEAR returns the
        // texel unmixed; any other scale would blur the values compared. The picture must fit the
        // 64 x 64 screen.
        glViewport(0, 0, pic.cx, pic.cy);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // With blending off and GL_REPLACE below, the texture's own colour and alpha reach the
        // screen unchanged, even where alpha is 0. Clearing to zero keeps an earlier drawing from
        // passing for this one.
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture->GetTexId());
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        const float u = static_cast<float>(pic.cx) / tex.cx, v = static_cast<float>(pic.cy) / tex.cy;
        const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        const GLfloat coords[] = {0, 0, u, 0, 0, v, u, v};
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, corners);
        glTexCoordPointer(2, GL_FLOAT, 0, coords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // Four bytes per pixel make each row a multiple of four, so the default pack alignment
        // adds no padding and the buffer size is exact.
        Bytes rgba(static_cast<size_t>(pic.cx) * pic.cy * 4);
        glReadPixels(0, 0, pic.cx, pic.cy, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    GlScreen screen{64, 64};
    guitest::TempRoot root;
    guitest::DebugLog log;
};

struct Expected {
    int id;
    int width, height;
    Bytes rgba;
};

// What DrawnPixels must return for the records of DaySkin, in the same order of rows. Pictures
// stored without alpha, ids 10 and 12, read back with alpha 255.
const Expected kDay[] = {
    {10, 3, 2, {10,  20,  30,  255, 40,  50,  60,  255, 70,  80,  90,  255,
                100, 110, 120, 255, 130, 140, 150, 255, 160, 170, 180, 255}},
    {11, 2, 2, kRgba},
    {12, 2, 1, {255, 0, 0, 255, 0, 0, 255, 255}},
};

} // namespace

TEST_F(TexManager, LoadSkinMakesATextureOfEveryRecordWithItsPixels) {
    Write("day.skn", DaySkin().GetBytes());
    CTexManagerGL manager(nullptr, nullptr);
    // The file was written as day.skn, so finding it under DAY.skn shows that the lookup ignores
    // case. The manager still reports the path as the caller spelled it.
    ASSERT_TRUE(manager.LoadSkin(u"\\ResidentFlash\\DAY.skn")) << log.Text();
    EXPECT_EQ(std::u16string(manager.GetSkinName().GetBuffer()), u"Day");
    EXPECT_EQ(std::u16string(manager.GetSkinPath().GetBuffer()), u"\\ResidentFlash\\DAY.skn");
    for (const Expected& e : kDay) {
        CTextureGL* texture = manager.GetTexture(e.id);
        ASSERT_NE(texture, nullptr) << e.id;
        SIZE size = {};
        texture->GetSize(&size);
        EXPECT_EQ(size.cx, e.width) << e.id;
        EXPECT_EQ(size.cy, e.height) << e.id;
        EXPECT_EQ(texture->GetFilter(), GL_LINEAR);
        EXPECT_EQ(DrawnPixels(texture), e.rgba) << e.id;
    }
    EXPECT_EQ(log.Count("--Bengin to read Skin file....\\ResidentFlash\\DAY.skn\n"), 1);
    EXPECT_EQ(log.Count("---End to read skin file...."), 1);
    EXPECT_EQ(log.Count("FAILED"), 0) << log.Text();
}

TEST_F(TexManager, FirstPictureOfAnIdStaysAcrossRecordsAndSkins) {
    CSkinFileWriter first = DaySkin();
    const Bytes white = {255, 255, 255};
    // A second record for id 10 in the same file, one white pixel. Were it to replace the first,
    // DrawnPixels would return 4 bytes of 255 instead of the 24 expected.
    first.AddRecord(10, 3, 1, 1, white.data(), white.size());
    Write("day.skn", first.GetBytes());
    CSkinFileWriter second;
    second.SetName(u"Night");
    second.AddRecord(11, 3, 1, 1, white.data(), white.size());
    second.AddRecord(20, 3, 1, 1, white.data(), white.size());
    Write("night.skn", second.GetBytes());

    CTexManagerGL manager(nullptr, nullptr);
    ASSERT_TRUE(manager.LoadSkin(u"\\ResidentFlash\\day.skn"));
    ASSERT_TRUE(manager.LoadSkin(u"\\ResidentFlash\\night.skn"));
    // The name follows the skin loaded last, although the pictures of ids 10 and 11 still come
    // from the first.
    EXPECT_EQ(std::u16string(manager.GetSkinName().GetBuffer()), u"Night");
    for (const Expected& e : {kDay[0], kDay[1]})
        EXPECT_EQ(DrawnPixels(manager.GetTexture(e.id)), e.rgba) << e.id;
    ASSERT_NE(manager.GetTexture(20), nullptr) << "a new id of the second skin is added";
}

TEST_F(TexManager, MissingOrNullSkinLoadsNothing) {
    CTexManagerGL manager(nullptr, nullptr);
    EXPECT_FALSE(manager.LoadSkin(nullptr));
    EXPECT_FALSE(manager.LoadSkin(u"\\ResidentFlash\\none.skn"));
    EXPECT_EQ(log.Count("Skin file not found \\ResidentFlash\\none.skn.\n"), 1);
    // A failed load records no path, so the buffer is still null.
    EXPECT_EQ(manager.GetSkinPath().GetBuffer(), nullptr);
}

TEST_F(TexManager, DamagedSkinIsRefusedWhole) {
    Bytes sound = DaySkin().GetBytes();
    struct {
        const char* name;
        Bytes bytes;
        const char* why;
    } cases[] = {
        {"cut", Bytes(sound.begin(), sound.end() - 1), "record 12: pixels run past the end of the file"},
        {"lying", sound, "record count 1000 runs past the end of the file"},
        {"unnamed", sound, "skin name without its terminating zero"},
        {"stub", {'s', 'k', 'i', 'n'}, "header shorter than 72 bytes"},
    };
    // The record count is stored low byte first at offset 68: 0xE8 + 0x03 x 256 = 232 + 768 =
    // 1000. The file holds three records, so the count must be checked against the file's length.
    cases[1].bytes[68] = 0xE8; // 1000
    cases[1].bytes[69] = 0x03;
    // The name takes the 64 bytes from offset 4 to 67, which is 32 UTF-16 units. Filling them all
    // leaves no terminating zero, and a reader that trusted one would run on into the count.
    std::fill(cases[2].bytes.begin() + 4, cases[2].bytes.begin() + 68, 'n');
    for (const auto& c : cases) {
        std::string file = std::string(c.name) + ".skn";
        Write(file.c_str(), c.bytes);
        CTexManagerGL manager(nullptr, nullptr);
        std::u16string path = u"\\ResidentFlash\\" + velmora::Utf8ToUtf16(file);
        EXPECT_FALSE(manager.LoadSkin(path.c_str())) << c.name;
        // The log is shared by all the cases, but the file name in the line keeps each count
        // separate.
        EXPECT_EQ(log.Count(std::string("Skin file damaged \\ResidentFlash\\") + file + ": " + c.why + ".\n"),
                  1)
            << log.Text();
        // In the cut file record 10 is intact and comes before the damage, yet no texture of it
        // may remain: a skin loads whole or not at all.
        EXPECT_EQ(manager.GetTexture(10), nullptr) << c.name;
    }
}

TEST_F(TexManager, SkinThatIsNoFileOrTooLargeIsNotRead) {
    Write("huge.skn", DaySkin().GetBytes());
    // Sparse: the length, not the bytes, is what the loader must refuse before reading.
    std::filesystem::resize_file(root.Host("ResidentFlash/huge.skn"), 1ull << 41);
    // Nobody writes to it: a reader that waited for a writer would hang here.
    ASSERT_EQ(std::system(("mkfifo '" + root.Host("ResidentFlash/pipe.skn") + "'").c_str()), 0);
    struct {
        const char16_t* path;
        const char* line;
    } cases[] = {
        {u"\\ResidentFlash", "Skin file is a folder: \\ResidentFlash.\n"},
        {u"\\ResidentFlash\\pipe.skn",
         "Skin file is not a file (a pipe or a device): \\ResidentFlash\\pipe.skn.\n"},
        {u"", "Skin file not found .\n"},
        {u"\\ResidentFlash\\huge.skn", "Skin file cannot be read \\ResidentFlash\\huge.skn.\n"},
    };
    for (const auto& c : cases) {
        CTexManagerGL manager(nullptr, nullptr);
        EXPECT_FALSE(manager.LoadSkin(c.path)) << c.line;
        // Counted before the reload below, which opens the skin too and can log the same line a
        // second time.
        EXPECT_EQ(log.Count(c.line), 1) << log.Text();
        EXPECT_FALSE(manager.ReloadTextureFromSkin(11, c.path)) << c.line;
        EXPECT_EQ(manager.GetTexture(11), nullptr);
    }
}

// A record count of zero is valid: the load succeeds and the skin's name is taken, unlike a file
// too short for its header.
TEST_F(TexManager, SkinWithoutPicturesLoads) {
    CSkinFileWriter empty;
    empty.SetName(u"Bare");
    Write("bare.skn", empty.GetBytes());
    CTexManagerGL manager(nullptr, nullptr);
    EXPECT_TRUE(manager.LoadSkin(u"\\ResidentFlash\\bare.skn"));
    EXPECT_EQ(std::u16string(manager.GetSkinName().GetBuffer()), u"Bare");
}

TEST_F(TexManager, GetTextureOfAnUnknownIdLogsEachCall) {
    CTexManagerGL manager(nullptr, nullptr);
    EXPECT_EQ(manager.GetTexture(77), nullptr);
    EXPECT_EQ(manager.GetTexture(77), nullptr);
    // A miss is not remembered, so two calls give two lines.
    EXPECT_EQ(log.Count("GetTexture FAILED!:77.\n"), 2);
    EXPECT_EQ(manager.GetImage(78), nullptr);
    EXPECT_EQ(log.Count("GetImage FAILED!:78.\n"), 1);
}

TEST_F(TexManager, ReloadFromSkinPutsTheSkinPictureBack) {
    Write("day.skn", DaySkin().GetBytes());
    CTexManagerGL manager(nullptr, nullptr);
    ASSERT_TRUE(manager.LoadSkin(u"\\ResidentFlash\\day.skn"));
    const Bytes grey(2 * 2 * 4, 99);
    // The buffer is 2 x 2 pixels of 4 bytes, with alpha 99 as well, so it differs from the skin's
    // picture in each pixel and the later restore can't pass by accident.
    ASSERT_TRUE(manager.ReloadTextureFromBuff(11, grey.data(), 0, 2, 2, 4, FALSE, GL_LINEAR, 4));
    EXPECT_EQ(DrawnPixels(manager.GetTexture(11)), grey) << "album art in place of the skin picture";

    ASSERT_TRUE(manager.ReloadTextureFromSkin(11, u"\\ResidentFlash\\day.skn"));
    EXPECT_EQ(DrawnPixels(manager.GetTexture(11)), kRgba);
    EXPECT_EQ(log.Count("Begin to ReloadTextureFromSkin....\\ResidentFlash\\day.skn,id:11\n"), 1);
    // The try count starts at one and stops at the match: id 11 is the second record of the file.
    EXPECT_EQ(log.Count("++Get right id:11, iTryCnt :2, cx:2,cy:2,depth:4\n"), 1) << log.Text();
    EXPECT_EQ(log.Count("End to ReloadTextureFromSkin....take:"), 1);
}

TEST_F(TexManager, ReloadFromSkinOfAnAbsentIdReadsEveryHeadAndSucceeds) {
    Write("day.skn", DaySkin().GetBytes());
    CTexManagerGL manager(nullptr, nullptr);
    ASSERT_TRUE(manager.LoadSkin(u"\\ResidentFlash\\day.skn"));
    // An id that the skin lacks is no error: the call returns TRUE with nothing replaced, so a
    // caller can't learn from the result whether a picture was found.
    EXPECT_TRUE(manager.ReloadTextureFromSkin(99, u"\\ResidentFlash\\day.skn"));
    EXPECT_EQ(log.Count("Begin to ReloadTextureFromSkin"), 1);
    EXPECT_EQ(log.Count("End to ReloadTextureFromSkin"), 1);
    EXPECT_EQ(log.Count("++Get right id"), 0);
    EXPECT_FALSE(manager.ReloadTextureFromSkin(11, nullptr));
    EXPECT_FALSE(manager.ReloadTextureFromSkin(11, u"\\ResidentFlash\\none.skn"));
    EXPECT_EQ(log.Count("Skin file not found \\ResidentFlash\\none.skn.\n"), 1);
}

TEST_F(TexManager, ReloadFromACutSkinLeavesTheTextureAlone) {
    Bytes sound = DaySkin().GetBytes();
    Write("day.skn", sound);
    Write("cut.skn", Bytes(sound.begin(), sound.end() - 1));
    CTexManagerGL manager(nullptr, nullptr);
    ASSERT_TRUE(manager.LoadSkin(u"\\ResidentFlash\\day.skn"));
    // Record 12 has one of its 4 bytes missing. The size check has to come before the pixels are
    // read or the texture is touched, which is why the old picture is still there afterwards.
    EXPECT_FALSE(manager.ReloadTextureFromSkin(12, u"\\ResidentFlash\\cut.skn"));
    EXPECT_EQ(log.Count("Skin file damaged \\ResidentFlash\\cut.skn: record 12: pixels run past"), 1)
        << log.Text();
    EXPECT_EQ(log.Count("++Get right id"), 0) << "no pixels are read from beyond the file";
    EXPECT_EQ(DrawnPixels(manager.GetTexture(12)), kDay[2].rgba);
}

TEST_F(TexManager, RawTexturesKeepTheirCopyOnRequestAndIdsStayUnique) {
    CTexManagerGL manager(nullptr, nullptr);
    ASSERT_TRUE(manager.AddTextureFromRaw(2000, kRgba.data(), 2, 2, 4, TRUE, GL_LINEAR, 4));
    // The refused picture differs in size and depth from the one held, so a partial replacement
    // would show in the checks of the copy and of the texture below.
    EXPECT_FALSE(manager.AddTextureFromRaw(2000, kRgb.data(), 3, 2, 3, TRUE, GL_LINEAR, 3));
    ASSERT_TRUE(manager.AddTextureFromRaw(2001, kRgb.data(), 3, 2, 3, FALSE, GL_LINEAR, 3));
    EXPECT_FALSE(manager.AddTextureFromRaw(2002, nullptr, 3, 2, 3, TRUE, GL_LINEAR, 3));

    CImageBufferGL* copy = manager.GetImage(2000);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetWidth(), 2);
    EXPECT_EQ(copy->GetHeight(), 2);
    EXPECT_EQ(Bytes(copy->GetPixels(), copy->GetPixels() + copy->GetPixelBytes()), kRgba);
    EXPECT_EQ(DrawnPixels(manager.GetTexture(2000)), kRgba) << "the failed second add left the first";
    // Added with FALSE for keeping a copy: the texture exists, but there is no image to return.
    EXPECT_EQ(manager.GetImage(2001), nullptr);
    EXPECT_EQ(manager.GetTexture(2002), nullptr) << "a failed creation keeps no texture";
    EXPECT_EQ(manager.GetImage(2002), nullptr);

    const Bytes grey(2 * 2 * 4, 99);
    ASSERT_TRUE(manager.ReloadTextureFromBuff(2000, grey.data(), 0, 2, 2, 4, TRUE, GL_LINEAR, 4));
    // Fetched again, because the reload has replaced the copy's contents and the earlier pointer
    // shouldn't be relied on.
    copy = manager.GetImage(2000);
    EXPECT_EQ(Bytes(copy->GetPixels(), copy->GetPixels() + copy->GetPixelBytes()), grey);
    // A reload needs an id that already has a texture; it does not create one.
    EXPECT_FALSE(manager.ReloadTextureFromBuff(2003, grey.data(), 0, 2, 2, 4, TRUE, GL_LINEAR, 4));
}

TEST_F(TexManager, FileTextureOfATakenIdIsRefusedWithoutOpeningTheFile) {
    CTexManagerGL manager(nullptr, nullptr);
    ASSERT_TRUE(manager.AddTextureFromRaw(2000, kRgba.data(), 2, 2, 4, FALSE, GL_LINEAR, 4));
    EXPECT_FALSE(manager.AddTextureFromFile(2000, u"\\ResidentFlash\\wallpaper.jpg", 256, 128, FALSE,
                                            GL_LINEAR, TRUE, 5));
    // No wallpaper.jpg was written, so the call would fail even if it reached the file. Only the
    // absent log line shows that the id was checked first.
    EXPECT_EQ(log.Count("begin to load image"), 0);
    EXPECT_FALSE(manager.AddTextureFromFile(2001, u"\\ResidentFlash\\wallpaper.jpg", 256, 128, FALSE,
                                            GL_LINEAR, FALSE, 8));
    EXPECT_EQ(manager.GetTexture(2001), nullptr) << "a picture that cannot be read adds nothing";
}

TEST_F(TexManager, UpdateFromFileBufferNeedsATextureAndBytes) {
    CTexManagerGL manager(nullptr, nullptr);
    const BYTE bytes[8] = {};
    // Id 5 has no texture yet, so this fails whatever the bytes are. The two calls after the add
    // fail on their arguments instead: a null buffer and a negative length.
    EXPECT_FALSE(manager.UpdateTextureFromFileBuffer(5, bytes, sizeof bytes, 0, GL_LINEAR));
    ASSERT_TRUE(manager.AddTextureFromRaw(5, kRgba.data(), 2, 2, 4, FALSE, GL_LINEAR, 4));
    EXPECT_FALSE(manager.UpdateTextureFromFileBuffer(5, nullptr, 8, 0, GL_LINEAR));
    EXPECT_FALSE(manager.UpdateTextureFromFileBuffer(5, bytes, -1, 0, GL_LINEAR));
    EXPECT_EQ(DrawnPixels(manager.GetTexture(5)), kRgba);
}

TEST_F(TexManager, OwnerAndSettingsAreThoseItWasMadeWith) {
    // These addresses point at no object, so the manager may only store and return them; reading
    // through either would most likely crash the test.
    auto* owner = reinterpret_cast<CGUI_Quillon*>(0x1000);
    auto* config = reinterpret_cast<CAppConfig*>(0x2000);
    CTexManagerGL manager(owner, config);
    EXPECT_EQ(manager.GetOwner(), owner);
    EXPECT_EQ(manager.GetConfig(), config);
}

TEST_F(TexManager, DefaultSkinGivesTheBackgroundOnTheScreenGrid) {
    root.MakeDir("ResidentFlash/VelmoraUI/Skins");
    std::filesystem::copy_file(VELMORA_DEFAULT_SKIN,
                               root.Host("ResidentFlash/VelmoraUI/Skins/skin_velmora.skn"));
    CTexManagerGL manager(nullptr, nullptr);
    ASSERT_TRUE(manager.LoadSkin(u"\\ResidentFlash\\VelmoraUI\\Skins\\skin_velmora.skn")) << log.Text();
    CTextureGL* background = manager.GetTexture(9001);
    ASSERT_NE(background, nullptr);
    SIZE size = {}, storage = {};
    background->GetSize(&size);
    background->GetTextureSize(&storage);
    EXPECT_EQ(size.cx, 800);
    EXPECT_EQ(size.cy, 480);
    // The storage sides are the next powers of two: 1024 for 800 and 512 for 480. Drawing the
    // picture therefore takes texture coordinates up to 800/1024 = 0.78125 and 480/512 = 0.9375,
    // not 1.
    EXPECT_EQ(storage.cx, 1024);
    EXPECT_EQ(storage.cy, 512);
}
