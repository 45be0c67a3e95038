// The settings screen of a running shell, touched through velmora-sim: the home screen's settings tile
// opens it, the side menu switches its pages and Home leaves it; the next entry from the tile shows the
// page chosen last. The PIN pad takes the access code by touch, and neither the log nor the registry
// holds the code.
#include <filesystem>

#include "BtProgramFixture.h"

namespace {

// Read at run time, so that the compiler cannot fold the factory code into the binary as text.
volatile int g_factoryDigits[] = {9, 1, 4, 6};

class SettingsProgram : public BtProgram {
protected:
    void Launch() {
        Prepare("0");
        InstallSkin();
        Start();
        ASSERT_TRUE(Logged("MSG:[CGUI_Quillon::AutoOpenSRC]: open source"));
        std::this_thread::sleep_for(std::chrono::seconds(3)); // past the start-up source opening
    }
    void Tap(int x, int y) { Sim("touch tap " + std::to_string(x) + " " + std::to_string(y)); }
    // The side menu's row r (x 0-186, 80 px high from the top).
    void TapRow(int row) { Tap(93, 40 + 80 * row); }
    // The page area right of the menu once it stands still.
    std::vector<uint8_t> PageArea(const std::string& name) {
        std::vector<uint8_t> last = Screen(name), now;
        Eventually([&] {
            now = Screen(name);
            const bool still = !now.empty() && Differing(last, now, 190, 0, 800, 480) == 0;
            last = now;
            return still;
        });
        return last;
    }
    static bool Holds(const std::string& text, const std::string& code) {
        std::u16string wide(code.begin(), code.end());
        return text.find(code) != std::string::npos ||
               text.find(std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2)) !=
                   std::string::npos;
    }
};

} // namespace

TEST_F(SettingsProgram, TheTileOpensTheSettingsScreenWhoseSideMenuSwitchesPages) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    Tap(730, 120); // the settings tile
    if (!Logged("->0xaffff]"))
        return Abandon("the settings screen did not open");
    std::vector<uint8_t> general = PageArea("general.png");
    size_t mark = ShellLog().size();
    TapRow(3);
    EXPECT_TRUE(LoggedAfter(mark, "[CPanelSettingWrapper::OnNotify]: id:1001,msg:1,para:3\r"));
    // The Bluetooth page's power row (y 50-110) stands where the general page has none.
    std::vector<uint8_t> bluetooth = PageArea("bluetooth.png");
    EXPECT_GT(Differing(general, bluetooth, 210, 55, 600, 105), 1000);
    mark = ShellLog().size();
    TapRow(0);
    EXPECT_TRUE(LoggedAfter(mark, "[CPanelSettingWrapper::OnNotify]: id:1001,msg:1,para:0\r"));
    TapRow(3);
    EXPECT_TRUE(LoggedAfter(mark, "[CPanelSettingWrapper::OnNotify]: id:1001,msg:1,para:3\r"));
    mark = ShellLog().size();
    Tap(93, 440); // Home
    EXPECT_TRUE(LoggedAfter(mark, "[0xaffff->0x1ffff]"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Tap(730, 120);
    EXPECT_TRUE(LoggedAfter(mark, "[0x1ffff->0xaffff]"));
    std::vector<uint8_t> again = PageArea("again.png");
    EXPECT_LT(Differing(bluetooth, again, 210, 55, 600, 105), 50) << "the page chosen last is back";
    QuitShell();
}

TEST_F(SettingsProgram, ThePinPadTakesTheCodeByTouchAndNothingKeepsIt) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    Sim("page 0xaffff 17");
    if (!Logged("->0xaffff]"))
        return Abandon("the settings screen did not open");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // The keys: 1-5 along y 320 and 6-9, 0 along y 410, 90 px apart from x 313.
    std::string code;
    for (int d : g_factoryDigits) {
        const int column = d == 0 ? 4 : (d - 1) % 5;
        Tap(313 + 90 * column, d == 0 || d > 5 ? 410 : 320);
        code += static_cast<char>('0' + d);
    }
    EXPECT_TRUE(Logged("MSG:[CPanelPassword::Input]: Verify successfully.\r"));
    // No panel asked: the right code has nobody to answer.
    EXPECT_TRUE(Logged("ERR:m_pCallbackFunc is NULL!!!!\r"));
    QuitShell();
    EXPECT_FALSE(Holds(ShellLog(), code)) << "the log";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root + "/.velmora")) {
        if (entry.is_regular_file()) {
            EXPECT_FALSE(Holds(ReadFile(entry.path().string()), code)) << entry.path();
        }
    }
}
