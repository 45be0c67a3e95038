// The video input of a running shell from outside: the port's registry values, velmora-sim video,
// screen FILE.png through the shell's socket, and named events read with event wait.
#include <png.h>

#include <thread>

#include "velmora/PlatformConfig.h"
#include "VelmoraUiFixture.h"
#include "windows.h"

namespace {

class VideoInputProgram : public VelmoraUi {
protected:
    // velmora-sim's output, or "exit N: …" when it failed.
    std::string Sim(const std::string& root, const std::string& words) {
        std::string out = dir + "/sim.out";
        std::string command =
            std::string(VELMORA_SIM_TOOL) + " '" + root + "' " + words + " >'" + out + "' 2>&1";
        int status = std::system(command.c_str());
        int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return code == 0 ? ReadFile(out) : "exit " + std::to_string(code) + ": " + ReadFile(out);
    }
    std::string RegGet(const std::string& root, const std::string& name) {
        std::string out = dir + "/reg.out";
        std::string command = std::string(VELMORA_REG_TOOL) + " '" + root +
                              "' get 'HKEY_LOCAL_MACHINE\\Drivers\\Display\\VPORT' " + name + " >'" + out +
                              "' 2>&1";
        return std::system(command.c_str()) == 0 ? ReadFile(out) : "failed: " + ReadFile(out);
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
    velmora::Config().root = root;
    HANDLE launched = CreateEvent(nullptr, FALSE, FALSE, u"EVT_UI_LAUNCHED");
    ASSERT_NE(launched, nullptr);
    int shellCode = -1;
    std::thread shell([&] {
        shellCode = Run({"--headless", "--no-sim", "--root", root, "--quit-after", "120"});
    });
    ASSERT_EQ(WaitForSingleObject(launched, 60000), WAIT_OBJECT_0);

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
    EXPECT_EQ(Sim(root, "event wait VEHICLE_INFO_EVENT 5000"), "set 0x00004321\n");
    EXPECT_NE(Sim(root, "event wait VEHICLE_INFO_EVENT 10").find("exit 1"), std::string::npos);
    CloseHandle(radar);
    EXPECT_EQ(Sim(root, "mhl connect"), "");

    EXPECT_TRUE(AskToQuit());
    shell.join();
    CloseHandle(launched);
    EXPECT_EQ(shellCode, 0) << log;
    EXPECT_EQ(RegGet(root, "deinterlacing_mode"), "deinterlacing_mode  dword  0x00000004 (4)\n");
    EXPECT_EQ(RegGet(root, "color_system"), "color_system  dword  0x00000000 (0)\n");
    EXPECT_EQ(log.find("runtime error:"), std::string::npos) << log;
}
