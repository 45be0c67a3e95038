// Another process reaching the running shell's windows with velmora-sim's window command: the
// top-level window's messages and WM_COPYDATA are handled, application messages are refused.
#include "VelmoraUiFixture.h"

namespace {

class RemoteMessages : public VelmoraUi {
protected:
    void TearDown() override {
        if (shell > 0) {
            kill(shell, SIGKILL);
            waitpid(shell, nullptr, 0);
        }
        VelmoraUi::TearDown();
    }

    // The test asks the shell to close once its cases are done; --quit-after is only against a hang.
    void StartShell(const std::string& root) {
        shell = Start({VELMORAUI_PATH, "--headless", "--no-sim", "--root", root, "--quit-after", "120"},
                      dir + "/shell.log");
        ASSERT_GT(shell, 0);
    }

    int Window(const std::string& root, std::vector<std::string> words) {
        words.insert(words.begin(), {VELMORA_SIM_TOOL, root, "window"});
        return Spawn(words);
    }

    // Asks the shell to close in order; its exit code once it has.
    int CloseShell() {
        kill(shell, SIGTERM);
        int status = 0;
        waitpid(shell, &status, 0);
        shell = -1;
        shellLog = ReadFile(dir + "/shell.log");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t shell = -1;
    std::string shellLog;
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

TEST_F(RemoteMessages, TopLevelMessagesAndCopyDataFromAnotherProcess) {
    std::string root = dir + "/root";
    StartShell(root);
    // Up once its top-level window can be found (a bound, not a timing check).
    ASSERT_TRUE(Eventually([&] { return Window(root, {"find", "VELMORAUI/MAIN_UI_WINDOW"}) == 0; })) << log;

    const struct {
        std::vector<std::string> words;
        int code;
    } cases[] = {
        {{"post", "VELMORAUI", "0x8982", "1", "0"}, 0},
        {{"send", "VELMORAUI", "0x8929", "0", "0"}, 0},
        {{"send", "VELMORAUI", "0x8983", "1", "2"}, 0},
        {{"copydata", "VELMORAUI", "0x5A17", "hello"}, 0},
        {{"copydata", "VELMORAUI/MAIN_UI_WINDOW", "7", "hex:00010203"}, 0},
        {{"post", "VELMORAUI/MAIN_UI_WINDOW", "0x8935", "0", "0"}, 1},
        {{"send", "VELMORAUI", "0x0010", "0", "0"}, 1},
        {{"post", "NO_SUCH_WINDOW", "0x8982", "0", "0"}, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Window(root, c.words), c.code)
            << c.words[0] << " " << c.words[1] << " " << c.words[2] << log;
    // A number for WM_COPYDATA's record would be taken as a pointer: the tool points to copydata.
    for (const char* verb : {"send", "post"}) {
        EXPECT_EQ(Window(root, {verb, "VELMORAUI", "0x4A", "0", "4096"}), 2) << verb << log;
        EXPECT_TRUE(Contains(log, "use window copydata WINDOW DWDATA")) << verb << log;
    }

    ASSERT_EQ(CloseShell(), 0) << shellLog;
    EXPECT_TRUE(Contains(shellLog, "MSG: g_pGUI->OnResumeMainUI(wParam, lParam);")) << shellLog;
    EXPECT_TRUE(Contains(shellLog, "**MainWndProc -WM_COPYDATA dwData:0x5a17")) << shellLog;
    EXPECT_TRUE(Contains(shellLog, "UIWndProc WM_COPYDATA - : ")) << shellLog;
    EXPECT_TRUE(Contains(shellLog, "message 0x8935 to window")) << shellLog;
    EXPECT_TRUE(Contains(shellLog, "message 0x10 to window")) << shellLog;
    EXPECT_FALSE(Contains(shellLog, "ERROR: AddressSanitizer")) << shellLog;
}
