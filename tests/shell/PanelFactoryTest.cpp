// The panel factory: which panels each class builds, in which order, and what they are wired to.
#include "bluetooth/PanelBluetoothCall.h"
#include "bluetooth/PanelBluetoothWrapper.h"
#include "ControllerFixture.h"
#include "home/PanelApp.h"
#include "home/SmartBarMedia.h"
#include "home/SmartBarPhone.h"
#include "home/StatusBarEx.h"
#include "projection/PanelAndroidAuto.h"
#include "projection/PaneliPodMain.h"
#include "settings/PanelSettingWrapper.h"
#include "vehicle/CommanderEx.h"

namespace {

using Ids = std::vector<PanelId>;

// Gives the keys of the controller's panel list from head to tail, so comparing the result checks
// the order of the panels as well as which ones exist.
Ids Listed(const CGUI_Quillon& gui) {
    Ids ids;
    for (const CNodeList::Node* node = gui.GetPanelList().GetHead(); node; node = node->pNext)
        ids.push_back(static_cast<PanelId>(node->iKey));
    return ids;
}

using PanelFactory = ControllerTest;

} // namespace

TEST_F(PanelFactory, EachClassBuildsItsPanelsInOrder) {
    // Asking for one id builds the whole class: 0x20001 brings four panels. The result and the
    // list are separate facts, as class 15 answers 1 with an empty list while class 5 answers 0.
    // Order counts within a row, so 0x30001 has to come before 0x30000.
    struct Case {
        PanelId asked;
        BOOL result;
        Ids listed;
    } cases[] = {
        {0x1ffff, 1, {0x1ffff}},
        {0x10005, 1, {0x1ffff}}, // any index of home builds the one home panel
        {0x20001, 1, {0x20000, 0x20001, 0x20002, 0x2ffff}},
        {0x30000, 1, {0x30001, 0x30000, 0x3ffff}},
        {0x40001, 1, {0x40000, 0x40001, 0x40002, 0x4ffff}}, // the controller panel listed last
        {0x50000, 0, {}},
        {0x60000, 0, {}},
        {0x70000, 1, {0x70000}},
        {0x80000, 1, {0x80000}}, // the id asked for
        {0x9ffff, 1, {0x9ffff}},
        {0xaffff, 1, {0xaffff}},
        {0xc0000, 0, {}},
        {0xd0000, 1, {0xd0001, 0xd0000, 0xdffff}},
        {0xeffff, 1, {0xeffff}},
        {0xf0000, 1, {}}, // class 15 answers built with nothing
        {0x110000, 1, {0x110001, 0x110000, 0x11ffff}},
        {0x130000, 1, {0x130000}},
        {0x140000, 0, {}},
        {0x150000, 0, {}},
        {0x17ffff, 1, {0x17ffff}},
        {0x190000, 1, {0x190000}},
        {0x1c0000, 1, {0x1c0000}},
        {0x1d0000, 1, {0x1d0000}},
        {0x1e0000, 1, {0x1e0000}},
        {0x220000, 1, {0x220000}},
        {0x0ffff, 0, {}},
        {0x270000, 0, {}},
    };
    for (const Case& c : cases) {
        // A fresh controller for each row hides the fixture's own, so the list holds just what
        // this row built.
        TestController gui;
        EXPECT_EQ(gui.CreatePanel(c.asked), c.result) << std::hex << c.asked;
        EXPECT_EQ(Listed(gui), c.listed) << std::hex << c.asked;
        // The key in the list and the id the panel itself reports must be the same number.
        for (PanelId id : c.listed)
            EXPECT_EQ(gui.FindPanel(id)->GetID(), static_cast<int>(id));
        // Asked again, or for another panel of the class: nothing more is built.
        if (!c.listed.empty()) {
            // The first listed panel is often not the one asked for: after 0x20001 this asks for
            // 0x20000, which came along with it.
            EXPECT_TRUE(gui.CreatePanel(c.listed.front()));
            EXPECT_EQ(Listed(gui), c.listed) << std::hex << c.asked;
        }
    }
}

TEST_F(PanelFactory, PanelsGetTheChromeAndDevicesTheyUse) {
    // Bars, commander, brake state and program path are put in place before any panel is built,
    // because the factory wires a panel with what the controller holds at that moment.
    gui->m_pStatusBar = new CStatusBarEx();
    gui->m_pCommander = new CCommanderEx();
    gui->m_pSmartBarPhone = new CSmartBarPhone();
    gui->m_pSmartBarMedia = new CSmartBarMedia();
    gui->m_listSmartBar = {gui->m_pSmartBarPhone, gui->m_pSmartBarMedia};
    // Panels start out as parked, so after a 0 here a panel that answers "not parked" must have
    // been told.
    gui->m_bParkingBrake = 0;
    gui->Data().strNaviPath = u"\\ResidentFlash\\Navi\\navi.exe";
    // One id per class is enough, as the rest of the class comes with it. The order matters for
    // 0x17ffff: the Bluetooth class has to exist by then, or Android Auto gets no wrapper.
    for (PanelId id : {0x1ffffu, 0x20000u, 0x30000u, 0x40000u, 0x70000u, 0x80000u, 0x9ffffu, 0xaffffu,
                       0xd0000u, 0xeffffu, 0x110000u, 0x130000u, 0x17ffffu, 0x1c0000u, 0x1e0000u, 0x220000u})
        ASSERT_TRUE(gui->CreatePanel(id)) << std::hex << id;
    // Wiring differs inside a class as well: 0x20000 gets status bar and commander, 0x20001
    // nothing, and 0x2ffff also the parking brake. A panel expected to go without is checked for
    // null just as strictly.
    struct Case {
        PanelId id;
        bool statusBar, commander, parkingBrake;
    } cases[] = {
        {0x1ffff, 1, 0, 0},  {0x20000, 1, 1, 0},  {0x20001, 0, 0, 0},  {0x2ffff, 1, 1, 1},
        {0x30001, 1, 1, 0},  {0x3ffff, 0, 1, 0},  {0x4ffff, 1, 1, 0},  {0x40001, 1, 1, 0},
        {0x70000, 1, 1, 0},  {0x80000, 1, 1, 1},  {0x9ffff, 1, 1, 0},  {0xaffff, 1, 1, 0},
        {0xd0001, 0, 0, 0},  {0xd0000, 1, 0, 1},  {0xeffff, 1, 1, 1},  {0x110000, 1, 0, 1},
        {0x11ffff, 0, 0, 0}, {0x130000, 0, 1, 0}, {0x17ffff, 1, 1, 1}, {0x1c0000, 1, 0, 0},
        {0x1e0000, 0, 0, 0}, {0x220000, 0, 1, 0},
    };
    for (const Case& c : cases) {
        CPanelGL* panel = gui->FindPanel(c.id);
        ASSERT_NE(panel, nullptr) << std::hex << c.id;
        EXPECT_EQ(panel->GetStatusBar() != nullptr, c.statusBar) << std::hex << c.id;
        EXPECT_EQ(panel->GetCommander() != nullptr, c.commander) << std::hex << c.id;
        EXPECT_EQ(!panel->IsParked(), c.parkingBrake) << std::hex << c.id << ": told the parking brake";
    }
    // The casts from here on rely on the factory building these very classes under these ids.
    auto* app = static_cast<CPanelApp*>(gui->FindPanel(0x70000));
    EXPECT_EQ(std::u16string(app->GetProgramPath().GetBuffer()), u"\\ResidentFlash\\Navi\\navi.exe");
    EXPECT_EQ(std::u16string(app->GetProgramName().GetBuffer()), u"Navigation");
    EXPECT_EQ(app->GetBackgroundTexture(), 10001);
    EXPECT_EQ(app->IsIconShown(), 151);
    EXPECT_EQ(app->GetMediaSmartBar(), gui->m_pSmartBarMedia);
    EXPECT_EQ(static_cast<CPanelBluetoothCall*>(gui->FindPanel(0x40001))->GetPhoneSmartBar(),
              gui->m_pSmartBarPhone);
    EXPECT_EQ(static_cast<CPaneliPodMain*>(gui->FindPanel(0xd0000))->GetMediaSmartBar(),
              gui->m_pSmartBarMedia);
    EXPECT_EQ(static_cast<CPanelAndroidAuto*>(gui->FindPanel(0x17ffff))->GetBluetoothWrapper(),
              gui->FindPanel(0x4ffff));
    auto* setting = static_cast<CPanelSettingWrapper*>(gui->FindPanel(0xaffff));
    EXPECT_EQ(setting->GetAppConfig(), gui->GetAppConfig());
    EXPECT_EQ(setting->GetAudioCodec(), gui->GetAudioCodec());
    EXPECT_TRUE(Logged("begin to Connect:1")) << "the vehicle panel asks the CAN box";
}

TEST_F(PanelFactory, AndroidAutoWithoutBluetoothHasNoPhone) {
    // Class 4 has not been built here; the panel is still made, and its wrapper stays null.
    ASSERT_TRUE(gui->CreatePanel(0x17ffff));
    EXPECT_EQ(static_cast<CPanelAndroidAuto*>(gui->FindPanel(0x17ffff))->GetBluetoothWrapper(), nullptr);
}

TEST_F(PanelFactory, OverrideBuildsTheTestPanelUnderTheIdAsked) {
    // Class 5 builds nothing by itself, so a panel listed under it can only come from the
    // override.
    UseRecordingPanels({5});
    ASSERT_TRUE(gui->CreatePanel(0x50003));
    EXPECT_EQ(Listed(*gui), Ids{0x50003});
    // The override answers for the class, and its null result makes CreatePanel fail.
    CPanelFactory::OverrideClass(6, [](PanelId) -> CPanelGL* { return nullptr; });
    EXPECT_FALSE(gui->CreatePanel(0x60000)) << "a panel that cannot be made fails the class";
    // An empty function takes the override away. Since 0x50003 is still listed and would be found,
    // the check asks for index 0 instead.
    CPanelFactory::OverrideClass(5, {});
    EXPECT_FALSE(gui->CreatePanel(0x50000)) << "the override is gone";
}
