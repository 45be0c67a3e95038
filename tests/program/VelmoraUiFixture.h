// Runs build/velmoraui (and its tools) as processes under a temporary data root.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "KernelSegment.h"
#include "velmora/PlatformConfig.h"
#include "windows.h"

extern char** environ;

class VelmoraUi : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/velmora-ui-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    // A test that stopped half-way still closes its shell. The named kernel objects of the roots the
    // tests use go too: they would stay in /dev/shm.
    void TearDown() override {
        if (shell.joinable()) {
            AskToQuit();
            shell.join();
        }
        if (launched)
            CloseHandle(launched);
        for (const std::string& root : {dir, dir + "/root"})
            velmora::KernelSegment::RemoveNamespace(root);
        std::filesystem::remove_all(dir);
    }

    // Runs the program with its stderr kept in `log`; returns its exit code (-1 when it had to be killed).
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), VELMORAUI_PATH);
        return Spawn(args);
    }

    // velmora-sim's output for words on a root, or "exit N: " and its output when it failed.
    std::string SimOutput(const std::string& root, const std::string& words) {
        std::string out = dir + "/sim.out";
        std::string command =
            std::string(VELMORA_SIM_TOOL) + " '" + root + "' " + words + " >'" + out + "' 2>&1";
        int status = std::system(command.c_str());
        int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return code == 0 ? ReadFile(out) : "exit " + std::to_string(code) + ": " + ReadFile(out);
    }

    // Runs velmora-reg on a root, e.g. {"set", key, name, "dword", "11"}; its stderr goes to `log`.
    int Reg(const std::string& root, std::vector<std::string> args) {
        args.insert(args.begin(), {VELMORA_REG_TOOL, root});
        return Spawn(args);
    }

    std::string Sim(const std::string& root, const std::string& words) { return SimOutput(root, words); }

    // The simulated MCU has received these bytes (" F8 50 01 04 05") from the shell of root.
    static bool McuReceived(const std::string& root, const std::string& frame) {
        return ReadFile(root + "/.velmora/sim/mcu-rx.log").find(frame) != std::string::npos;
    }

    // Runs velmora-sim ROOT WORDS, its output kept in sim.log; its exit code.
    int SimCode(const std::string& root, const std::string& words) {
        std::string command =
            std::string(VELMORA_SIM_TOOL) + " '" + root + "' " + words + " >>'" + dir + "/sim.log' 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Starts args (the program first) with its stderr in logPath; its pid, or -1.
    pid_t Start(std::vector<std::string> args, const std::string& logPath) {
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> envp;
        for (char** e = environ; *e; ++e)
            envp.push_back(*e);
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = -1;
        int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0 ? pid : -1;
    }

    int Spawn(std::vector<std::string> args) {
        std::string logPath = dir + "/stderr.log";
        pid_t pid = Start(std::move(args), logPath);
        if (pid < 0)
            return -1;
        running = pid;
        int status = 0;
        // A bound only so that a hang fails the test instead of the whole run: past every --quit-after
        // the tests give, within the suite's time limit.
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(250);
        while (waitpid(pid, &status, WNOHANG) != pid) {
            if (std::chrono::steady_clock::now() > giveUp) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        running = -1;
        log = ReadFile(logPath);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

#ifdef VELMORA_DEFAULT_SKIN
    // dir/root with the default skin as built, in place of the built-in look.
    std::string SkinnedRoot() {
        const std::string root = dir + "/root";
        std::filesystem::create_directories(root + "/ResidentFlash/VelmoraUI/Skins");
        std::filesystem::copy_file(VELMORA_DEFAULT_SKIN,
                                   root + "/ResidentFlash/VelmoraUI/Skins/skin_velmora.skn");
        return root;
    }
#endif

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

    // Pixels of the rectangle whose colour differs between two 800-px-wide RGBA screens.
    static int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int left, int top,
                         int right, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const size_t i = (static_cast<size_t>(y) * 800 + x) * 4;
                n += a.size() > i + 2 && b.size() > i + 2 &&
                     (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]);
            }
        return n;
    }

    // Every pixel is the shell's cleared colour, opaque black on screen: no panel draws yet.
    static void ExpectClearedFrame(const std::vector<uint8_t>& rgba) {
        size_t wrong = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            if (rgba[i] != 0 || rgba[i + 1] != 0 || rgba[i + 2] != 0 || rgba[i + 3] != 255)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0u);
    }

    // Starts the shell headless on root on a thread of its own, with options after the usual ones
    // (--quit-after only against a hang); true once it has set EVT_UI_LAUNCHED (its controller up and
    // registered for raw touches), within a minute.
    bool StartShell(const std::string& root, std::vector<std::string> options = {},
                    const char* quitAfter = "120") {
        velmora::Config().root = root;
        launched = CreateEvent(nullptr, FALSE, FALSE, u"EVT_UI_LAUNCHED");
        if (!launched)
            return false;
        std::vector<std::string> args = {"--headless", "--root", root, "--quit-after", quitAfter};
        args.insert(args.end(), options.begin(), options.end());
        shell = std::thread([this, args] { shellCode = Run(args); });
        return WaitForSingleObject(launched, 60000) == WAIT_OBJECT_0;
    }

    // Asks the shell StartShell started to close and waits for it; it must end well.
    void QuitShell() {
        EXPECT_TRUE(AskToQuit());
        if (shell.joinable())
            shell.join();
        if (launched)
            CloseHandle(launched);
        launched = nullptr;
        EXPECT_EQ(shellCode, 0) << log;
        EXPECT_FALSE(Contains(log, "runtime error:")) << log;
        EXPECT_FALSE(Contains(log, "AddressSanitizer")) << log;
    }

    static bool Contains(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    // How often part stands in text, overlapping ones counted.
    static size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    // The value the log says the shell saved last for setting name, or -1 when it saved none.
    static int LastSaved(const std::string& text, const std::string& name) {
        const std::string save = ">>>>>Save [" + name + "] :";
        size_t at = text.rfind(save);
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + save.size());
    }

    // The stderr of what Run or Spawn runs as written so far: `log` holds it only once it has ended.
    std::string ShellLog() const {
        return ReadFile(dir + "/stderr.log");
    }
    bool ShellLogged(const std::string& line) const {
        return Contains(ShellLog(), line);
    }
    size_t ShellCount(const std::string& line) const {
        return Count(ShellLog(), line);
    }

    // The running shell logs line, within a minute.
    bool Logged(const std::string& line) const {
        return Eventually([&] { return ShellLogged(line); });
    }
    // The running shell logs line after mark (a size its log had), within a minute.
    bool LoggedAfter(size_t mark, const std::string& line) const {
        return Eventually([&] { return ShellLog().find(line, mark) != std::string::npos; });
    }

    // Asks the program that Run or Spawn is running on another thread to close in order.
    bool AskToQuit() {
        return Eventually([&] { return running.load() > 0; }) && kill(running, SIGTERM) == 0;
    }

    // Waits (a real-time bound only against a hang) until done() holds.
    template <typename Done> static bool Eventually(Done done) {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return done();
    }

    std::string dir;
    std::string log;
    std::vector<std::string> env;   // NAME=VALUE entries added to the environment of what Spawn runs
    std::atomic<pid_t> running{-1}; // what Spawn is waiting for
    std::thread shell;              // the shell StartShell runs
    HANDLE launched = nullptr;
    int shellCode = -1;
};

// Tests on one data root, dir/root.
class VelmoraUiOnRoot : public VelmoraUi {
protected:
    void SetUp() override {
        VelmoraUi::SetUp();
        root = dir + "/root";
        std::filesystem::create_directories(root);
    }
    // Starts the shell on root with one setting stored first; true once its sources have opened.
    bool LaunchWith(const std::string& name, const std::string& value) {
        return Reg(root, {"set", "HKCU\\Software\\QUILLONUI", name, "dword", value}) == 0 &&
               StartShell(root) && Logged("MSG:[CGUI_Quillon::AutoOpenSRC]: open source");
    }

    std::string root;
};
