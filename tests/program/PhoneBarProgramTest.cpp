// The phone bar over the home screen of a running shell: a touch on it is the bar's alone. Its hang-up
// key rejects the ringing call, and the home tile under the key (the vehicle screen's) stays shut.
#include <filesystem>

#include "BtProgramFixture.h"

namespace {

class PhoneBarProgram : public BtProgram {
protected:
    void InstallBarSkins() {
        for (const auto& entry : std::filesystem::directory_iterator(VELMORA_BAR_SKINS))
            std::filesystem::copy_file(entry.path(), root + "/ResidentFlash/VelmoraUI/Skins/" +
                                                         entry.path().filename().string());
    }
    // The touch driver has been told the bars' area: the phone bar alone, y 380 to 480 of 480.
    bool PhoneBarAreaPublished() {
        const std::string area =
            std::to_string(0u << 24 | (380u * 255 / 480) << 16 | 255u << 8 | 255u) + "\n";
        bool seen = false; // each wait takes a setting of the event
        return Eventually(
            [&] { return seen = seen || Sim("event wait TOUCH_EVENT_ENABLE_GFX_NAME 200") == area; });
    }
};

} // namespace

TEST_F(PhoneBarProgram, HangUpOnTheBarOverHomeReachesNoTileUnderIt) {
    Prepare("1");
    InstallSkin();
    InstallBarSkins();
    Start();
    if (!PairPhone())
        return;
    if (!Logged("###HFP_CONNECT_STATE_CONNECT = 1, id=P"))
        return Abandon("the phone did not connect");
    Sim("phone ring " + std::string(kPhone) + " 5551234");
    if (!Logged("->0x40001]"))
        return Abandon("no in-call screen");
    // Home during the call: the phone bar comes up over it, its hang-up key over the vehicle tile.
    Sim("page 0x1ffff");
    if (!Logged("->0x1ffff]"))
        return Abandon("no home screen");
    ASSERT_TRUE(PhoneBarAreaPublished()) << ReadFile(dir + "/tool.err");
    Sim("touch tap 740 430");
    EXPECT_TRUE(Logged("MSG:[CPanelBluetoothWrapper::OnNotifyCallCount]: dwCount:0")) << Records();
    // The phone tile opens the phone screen: the tap before it opened nothing, which it would have
    // covered.
    Sim("touch tap 465 120");
    EXPECT_TRUE(Logged("->0x40000]"));
    QuitShell();
    EXPECT_FALSE(Contains(log, "->0x9ffff]")) << "the vehicle screen opened under the bar";
}
