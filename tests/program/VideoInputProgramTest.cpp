// The video input of a running shell from outside: the port's registry values, velmora-sim video,
// screen FILE.png through the shell's socket, and named events read with event wait.
#include <png.h>

#include <functional>
#include <thread>

#include "VelmoraUiFixture.h"
#include "windows.h"

namespace {

class VideoInputProgram : public VelmoraUi {
protected:
    std::string RegGet(const std::string& root, const std::string& name) {
        std::string out = dir + "/reg.out";
        std::string command = std::string(VELMORA_REG_TOOL) + " '" + root +
                              "' get 'HKEY_LOCAL_MACHINE\\Drivers\\Display\\VPORT' " + name + " >'" + out +
                              "' 2>&1";
        return std::system(command.c_str()) == 0 ? ReadFile(out) : "failed: " + ReadFile(out);
    }
    // The pixel at (x, y) of a PNG file as 0xRRGGBB; -1 when it cannot be read.
    static long PngPixel(const std::string& path, int x, int y) {
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str()))
            return -1;
        image.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) ||
            x >= static_cast<int>(image.width) || y >= static_cast<int>(image.height))
            return -1;
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * image.width + x) * 3];
        return long{p[0]} << 16 | long{p[1]} << 8 | p[2];
    }
    // The field number the camera's squares along the bottom of an 800 x 480 screen show (50 px each,
    // bit 0 leftmost); -1 when the file cannot be read.
    static long FieldNumber(const std::string& path) {
        long field = 0;
        for (int bit = 0; bit < 16; ++bit) {
            long pixel = PngPixel(path, 800 * bit / 16 + 25, 480 - 26);
            if (pixel < 0)
                return -1;
            field |= (pixel == 0xFFFFFF ? 1L : 0L) << bit;
        }
        return field;
    }
    static bool PngSize(const std::string& path, png_uint_32* width, png_uint_32* height) {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f)
            return false;
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        bool ok = !setjmp(png_jmpbuf(png));
        if (ok) {
            png_init_io(png, f);
            png_read_info(png, info);
            *width = png_get_image_width(png, info);
            *height = png_get_image_height(png, info);
        }
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return ok;
    }
};

} // namespace

TEST_F(VideoInputProgram, ThePortsValuesTheVideoCommandsTheScreenAndEvents) {
    std::string root = dir + "/root";
    std::filesystem::create_directories(root);
    ASSERT_TRUE(StartShell(root, {"--no-sim"}));
    std::string sim = Sim(root, "video status");
    EXPECT_NE(sim.find("running 0\ninput camera\nsignal on\nsystem 0\n"), std::string::npos) << sim;
    EXPECT_EQ(Sim(root, "video signal off"), "");
    EXPECT_EQ(Sim(root, "video system 4"), "");
    sim = Sim(root, "video status");
    EXPECT_NE(sim.find("signal off\nsystem 4\n"), std::string::npos) << sim;
    EXPECT_NE(Sim(root, "video system 256").find("exit 1: velmora-sim: usage"), std::string::npos);

    std::string png = dir + "/screen.png";
    EXPECT_EQ(Sim(root, "screen '" + png + "'"), "");
    png_uint_32 width = 0, height = 0;
    ASSERT_TRUE(PngSize(png, &width, &height));
    EXPECT_EQ(width, 800u);
    EXPECT_EQ(height, 480u);

    // What the shell sets for consumers outside it is read with its data.
    HANDLE radar = CreateEvent(nullptr, FALSE, FALSE, u"VEHICLE_INFO_EVENT");
    SetEventData(radar, 0x4321);
    SetEvent(radar);
    EXPECT_EQ(Sim(root, "event wait VEHICLE_INFO_EVENT 5000"), "17185\n") << "0x4321";
    EXPECT_NE(Sim(root, "event wait VEHICLE_INFO_EVENT 10").find("exit 1"), std::string::npos);
    CloseHandle(radar);
    EXPECT_EQ(Sim(root, "mhl connect"), "");

    QuitShell();
    EXPECT_EQ(RegGet(root, "deinterlacing_mode"), "deinterlacing_mode  dword  0x00000004 (4)\n");
    EXPECT_EQ(RegGet(root, "color_system"), "color_system  dword  0x00000000 (0)\n");
}

// Reverse by the rear-view driver's event: the camera's bars cover the screen, and leave with it.
TEST_F(VideoInputProgram, ReverseShowsTheCameraAndItsEndTheShellsPicture) {
    std::string root = dir + "/root";
    std::filesystem::create_directories(root);
    ASSERT_TRUE(StartShell(root, {"--no-sim"}));
    HANDLE rearView = CreateEvent(nullptr, FALSE, FALSE, u"EVT_REARVIEW_NOTIFY");
    std::string png = dir + "/screen.png";
    auto redBarShows = [&] {
        return Sim(root, "screen '" + png + "'").empty() && PngPixel(png, 800 * 5 / 8 + 20, 240) == 0xFF0000;
    };
    EXPECT_FALSE(redBarShows());
    SetEventData(rearView, 0x2222);
    SetEvent(rearView);
    auto until = [](const std::function<bool()>& done) {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60); !done();) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    };
    EXPECT_TRUE(until(redBarShows));
    EXPECT_EQ(PngPixel(png, 2, 2), 0x808080) << "the camera's corner mark";
    // The camera is live: its field number counts on.
    long first = FieldNumber(png);
    EXPECT_TRUE(until([&] { return Sim(root, "screen '" + png + "'").empty() && FieldNumber(png) > first; }))
        << first;
    SetEventData(rearView, 0x3333);
    SetEvent(rearView);
    EXPECT_TRUE(until([&] { return !redBarShows(); }));
    CloseHandle(rearView);
    QuitShell();
}
