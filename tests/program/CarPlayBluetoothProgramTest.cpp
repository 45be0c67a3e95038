// A Bluetooth call while a CarPlay phone shows its screen: the adapter hears the unit's phone busy, and
// the call's end hands Bluetooth to the CarPlay phone (type 15), which powers the unit's Bluetooth off.
#include "BtProgramFixture.h"

namespace {

class CarPlayBluetoothProgram : public BtProgram {
protected:
    // The library's programs, as prepare-root installs them.
    void InstallCarPlay() {
        std::filesystem::create_directories(root + "/Windows");
        std::filesystem::copy_file(VELMORA_CARPLAY_SERVICE, root + "/Windows/CarPlayService.exe");
        std::filesystem::copy_file(VELMORA_CARPLAY_CLIENT, root + "/Windows/CarPlayClient.exe");
    }
};

} // namespace

TEST_F(CarPlayBluetoothProgram, ARingWhileCarPlayIsConnectedEndsWithBluetoothHandedOver) {
    Prepare("1");
    InstallCarPlay();
    Start();
    if (!PairPhone())
        return;
    if (!Logged("###HFP_CONNECT_STATE_CONNECT = 1, id=P"))
        return Abandon("the phone did not connect");
    Sim("carplay plug");
    Sim("carplay control 1");
    Sim("carplay streams 1 1 1");
    ASSERT_TRUE(Logged("->0xeffff],[0x10000,0,0]"));
    Sim("carplay mode screen 1");
    ASSERT_TRUE(Eventually([&] { return Contains(Sim("carplay status"), "window visible yes"); }));

    size_t mark = ShellLog().size();
    Sim("phone ring " + std::string(kPhone) + " 5551234");
    EXPECT_TRUE(LoggedAfter(mark, "[CCarplayAdapter::SetBluetoothPhoneStatus] : 1\r\n"));
    mark = ShellLog().size();
    Sim("phone hangup " + std::string(kPhone));
    EXPECT_TRUE(LoggedAfter(mark, "[CCarplayAdapter::SetBluetoothPhoneStatus] : 0\r\n"));
    EXPECT_TRUE(LoggedAfter(mark, "[CCarplayAdapter::SetBluetoothPhoneStatus] : Disable Bluetooth \n"));
    EXPECT_TRUE(LoggedAfter(mark, "++++carplay connect, "));
    QuitShell();
}
