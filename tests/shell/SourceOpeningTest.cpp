// The start-up opening of the last source, the media-class source and the sources that arrive later.
#include "AudioControllerFixture.h"
#include "gui/PanelGL.h"
#include "home/PanelHome.h"
#include "media/PanelMediaWrapper.h"
#include "projection/PanelAndroidAuto.h"
#include "projection/PaneliPodWrapper.h"
#include "shell/PanelFactory.h"

namespace {

// Draws nothing; MakePanel returns it for each id that has no case of its own.
class BlankPanel : public CPanelGL {
public:
    void Render() override {}
};

// The controllers the controller talks to have their own classes; the rest are blank.
CPanelGL* MakePanel(PanelId id) {
    // The high word of the id is the class and the low word is 0xffff: 0x17ffff is class 23
    // (0x17). Class 4 is overridden in SetUp too but has no case, so it gets a BlankPanel.
    switch (id) {
    case 0x1ffff:
        return new CPanelHome();
    case 0x2ffff:
        return new CPanelMediaWrapper();
    case 0xdffff:
        return new CPaneliPodWrapper();
    case 0x17ffff:
        return new CPanelAndroidAuto();
    default:
        return new BlankPanel();
    }
}

class SourceOpeningTest : public AudioControllerTest {
protected:
    void SetUp() override {
        AudioControllerTest::SetUp();
        // The overrides outlive the test object, so TearDown must clear the same list of classes.
        for (DWORD idClass : {1u, 2u, 4u, 13u, 23u})
            CPanelFactory::OverrideClass(idClass, [](PanelId id) { return MakePanel(id); });
    }
    void TearDown() override {
        for (DWORD idClass : {1u, 2u, 4u, 13u, 23u})
            CPanelFactory::OverrideClass(idClass, nullptr);
        AudioControllerTest::TearDown();
    }
    void Open() {
        // Cleared first, so that the check at the end proves OnAutoOpenSrc set it.
        gui->m_bOpenSRC = 0;
        gui->SetMcuConnectedForTest();
        gui->OnAutoOpenSrc();
        ASSERT_TRUE(gui->m_bOpenSRC);
    }
};

} // namespace

TEST_F(SourceOpeningTest, MediaClassSourceRefusesOtherClasses) {
    gui->Data().idCurSRC = 0x20000;
    // Class 1 is refused: the result is 0 and the current source stays. Class 3 is taken, the old
    // source moves to idPreSRC and the second argument lands in idCurSRCPara.
    EXPECT_EQ(gui->OnSwitchMediaClassSRC(0x10000, 0), 0);
    EXPECT_EQ(gui->Data().idCurSRC, 0x20000u);
    EXPECT_EQ(gui->OnSwitchMediaClassSRC(0x30000, 5), 1);
    EXPECT_EQ(gui->Data().idCurSRC, 0x30000u);
    EXPECT_EQ(gui->Data().idPreSRC, 0x20000u);
    EXPECT_EQ(gui->Data().idCurSRCPara, 5u);
}

TEST_F(SourceOpeningTest, OpeningTheMediaSourceFadesItIn) {
    gui->Data().idCurSRC = 0x20000;
    gui->Data().dwVolMedia = 12;
    Open();
    EXPECT_TRUE(Logged("MSG:[CGUI_Quillon::AutoOpenSRC]: open source, idclass[2]\r\n")) << Log();
    EXPECT_EQ(gui->Data().idCurPanel, 0x20000u);
    EXPECT_EQ(DropPageSwitches(), (std::vector<int>{2}));
    // The volume climbs over time, so the test pumps until it reaches 12 instead of checking once.
    ASSERT_TRUE(PumpUntil([&] { return gui->Codec()->GetAppliedMainVolume() == 12; }));
}

TEST_F(SourceOpeningTest, BluetoothSourceWaitsForThePhone) {
    gui->Data().idCurSRC = 0x40002;
    Open();
    EXPECT_EQ(gui->Data().idCurPanel, 0x1ffffu); // home, while no phone is there
    // Empties the record, so the next check sees only what the phone's arrival causes.
    DropPageSwitches();
    gui->OnAvailableSourceChanged(11, 1);
    EXPECT_TRUE(DropPageSwitches().empty()); // the late panels are not loaded yet
    // Puts the opening 3001 ms in the past, so the test need not sleep before OnLoadModules.
    gui->m_dwOpenSRCTick = GetTickCount() - 3001;
    gui->OnLoadModules();
    EXPECT_TRUE(Logged("==>[CGUI_Quillon::OnLoadModules] Auto switch source to 0x40002 after ACC on.\r\n"));
    EXPECT_EQ(DropPageSwitches(), (std::vector<int>{4}));
    gui->OnLoadModules(); // the Android Auto class
    gui->OnLoadModules();
    EXPECT_TRUE(Logged("MSG:[CGUI_Quillon::OnLoadModules]: end"));
}
