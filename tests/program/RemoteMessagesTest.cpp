// Another process reaching the running shell's windows with velmora-sim's window command: the
// top-level window's messages and WM_COPYDATA are handled, the UI window's own messages are refused.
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
    EXPECT_TRUE(Contains(shellLog, "message 0x10 to window")) << shellLog;
    EXPECT_FALSE(Contains(shellLog, "ERROR: AddressSanitizer")) << shellLog;
}

// The UI window's messages are the shell's own: from another process each is refused and logged,
// and its handler never runs. The two that name a program to start carry a pointer, which means
// nothing in the shell's address space.
TEST_F(RemoteMessages, UIWindowMessagesFromAnotherProcessAreRefused) {
    std::string root = dir + "/root";
    StartShell(root);
    ASSERT_TRUE(Eventually([&] { return Window(root, {"find", "VELMORAUI/MAIN_UI_WINDOW"}) == 0; })) << log;

    const struct {
        const char* message;
        const char* lParam;
        const char* refused; // the shell's refusal line names it so
        const char* handled; // what the handler would have logged, if anything
    } cases[] = {
        {"0x8914", "0x1000", "message 0x8914 to window", nullptr},      // WM_MSG_SET_APP_TEXT
        {"0x8984", "0x1000", "message 0x8984 to window", nullptr},      // WM_MSG_SET_NAVI_UPDATE_PATH
        {"0x8903", "0", "message 0x8903 to window", "WM_MSG_REARVIEW"}, // reverse gear from the driver
        {"0x8985", "0", "message 0x8985 to window", "ReturnToPrevPanel"},
    };
    for (const auto& c : cases)
        for (const char* how : {"post", "send"})
            EXPECT_EQ(Window(root, {how, "VELMORAUI/MAIN_UI_WINDOW", c.message, "1", c.lParam}), 1)
                << how << " " << c.message << log;

    ASSERT_EQ(CloseShell(), 0) << "the shell outlived them: " << shellLog;
    for (const auto& c : cases) {
        EXPECT_EQ(Count(shellLog, c.refused), 2u) << "posted and sent: " << c.message << " " << shellLog;
        if (c.handled) {
            EXPECT_FALSE(Contains(shellLog, c.handled)) << c.message << " " << shellLog;
        }
    }
    EXPECT_FALSE(Contains(shellLog, "ERROR: AddressSanitizer")) << shellLog;
}
