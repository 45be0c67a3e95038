// A USB disk announced to a running shell by velmora-sim, as the unit's device manager would: once the
// unit has settled after start-up the device page opens, finds the update file and opens the settings'
// update page.
#include <filesystem>
#include <fstream>

#include "VelmoraUiFixture.h"

namespace {

class DeviceArrival : public VelmoraUi {};

} // namespace

TEST_F(DeviceArrival, AUsbDiskWithAnUpdateOpensTheUpdatePage) {
    std::string root = dir + "/root";
    std::filesystem::create_directories(root + "/USB Disk");
    std::ofstream(root + "/USB Disk/update.bin") << "package";
    ASSERT_TRUE(StartShell(root));
    EXPECT_EQ(SimCode(root, "device arrive"), 2);
    // The shell hears every announcement; the page opens once start-up has settled (10 s).
    int polls = 0;
    EXPECT_TRUE(Eventually([&] {
        if (polls++ % 40 == 0) {
            EXPECT_EQ(SimCode(root, "device arrive DSK2:"), 0);
        }
        return ShellLogged("CPanelDevConnectMgr OnEnterPanel m_idDeviceType[1], m_bInsert[1]");
    }));
    EXPECT_TRUE(ShellLogged("+++++DBT_DEVICEARRIVAL")) << "as WM_DEVICECHANGE, on the top-level window";
    EXPECT_TRUE(Logged("->0xaffff],[0xb,0,")) << "settings page 11";
    QuitShell();
    EXPECT_TRUE(Contains(log, "+++++++++CPanelDevConnectMgr device ready:1")) << log;
}
