// build/velmoraui from outside: options, exit codes and the final frame.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace {

class VelmoraUi : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/velmora-ui-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs the program with its stderr kept in `log`; returns its exit code (-1 when it had to be killed).
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), VELMORAUI_PATH);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::string logPath = dir + "/stderr.log";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0)
            return -1;
        int status = 0;
        // A bound only so that a hang fails the test instead of the whole run.
        for (int waited = 0; waitpid(pid, &status, WNOHANG) != pid; waited += 50) {
            if (waited > 60000) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::ifstream in(logPath);
        std::stringstream s;
        s << in.rdbuf();
        log = s.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static bool ReadPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgba) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str()))
            return false;
        image.format = PNG_FORMAT_RGBA;
        rgba->resize(PNG_IMAGE_SIZE(image));
        *width = static_cast<int>(image.width);
        *height = static_cast<int>(image.height);
        return png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr) != 0;
    }

    // Every pixel is the shell's cleared colour (0.0, 0.2, 0.4, 1.0 as bytes).
    static void ExpectClearedFrame(const std::vector<uint8_t>& rgba) {
        size_t wrong = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            if (rgba[i] != 0 || rgba[i + 1] != 51 || rgba[i + 2] != 102 || rgba[i + 3] != 255)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0u);
    }

    std::string dir;
    std::string log;
};

} // namespace

TEST_F(VelmoraUi, HeadlessRunClosesInOrderAndWritesTheFinalFrame) {
    std::string root = dir + "/root", png = dir + "/f.png";
    ASSERT_EQ(Run({"--headless", "--root", root, "--quit-after", "1", "--final-frame", png}), 0) << log;
    EXPECT_TRUE(std::filesystem::is_directory(root)) << "the root is created when missing";
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(ReadPng(png, &w, &h, &rgba)) << log;
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 480);
    ExpectClearedFrame(rgba);
    EXPECT_FALSE(std::filesystem::exists(root + "/.velmora/shell.sock")) << "the input socket is closed";
}

TEST_F(VelmoraUi, ScreenOptionSizesTheFrame) {
    std::string png = dir + "/small.png";
    ASSERT_EQ(Run({"--headless", "--no-sim", "--root", dir, "--screen", "320x240", "--quit-after", "0.5",
                   "--final-frame", png}),
              0)
        << log;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(ReadPng(png, &w, &h, &rgba)) << log;
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    ExpectClearedFrame(rgba);
}

TEST_F(VelmoraUi, BadOptionsExitWithUsage) {
    for (std::vector<std::string> args : {std::vector<std::string>{"--bogus"},
                                          {"--screen", "wide"},
                                          {"--quit-after"},
                                          {"--quit-after", "-1"}}) {
        EXPECT_EQ(Run(args), 2) << args[0];
        EXPECT_NE(log.find("usage: velmoraui"), std::string::npos) << log;
    }
}
