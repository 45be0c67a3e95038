// The shell's start-up and orderly end, seen from outside: its log, what the simulated MCU was sent
// and the settings it keeps between runs.
#include <sys/prctl.h>
#include <sys/stat.h>

#include <sstream>

#include "VelmoraUiFixture.h"

namespace {

class ShellStartUp : public VelmoraUi {};

const char kSettingsKey[] = "HKEY_CURRENT_USER\\Software\\QUILLONUI";

} // namespace

TEST_F(ShellStartUp, StartsTheShellAndGreetsTheMcu) {
    std::string root = dir + "/root";
    ASSERT_EQ(Run({"--headless", "--root", root, "--quit-after", "2"}), 0) << log;
    EXPECT_TRUE(Contains(log, "#########begin  to launch Quillon UI : at ")) << log;
    EXPECT_TRUE(Contains(log, "APP:MSG:CGUI_Quillon: Initialize: Initialize COM3 115200.\r\n")) << log;
    // The simulator keeps every burst the shell wrote to the MCU port.
    std::string received = ReadFile(root + "/.velmora/sim/mcu-rx.log");
    EXPECT_TRUE(Contains(received, " F8 51 01 52\n")) << received;
    // The orderly end: the settings are saved on the way out and every thread has stopped.
    EXPECT_TRUE(Contains(log, "quit-after: time is up, closing the shell")) << log;
    EXPECT_TRUE(Contains(log, ">>>>>Save [dwBacklight] :52")) << log;
    EXPECT_TRUE(Contains(log, "---QUIT GUIRenderThreadProc!")) << log;
    EXPECT_FALSE(Contains(log, "ERROR: AddressSanitizer")) << log;
    EXPECT_FALSE(Contains(log, "runtime error:")) << log;
}

TEST_F(ShellStartUp, WithoutTheMcuTheShellStillStartsAndEnds) {
    ASSERT_EQ(Run({"--headless", "--no-sim", "--root", dir, "--quit-after", "1"}), 0) << log;
    EXPECT_TRUE(Contains(log, "APP:MSG:CGUI_Quillon: Initialize: Initialize COM3 115200.\r\n")) << log;
    EXPECT_FALSE(Contains(log, "-----CCommanderEx::IniMCU------"))
        << "no handshake on a port that did not open";
}

TEST_F(ShellStartUp, WithoutEglTheShellEndsAtOnceAndFails) {
    // The EGL loader finds no driver: no display can be had.
    env = {"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl_vendor.json"};
    std::string root = dir + "/root";
    EXPECT_EQ(Run({"--headless", "--root", root, "--quit-after", "2"}), 1) << log;
    // The shell's own last line; the simulator beside it says after it that its shell has gone.
    std::string shellLines;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with("velmora-simd:"))
            shellLines += line + "\n";
    EXPECT_TRUE(shellLines.ends_with("\nERROR: failed on eglGetDisplay\n")) << "the last line: " << log;
    EXPECT_FALSE(Contains(log, "Skin file")) << "no skin loaded: " << log;
    EXPECT_FALSE(Contains(log, "Initialize COM3")) << "no MCU port opened: " << log;
    ASSERT_TRUE(std::filesystem::exists(root + "/.velmora/sim/mcu-rx.log")) << "the simulated car ran";
    EXPECT_EQ(ReadFile(root + "/.velmora/sim/mcu-rx.log"), "") << "nothing sent to the MCU";
}

TEST_F(ShellStartUp, SecondStartReadsTheChangedSettings) {
    std::string root = dir + "/root";
    ASSERT_EQ(Run({"--headless", "--no-sim", "--root", root, "--quit-after", "0.5"}), 0) << log;
    EXPECT_TRUE(Contains(log, "Skin file not found \\ResidentFlash\\VelmoraUI\\Skins\\skin_velmora.skn."))
        << log;

    std::filesystem::create_directories(root + "/ResidentFlash/Skins");
    std::ofstream(root + "/ResidentFlash/Skins/night.skn") << "skin";
    ASSERT_EQ(Reg(root, {"set", kSettingsKey, "strSkinFileName", "sz", "\\ResidentFlash\\Skins\\night.skn"}),
              0)
        << log;
    ASSERT_EQ(Reg(root, {"set", kSettingsKey, "idLanguage", "dword", "11"}), 0) << log;

    ASSERT_EQ(Run({"--headless", "--no-sim", "--root", root, "--quit-after", "0.5"}), 0) << log;
    EXPECT_TRUE(Contains(log, "--Bengin to read Skin file....\\ResidentFlash\\Skins\\night.skn")) << log;
    EXPECT_TRUE(Contains(log, ">>>>>Save [idFont] :0x2")) << "Russian takes font 2: " << log;
}

TEST_F(ShellStartUp, ASkinSettingThatNamesNoFileLeavesTheShellWithoutTheSkin) {
    std::string root = dir + "/root";
    std::filesystem::create_directories(root + "/ResidentFlash/VelmoraUI/Skins");
    ASSERT_EQ(mkfifo((root + "/ResidentFlash/VelmoraUI/Skins/pipe.skn").c_str(), 0600), 0);
    const struct {
        const char* skin;
        const char* line; // what the shell says of it
    } cases[] = {
        {"\\ResidentFlash\\VelmoraUI\\Skins", "Skin file is a folder: "},
        {"", "Skin file not found "},
        {"\\ResidentFlash\\VelmoraUI\\Skins\\pipe.skn", "Skin file is not a file (a pipe or a device): "},
    };
    for (const auto& [skin, line] : cases) {
        SCOPED_TRACE(skin);
        ASSERT_EQ(Reg(root, {"set", kSettingsKey, "strSkinFileName", "sz", skin}), 0) << log;
        // Twice: the setting is kept, and the start after must get through as well.
        for (int start = 0; start < 2; ++start) {
            ASSERT_EQ(Run({"--headless", "--no-sim", "--root", root, "--quit-after", "0.5"}), 0) << log;
            EXPECT_TRUE(Contains(log, std::string(line) + skin + ".")) << log;
            EXPECT_TRUE(Contains(log, "---QUIT GUIRenderThreadProc!")) << log;
        }
    }
}

// Every folder of the platform's is 0700 and every other entry 0600; what is not lists the offenders.
std::string WiderThanPrivate(const std::string& folder) {
    std::string wider;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        struct stat st;
        if (lstat(e.path().c_str(), &st) != 0 || S_ISLNK(st.st_mode))
            continue;
        mode_t want = S_ISDIR(st.st_mode) ? 0700 : 0600;
        if ((st.st_mode & 07777) != want)
            wider += e.path().string() + " ";
    }
    return wider;
}

TEST_F(ShellStartUp, ThePlatformFolderIsOurUsersOnly) {
    std::string root = dir + "/root";
    std::string folder = root + "/.velmora";
    std::filesystem::create_directories(root);
    mode_t saved = umask(022);
    ASSERT_EQ(Reg(root, {"set", kSettingsKey, "idLanguage", "dword", "11"}), 0) << log;
    EXPECT_EQ(WiderThanPrivate(folder), "") << "made by the registry tool";
    EXPECT_TRUE(std::filesystem::exists(folder + "/registry.db"));
    // As a root made by an older run leaves it.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod((folder + "/registry.db").c_str(), 0644), 0);

    int code = -1;
    std::thread shell([&] { code = Run({"--headless", "--root", root, "--quit-after", "120"}); });
    // Running: the simulator's links and records and the shell's socket are there.
    EXPECT_TRUE(Eventually([&] {
        return std::filesystem::exists(folder + "/sim/ready") &&
               std::filesystem::exists(folder + "/shell.sock") &&
               Contains(ReadFile(folder + "/sim/mcu-rx.log"), "F8 51 01 52");
    }));
    EXPECT_EQ(WiderThanPrivate(folder), "") << "while the shell runs";
    EXPECT_TRUE(AskToQuit());
    shell.join();
    umask(saved);
    ASSERT_EQ(code, 0) << log;
    EXPECT_EQ(WiderThanPrivate(folder), "") << "after the shell ended";
}

TEST_F(ShellStartUp, TheSimulatorEndsWhenItsShellIsKilled) {
    // Orphans come to this process, so the simulator's end can be seen and reaped here.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    std::string root = dir + "/root";
    pid_t shell =
        Start({VELMORAUI_PATH, "--headless", "--root", root, "--quit-after", "120"}, dir + "/shell.log");
    ASSERT_GT(shell, 0);
    pid_t simd = 0;
    EXPECT_TRUE(Eventually([&] {
        std::string ready = ReadFile(root + "/.velmora/sim/ready"); // the simulator's pid
        simd = !ready.empty() && ready.back() == '\n' ? std::atoi(ready.c_str()) : 0;
        return simd > 0;
    }));
    kill(shell, SIGKILL);
    waitpid(shell, nullptr, 0);
    bool ended = false;
    if (simd > 0)
        Eventually([&] { return ended = ended || waitpid(simd, nullptr, WNOHANG) == simd; });
    if (simd > 0 && !ended) {
        kill(simd, SIGKILL);
        waitpid(simd, nullptr, 0);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    EXPECT_TRUE(ended) << ReadFile(dir + "/shell.log");
}

// A simulator started by the test, so that its MCU can be told to stay silent before the shell starts.
class SilentMcu : public VelmoraUi {
protected:
    void TearDown() override {
        if (simd > 0) {
            kill(simd, SIGTERM);
            waitpid(simd, nullptr, 0);
        }
        VelmoraUi::TearDown();
    }

    void StartSimulator(const std::string& root) {
        std::string path = VELMORA_SIMD_PATH;
        std::vector<char*> argv = {path.data(), const_cast<char*>("--root"), const_cast<char*>(root.c_str()),
                                   nullptr};
        ASSERT_EQ(posix_spawn(&simd, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(root + "/.velmora/sim/ready"); }));
    }

    pid_t simd = -1;
};

TEST_F(SilentMcu, TheShellGreetsAgainWhileTheMcuDoesNotAnswer) {
    std::string root = dir + "/root";
    std::filesystem::create_directories(root);
    StartSimulator(root);
    ASSERT_EQ(Spawn({VELMORA_SIM_TOOL, root, "mcu", "answer", "off"}), 0) << log;

    // The shell runs until it has greeted twice (a retry is due every 3 s), then is asked to close;
    // --quit-after is only against a hang.
    int code = -1;
    std::thread shell([&] { code = Run({"--headless", "--no-sim", "--root", root, "--quit-after", "120"}); });
    std::string received;
    auto handshakes = [&] {
        received = ReadFile(root + "/.velmora/sim/mcu-rx.log");
        return Count(received, "F8 51 01 52");
    };
    EXPECT_TRUE(Eventually([&] { return handshakes() >= 2; })) << received;
    EXPECT_TRUE(AskToQuit());
    shell.join();
    ASSERT_EQ(code, 0) << log;
    EXPECT_TRUE(Contains(log, "#### Connect to MCU Failed! re-connect... ###\r\n")) << log;
    EXPECT_TRUE(Contains(log, "velmoraui: asked to quit, closing the shell")) << log;
    EXPECT_TRUE(Contains(log, ">>>>>Save [dwBacklight] :52")) << "settings saved on the way out: " << log;
}
