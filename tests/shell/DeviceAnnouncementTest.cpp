// Devices the system announces to the controller: the media refresh timer, the iPod source and tile,
// and the device page once the unit has settled after start-up and power changes.
#include <memory>
#include <optional>

#include "ControllerFixture.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "velmora/Clock.h"

namespace {

// The controller's own device handling, the rest recorded.
class DeviceController : public TestController {
public:
    // Brings back the controller's own handling, which TestController replaces with a record. The
    // topics that handling calls are still recorded, so a test sees them as lines.
    void OnDeviceArrival(const WCHAR* name) override { CGUI_Quillon::OnDeviceArrival(name); }
    void OnDeviceRemoval(const WCHAR* name) override { CGUI_Quillon::OnDeviceRemoval(name); }
    using CGUI_Quillon::m_bIPodConnected;
    using CGUI_Quillon::m_dwInitTick;
    using CGUI_Quillon::m_dwPowerStateTick;
    using CGUI_Quillon::m_idPowerState;
    using CGUI_Quillon::m_nDeviceRefreshCount;
};

class DeviceAnnouncement : public ShellTestRoot {
protected:
    // The clock is made manual before the shell instance and the controller exist, and TearDown
    // returns to the real one only after the controller is gone. The controller thus never sees
    // the clock change under it.
    void SetUp() override {
        ShellTestRoot::SetUp();
        RegisterStringTable();
        velmora::Clock::UseManual(100000);
        ASSERT_EQ(InitInstance(GetModuleHandle(nullptr)), 1) << Log();
        gui = new DeviceController();
        g_pGUI = gui;
        gui->m_bOpenSRC = 1;
        // Puts both ticks 20 seconds back, beyond the 10, 15 and 5 second waits these tests check,
        // so a test starts with device pages allowed.
        Settle();
        Calls().clear();
    }
    void TearDown() override {
        DevicePage(); // the requests left are the test's to free
        g_pGUI = nullptr;
        delete gui;
        velmora::Clock::UseReal();
        EndShellInstance();
        ShellTestRoot::TearDown();
    }
    // Start-up and the last power change long past.
    void Settle() { gui->m_dwInitTick = gui->m_dwPowerStateTick = GetTickCount() - 20000; }
    // The device page's enter parameter, when it was asked for.
    std::optional<int> DevicePage() {
        // Stays empty when no device page was asked for. If several such requests are waiting, the
        // last one wins. The filter takes only page requests and leaves other messages in the
        // queue.
        std::optional<int> para;
        MSG msg;
        while (PeekMessage(&msg, g_hUIWnd, WM_MSG_SWITCH_PAGE, WM_MSG_SWITCH_PAGE, PM_REMOVE)) {
            // The message carries a raw pointer to a heap object, so whoever removes the message
            // must free it. The unique_ptr does so for requests to other pages too.
            std::unique_ptr<SwitchPageRequest> r(reinterpret_cast<SwitchPageRequest*>(msg.lParam));
            if (r->idClass == 32 && r->idPanel == 0)
                para = r->para;
        }
        return para;
    }

    DeviceController* gui = nullptr;
};

} // namespace

TEST_F(DeviceAnnouncement, DevicesOpenTheDevicePageWithTheirKind) {
    const struct {
        const char16_t* name;
        int kind;
    } devices[] = {{u"DSK2:", 1}, {u"DSK9:", 2}, {u"DSK8:", 3}, {u"LNG1:", 4},
                   {u"PLA1:", 5}, {u"DSK3:", 7}, {u"ECD1:", 9}, {u"DSK1:", 0}};
    // An arrival sets bit 0x10000 on top of the kind and a removal sends the kind alone, so DSK2:
    // gives 0x10001 and then 1. The unknown name comes last, when the current device still holds
    // ECD1:, so a length of 0 proves that it was cleared.
    for (const auto& d : devices) {
        gui->OnDeviceArrival(d.name);
        std::optional<int> arrival = DevicePage();
        gui->OnDeviceRemoval(d.name);
        std::optional<int> removal = DevicePage();
        if (!d.kind) {
            EXPECT_FALSE(arrival) << "a name of no known kind";
            EXPECT_EQ(gui->m_strCurDevice.GetLength(), 0);
            continue;
        }
        // Comparing the optional itself means a missing request fails the check without reading an
        // empty value.
        EXPECT_EQ(arrival, 0x10000 | d.kind) << velmora::Utf16ToUtf8(d.name);
        EXPECT_EQ(removal, d.kind) << velmora::Utf16ToUtf8(d.name);
        EXPECT_EQ(std::u16string(gui->m_strCurDevice.GetBuffer()), d.name);
    }
}

TEST_F(DeviceAnnouncement, NoPageBeforeTheUnitHasSettled) {
    gui->m_dwInitTick = GetTickCount() - 9000;
    gui->OnDeviceArrival(u"DSK2:");
    EXPECT_FALSE(DevicePage()) << "less than 10 s after start-up";
    EXPECT_EQ(gui->m_nDeviceRefreshCount, 5) << "the media still refreshes";
    // 12 seconds lies between the two limits: past the 10 an arrival needs, short of the 15 a
    // removal needs. The same start-up tick therefore allows the first and holds back the second.
    gui->m_dwInitTick = GetTickCount() - 12000;
    gui->OnDeviceArrival(u"DSK2:");
    EXPECT_EQ(DevicePage(), 0x10001);
    gui->OnDeviceRemoval(u"DSK2:");
    EXPECT_FALSE(DevicePage()) << "a removal waits 15 s after start-up";
    EXPECT_EQ(gui->m_nDeviceRefreshCount, 1);
    Settle();
    gui->m_dwPowerStateTick = GetTickCount() - 4000;
    gui->OnDeviceArrival(u"DSK2:");
    EXPECT_FALSE(DevicePage()) << "less than 5 s after a power change";
    // Both ticks are moved back again so that the power state is the only thing left that can hold
    // the page back.
    Settle();
    gui->m_idPowerState = 3;
    gui->OnDeviceArrival(u"DSK2:");
    EXPECT_FALSE(DevicePage()) << "not powered on";
}

// During a call the arrival is dropped whole: no source change, no connected flag and no page. The
// test announces the device again after the call, and only then do all three follow, with kind 4
// giving 0x10004.
TEST_F(DeviceAnnouncement, AnAppleDeviceDuringACallChangesNothing) {
    gui->m_bPhoneCallActive = 1;
    gui->OnDeviceArrival(u"LNG1:");
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(gui->m_bIPodConnected);
    EXPECT_FALSE(DevicePage());
    gui->m_bPhoneCallActive = 0;
    gui->OnDeviceArrival(u"LNG1:");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"OnAvailableSourceChanged 6 1"}));
    EXPECT_TRUE(gui->m_bIPodConnected);
    EXPECT_EQ(DevicePage(), 0x10004);
    Calls().clear();
    gui->OnDeviceRemoval(u"LNG1:");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"OnAvailableSourceChanged 6 0"}));
    EXPECT_FALSE(gui->m_bIPodConnected);
    EXPECT_EQ(DevicePage(), 4) << "no call test on removal";
}
