// The radio settings pages: the radio page's stop levels, switches, region caption and reset; the
// region list's choice and what reaches the tuner; the programme-type list. Each acts only through
// radio commands, recorded here as the UI window gets them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AppConfig.h"
#include "fixtures/ShellTestRoot.h"
#include "gui/TexManagerGL.h"
#include "radio/PanelRadioWrapper.h"
#include "settings/PanelSettingRadio.h"
#include "settings/PanelSettingRadioPTY.h"
#include "settings/PanelSettingRadioRegion.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "vehicle/CommanderEx.h"
#include "windows.h"

namespace {

// Kept at file scope because the window procedure is a plain function and cannot reach the
// fixture. A pair holds the command and its argument.
std::vector<std::pair<int, int>> s_commands;
std::vector<int> s_pages; // settings pages asked for

// Receives what the pages send to the UI window and turns it into the two records above. The
// messages arrive only when the queue is pumped, so a test must pump before it reads a record.
LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MSG_RADIO_COMMAND)
        s_commands.push_back({static_cast<int>(wParam), static_cast<int>(lParam)});
    if (message == WM_MSG_SWITCH_PAGE) {
        // The message hands over ownership of the request, so the receiver deletes it, whether or
        // not its class is the one recorded.
        auto* request = reinterpret_cast<SwitchPageRequest*>(lParam);
        if (request->idClass == 10)
            s_pages.push_back(request->para);
        delete request;
        return 0;
    }
    // Numbers from 0x8900 up are answered with 0 and do not reach the default procedure.
    return message < 0x8900 ? DefWindowProc(hWnd, message, wParam, lParam) : 0;
}

class ItemLink : public CCommanderEx {
public:
    // Ids outside 0 to 255 read as 0, which keeps the access inside the array.
    BYTE GetItem(int id) override { return id >= 0 && id < 256 ? items[id] : 0; }
    BYTE items[256] = {};
};

// Gives the radio pages a window whose procedure records their messages. A test builds a page on
// it, sends control messages or tuner reports, and then compares commands, page requests, stored
// settings and what the controls show.
class SettingRadioTest : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        // The records outlive a single test, so they are emptied before the next one begins.
        s_commands.clear();
        s_pages.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = u"SETTING_RADIO_TEST_UI";
        RegisterClass(&wc);
        m_hWnd = CreateWindow(u"SETTING_RADIO_TEST_UI", u"Main UI Window", 0, 0, 0, 800, 480, nullptr,
                              nullptr, nullptr, nullptr);
        // The shell's global handle names this window while a test runs; TearDown sets it back to
        // null.
        g_hUIWnd = m_hWnd;
    }
    void TearDown() override {
        // Pumping comes before the window is destroyed, so that page requests still queued reach
        // Proc and are deleted there.
        Pump();
        DestroyWindow(m_hWnd);
        g_hUIWnd = nullptr;
        ShellTestRoot::TearDown();
    }
    static void Pump() {
        MSG msg;
        // PeekMessage returns at once when the queue is empty, so the loop ends instead of
        // waiting.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    template <typename Page> void Build(Page& page, int id) {
        page.Initialize(id, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
    }
    std::vector<std::pair<int, int>> Commands() {
        Pump();
        // Hands over the record and leaves it empty, so a call reports only the commands since the
        // previous call.
        return std::exchange(s_commands, {});
    }
    std::u16string Caption(const CPanelSettingRadio& page) {
        // A string must not be built from a null pointer, so a missing caption is compared as an
        // empty one.
        return page.GetRegionCaption() ? page.GetRegionCaption() : u"";
    }

    CAppConfig config;
    CTexManagerGL tex{nullptr, &config};
    HWND m_hWnd = nullptr;
};

} // namespace

TEST_F(SettingRadioTest, TheRadioPageSendsItsControlsAsRadioCommands) {
    CPanelSettingRadio page;
    Build(page, 4);
    EXPECT_EQ(config.GetData().dwStopLevelAF, 70u) << "a stop level of 0 becomes 70";
    // The level sliders run around a middle value: FM is 23 plus the slider, so -5 gives 18 and 5
    // gives 28; AM is 45 plus the slider, giving 40 and 50. The switches report 10 for on and 0
    // for off, and RDS adds 0x10000 to its state.
    const std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> cases = {
        {{CPanelSettingRadio::IDC_RADIO_SLI_FM_LEVEL, -5}, {RADIO_CMD_SET_FM_STOP_LEVEL, 18}},
        {{CPanelSettingRadio::IDC_RADIO_SLI_FM_LEVEL, 5}, {RADIO_CMD_SET_FM_STOP_LEVEL, 28}},
        {{CPanelSettingRadio::IDC_RADIO_SLI_AM_LEVEL, 5}, {RADIO_CMD_SET_AM_STOP_LEVEL, 50}},
        {{CPanelSettingRadio::IDC_RADIO_SLI_AM_LEVEL, -5}, {RADIO_CMD_SET_AM_STOP_LEVEL, 40}},
        {{CPanelSettingRadio::IDC_RADIO_SLI_AF, 10}, {RADIO_CMD_SET_AF, 1}},
        {{CPanelSettingRadio::IDC_RADIO_SLI_TA, 0}, {RADIO_CMD_SET_TA, 0}},
        {{CPanelSettingRadio::IDC_RADIO_SLI_RDS, 10}, {RADIO_CMD_ENABLE_RDS, 0x10001}},
        {{CPanelSettingRadio::IDC_RADIO_BTN_RESET, 0}, {RADIO_CMD_RESET_STOP_LEVELS, 0}},
        {{CPanelSettingRadio::IDC_RADIO_343, 1}, {20, 1}},
    };
    for (const auto& [control, command] : cases) {
        page.HandleControlMSG(control.first, 0, control.second, 0);
        // Comparing with a list of one also proves that the control sent nothing besides this
        // command.
        EXPECT_EQ(Commands(), (std::vector<std::pair<int, int>>{command})) << control.first;
    }
    // The AF level is checked in the stored settings: slider 5 stores 80, and the reset button
    // brings back 70.
    page.HandleControlMSG(CPanelSettingRadio::IDC_RADIO_SLI_AF_LEVEL, 0, 5, 0);
    EXPECT_EQ(config.GetData().dwStopLevelAF, 80u);
    page.HandleControlMSG(CPanelSettingRadio::IDC_RADIO_BTN_RESET, 0, 0, 0);
    EXPECT_EQ(config.GetData().dwStopLevelAF, 70u);
    page.HandleControlMSG(CPanelSettingRadio::IDC_RADIO_BTN_REGION, 0, 0, 0);
    page.HandleControlMSG(CPanelSettingRadio::IDC_RADIO_BTN_PTY, 0, 0, 0);
    Pump();
    EXPECT_EQ(s_pages, (std::vector<int>{25, 15}));
}

TEST_F(SettingRadioTest, RdsOffGreysAFAndTAAndKeepsTheirSettings) {
    // The settings are stored before Build, because the page takes the first state of its switches
    // from them.
    config.GetData().bRadioRDS = 1;
    config.GetData().bRadioAF = 1;
    config.GetData().bRadioTA = 1;
    CPanelSettingRadio page;
    Build(page, 4);
    EXPECT_EQ(page.Slider(CPanelSettingRadio::IDC_RADIO_SLI_TA).GetValue(), 10);
    EXPECT_TRUE(page.Slider(CPanelSettingRadio::IDC_RADIO_SLI_AF).IsEnabled());
    // Slider value 0 switches RDS off. AF and TA become disabled, but their stored settings stay
    // 1.
    page.HandleControlMSG(CPanelSettingRadio::IDC_RADIO_SLI_RDS, 0, 0, 0);
    EXPECT_FALSE(page.Slider(CPanelSettingRadio::IDC_RADIO_SLI_AF).IsEnabled());
    EXPECT_FALSE(page.Slider(CPanelSettingRadio::IDC_RADIO_SLI_TA).IsEnabled());
    EXPECT_EQ(config.GetData().bRadioAF, 1);
    EXPECT_EQ(config.GetData().bRadioTA, 1);
    page.UpdateRDS(1);
    EXPECT_TRUE(page.Slider(CPanelSettingRadio::IDC_RADIO_SLI_TA).IsEnabled());
}

TEST_F(SettingRadioTest, TheTunersStopLevelsAndRegionAreShown) {
    CPanelSettingRadio page;
    Build(page, 4);
    ItemLink link;
    // Item 16 is the region, item 54 the FM stop level and item 55 the AM stop level.
    link.items[16] = 1;
    link.items[54] = 18;
    link.items[55] = 50;
    // A first argument of 0 refreshes everything the page shows, while 0x10000 plus an item number
    // reports that item alone. Here FM 18 puts the slider at 18 - 23 = -5, and AM 50 at 50 - 45 =
    // 5.
    page.OnMCUCmd(0, reinterpret_cast<LPARAM>(&link));
    EXPECT_EQ(page.Slider(CPanelSettingRadio::IDC_RADIO_SLI_FM_LEVEL).GetValue(), -5);
    EXPECT_EQ(page.Slider(CPanelSettingRadio::IDC_RADIO_SLI_AM_LEVEL).GetValue(), 5);
    EXPECT_EQ(Caption(page), u"America");
    link.items[54] = 25;
    page.OnMCUCmd(0x10000 + 54, reinterpret_cast<LPARAM>(&link));
    EXPECT_EQ(page.Slider(CPanelSettingRadio::IDC_RADIO_SLI_FM_LEVEL).GetValue(), 2);
    // The tuner's Europe or Eastern Europe is the combined choice when that is stored.
    config.GetData().idRadioRegion = 15;
    // The combined choice 15 is sent to the tuner as region 2, so a 2 coming back does not tell
    // which was chosen. The stored 15 decides the caption.
    link.items[16] = 2;
    page.OnMCUCmd(0x10000 + 16, reinterpret_cast<LPARAM>(&link));
    EXPECT_EQ(Caption(page), u"Europe & Eastern Europe");
    config.GetData().idLanguage = 11;
    page.UpdateRegionDisplay(0);
    // Both searches must stop at the same place, which means that the first space in the caption
    // is the one before the joining word.
    EXPECT_EQ(Caption(page).find(u" \u0438 "), Caption(page).find(u' ')) << "joined with и in Russian";
    page.UpdateRegionDisplay(7);
    page.UpdateRegionDisplay(99);
    EXPECT_NE(Caption(page).find(u" 2"), std::u16string::npos) << "an unknown region leaves the caption";
}

TEST_F(SettingRadioTest, TheRegionListStoresTheChoiceAndTellsTheTuner) {
    config.GetData().idRadioRegion = 3;
    CPanelSettingRadioRegion page;
    Build(page, 25);
    // The region is in the low part and 0x10000 is added to it, so stored region 3 goes out as
    // 0x10003.
    EXPECT_EQ(Commands(), (std::vector<std::pair<int, int>>{{RADIO_CMD_SET_REGION, 0x10003}}))
        << "the stored region reaches the tuner at start";
    EXPECT_EQ(page.List().GetItemCount(), 14);
    // Pairs of the region chosen and the number the tuner gets. Only 4 and 15 are translated here,
    // to 0 and 2; the others go out as they are.
    const std::pair<int, int> cases[] = {{4, 0}, {15, 2}, {7, 7}, {13, 13}, {0, 0}};
    for (auto [region, mcu] : cases) {
        page.SetRadioRegion(region);
        // The record keeps the number chosen, not the translated one.
        EXPECT_EQ(config.GetData().idRadioRegion, static_cast<DWORD>(region));
        EXPECT_EQ(Commands(), (std::vector<std::pair<int, int>>{{RADIO_CMD_SET_REGION, 0x10000 + mcu}}))
            << region;
    }
    // Stored as 15, the list shows the combined item; Cancel goes back unchanged, OK applies.
    config.GetData().idRadioRegion = 15;
    page.OnEnterPanel(0, static_cast<AnimationId>(0), nullptr);
    EXPECT_EQ(page.List().GetSelectedItemId(), 4);
    page.HandleControlMSG(CSettingsListPage::IDC_LIST_PAGE_BTN_CANCEL, 0, 0, 0);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(config.GetData().idRadioRegion, 15u);
    page.HandleControlMSG(CSettingsListPage::IDC_LIST_PAGE_BTN_OK, 0, 0, 0);
    // OK applies the item shown, so the stored 15 becomes 4 even though no other row was picked.
    // The tuner gets 0x10000 + 0.
    EXPECT_EQ(config.GetData().idRadioRegion, 4u);
    EXPECT_EQ(Commands(), (std::vector<std::pair<int, int>>{{RADIO_CMD_SET_REGION, 0x10000}}));
    Pump();
    // One request comes from Cancel and one from OK; both lead back to the radio page, number 4.
    EXPECT_EQ(s_pages, (std::vector<int>{4, 4}));
    WCHAR caption[96];
    ASSERT_TRUE(CPanelSettingRadioRegion::Caption(7, 0, caption, 96));
    EXPECT_EQ(std::u16string(caption), u"America 2");
    // A number without a region makes Caption return false.
    EXPECT_FALSE(CPanelSettingRadioRegion::Caption(14, 0, caption, 96));
}

TEST_F(SettingRadioTest, TheProgrammeTypeListSendsTheTypeChosen) {
    CPanelSettingRadioPTY page;
    Build(page, 15);
    ASSERT_EQ(page.List().GetItemCount(), 32);
    EXPECT_EQ(page.List().GetSelectedItem(), nullptr) << "no type preselected";
    page.HandleControlMSG(CPanelSettingRadioPTY::IDC_PTY_BTN_OK, 0, 0, 0);
    EXPECT_TRUE(Commands().empty()) << "nothing chosen, nothing sent";
    // The page gives out its list as const, so the cast is needed to select a row without a touch.
    const_cast<CListBoxGL&>(page.List()).SetCurSel(22);
    page.HandleControlMSG(CPanelSettingRadioPTY::IDC_PTY_LIST, 1, 0, 0);
    EXPECT_TRUE(Commands().empty()) << "a click only selects";
    // Notification 4 sends the selected type, where notification 1 above did not.
    page.HandleControlMSG(CPanelSettingRadioPTY::IDC_PTY_LIST, 4, 0, 0);
    EXPECT_EQ(Commands(), (std::vector<std::pair<int, int>>{{RADIO_CMD_SET_PTY, 22}}));
    EXPECT_TRUE(Logged("==PTY,index: 22, id_item: 22\r\n"));
}
