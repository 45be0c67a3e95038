// The image buffer's bitmap writer: the 16-bit bit-field layout, byte for byte.
#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"
#include "gui/ImageBufferGL.h"

// A 3 x 2 buffer of 2-byte pixels holds 12 bytes. A width of 0 is refused, which shows as null
// pixels because a constructor has no result to return.
TEST(ImageBuffer, ConstructionGivesSizesAndThe565Code) {
    CImageBufferGL empty;
    EXPECT_EQ(empty.GetPixels(), nullptr);
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetBytesPerPixel(), 0);
    EXPECT_EQ(empty.GetPixelFormat(), CImageBufferGL::kFormatRGB565);
    CImageBufferGL sized(3, 2, 2);
    ASSERT_NE(sized.GetPixels(), nullptr);
    EXPECT_EQ(sized.GetPixelBytes(), 12u);
    EXPECT_EQ(sized.GetPixelFormat(), CImageBufferGL::kFormatRGB565);
    CImageBufferGL refused(0, 2, 2);
    EXPECT_EQ(refused.GetPixels(), nullptr);
}

TEST(ImageBuffer, SaveAsBmpWritesHeaderPixelsAsStoredAndTrailer) {
    guitest::TempRoot root;
    CImageBufferGL image(4, 2, 2);
    // Sixteen different values, 0x10 to 0x1F, so that a swapped byte or a moved row would show.
    // Rows of 4 * 2 = 8 bytes need no padding, and the file's pixels can be compared in one run.
    for (int i = 0; i < 16; ++i)
        image.GetPixels()[i] = static_cast<BYTE>(0x10 + i);
    ASSERT_TRUE(image.SaveAsBmp(u"\\small.bmp"));
    std::vector<uint8_t> file = root.Read("small.bmp");
    ASSERT_EQ(file.size(), 70u + 16u + 2u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    struct Field {
        size_t offset;
        int size;
        uint32_t value;
    };
    // Offset, width in bytes and value of each header field. The file size at 2 is 70 + 16 + 2 =
    // 88, while the image size at 34 is 16 and leaves out the trailer. The three masks from 54 on
    // are red, green and blue of 565.
    const Field fields[] = {
        {2, 4, 88}, {6, 4, 0},   {10, 4, 70},     {14, 4, 56},     {18, 4, 4},      {22, 4, 2},
        {26, 2, 1}, {28, 2, 16}, {30, 4, 3},      {34, 4, 16},     {38, 4, 0},      {42, 4, 0},
        {46, 4, 0}, {50, 4, 0},  {54, 4, 0xF800}, {58, 4, 0x07E0}, {62, 4, 0x001F}, {66, 4, 0},
    };
    for (const Field& f : fields) {
        uint32_t actual = f.size == 2 ? guitest::U16At(file, f.offset) : guitest::U32At(file, f.offset);
        EXPECT_EQ(actual, f.value) << "at offset " << f.offset;
    }
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(file[70 + i], 0x10 + i);
    // The trailer is two zero bytes after the last row.
    EXPECT_EQ(file[86], 0);
    EXPECT_EQ(file[87], 0);
}

TEST(ImageBuffer, An800x480Buffer565Gives768072Bytes) {
    guitest::TempRoot root;
    CImageBufferGL image(800, 480, 2);
    ASSERT_TRUE(image.SaveAsBmp(u"\\shot.bmp"));
    std::vector<uint8_t> file = root.Read("shot.bmp");
    // 800 * 480 * 2 = 768000 bytes of pixels, with 70 of headers and 2 of trailer.
    EXPECT_EQ(file.size(), 768072u);
    EXPECT_EQ(guitest::U32At(file, 2), 768072u);
    EXPECT_EQ(guitest::U32At(file, 34), 768000u);
}

TEST(ImageBuffer, AnEmptyBufferWritesNothing) {
    guitest::TempRoot root;
    CImageBufferGL empty;
    EXPECT_FALSE(empty.SaveAsBmp(u"\\empty.bmp"));
    EXPECT_FALSE(root.Exists("empty.bmp"));
}

TEST(ImageBuffer, ADescriptionBeyondThePixelsHeldWritesNothing) {
    guitest::TempRoot root;
    CImageBufferGL image(2, 2, 2);
    // The description now asks for 4 * 4 * 2 = 32 bytes, but the buffer holds 2 * 2 * 2 = 8;
    // writing it would read past the end.
    image.SetInfo(4, 4, 2, CImageBufferGL::kFormatRGB565);
    EXPECT_FALSE(image.SaveAsBmp(u"\\over.bmp"));
    EXPECT_FALSE(root.Exists("over.bmp"));
}

TEST(ImageBuffer, AFileThatCannotBeCreatedIsReportedOnTheConsole) {
    guitest::TempRoot root;
    CImageBufferGL image(2, 2, 2);
    testing::internal::CaptureStdout();
    // The temporary root has no such folder, so the file cannot be created.
    EXPECT_FALSE(image.SaveAsBmp(u"\\USB Disk\\shot0000.bmp"));
    // Pushes out what stdio still buffers before the captured text is read.
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: BMP File not found : \\USB Disk\\shot0000.bmp\n");
}
