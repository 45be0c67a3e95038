// The Bluetooth settings page inside the settings container: the power switch and its notices, the
// three feature switches and their flags, the device name through the keyboard, and the guards of
// calls and CarPlay.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/AppConfig.h"
#include "fixtures/ShellTestRoot.h"
#include "gui/TexManagerGL.h"
#include "settings/PanelSettingWrapper.h"
#include "shell/GUI_Quillon.h"
#include "shell/PanelRequests.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "velmora/Clock.h"
#include "windows.h"

namespace {

using P = CPanelSettingBluetooth;

// What a message points to may be gone by the time a test looks at it, so text and requests are
// copied in here while the message is being handled.
struct Sent {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::u16string text; // a name command's text, a keyboard request's initial text
    std::optional<KeyboardRequest> keyboard;
    DWORD page = 0;
};

// Kept outside the fixture because the window procedure is a plain callback without access to it.
// SetUp clears the list, so nothing carries over from the test before.
std::vector<Sent> s_sent;

// Lower messages go to the default handling; from 0x8900 on they are recorded and answered with 0.
LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message < 0x8900)
        return DefWindowProc(hWnd, message, wParam, lParam);
    Sent s{message, wParam, lParam, {}, std::nullopt};
    if (message == WM_MSG_SWITCH_PAGE) {
        // The receiver owns a page request, so it is deleted here after its target and parameter
        // are copied. lParam is overwritten with the parameter, which keeps a dead pointer out of
        // the record.
        auto* request = reinterpret_cast<SwitchPageRequest*>(lParam);
        s.page = MAKE_PANEL_ID(request->idClass, request->idPanel);
        s.lParam = request->para;
        delete request;
    } else if (message == WM_MSG_SHOW_KEYBOARD) {
        // The keyboard request is copied whole, callback and context included, so that a test can
        // answer it later. Unlike the page request it is not deleted here.
        s.keyboard = *reinterpret_cast<const KeyboardRequest*>(lParam);
        s.text = s.keyboard->pszText ? s.keyboard->pszText : u"";
    } else if (message == WM_MSG_BT_COMMAND && wParam == 5) {
        // For command 5 lParam points to the name; for the other Bluetooth commands it is a plain
        // value.
        s.text = reinterpret_cast<const WCHAR*>(lParam);
    }
    s_sent.push_back(s);
    return 0;
}

class SettingBluetoothTest : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        s_sent.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = u"SETTING_BT_TEST_UI";
        RegisterClass(&wc);
        m_hWnd = CreateWindow(u"SETTING_BT_TEST_UI", u"Main UI Window", 0, 0, 0, 800, 480, nullptr, nullptr,
                              nullptr, nullptr);
        // The test window stands in as the main window, so whatever the page posts to g_hUIWnd
        // ends up in Proc.
        g_hUIWnd = m_hWnd;
        velmora::Clock::UseManual(20000);
        // With the beep off no click would be sent, and the checks on WM_MSG_PLAY_SOUND_EFFECT
        // would say nothing.
        g_bKeyBeep = TRUE;
    }
    void TearDown() override {
        // Messages still queued are handled while the window exists. A page request left in the
        // queue would otherwise never reach the delete in Proc. The globals and the clock are put
        // back before the base is torn down.
        Pump();
        DestroyWindow(m_hWnd);
        g_hUIWnd = nullptr;
        g_bKeyBeep = FALSE;
        velmora::Clock::UseReal();
        ShellTestRoot::TearDown();
    }
    // The settings are written before Initialize, because the page takes its feature switches from
    // them at that point. It is the container that is initialised, as the page lives inside it.
    void Create(BOOL bPowerOn, BOOL bAutoConnect = 0, BOOL bAutoAnswer = 0, BOOL bDownload = 0) {
        config.GetData().bBluetoothPowerOn = bPowerOn;
        config.GetData().bBluetoothAutoConnect = bAutoConnect;
        config.GetData().bCallAutoAnswer = bAutoAnswer;
        config.GetData().bContactAutoDownload = bDownload;
        setting.Initialize(0xaffff, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
    }
    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    // Pumps first, as posted messages reach the list only through dispatching. Messages of other
    // kinds stay in the list for a later call.
    static std::vector<Sent> Take(UINT message) {
        Pump();
        std::vector<Sent> out;
        for (const Sent& s : s_sent)
            if (s.message == message)
                out.push_back(s);
        std::erase_if(s_sent, [message](const Sent& s) { return s.message == message; });
        return out;
    }
    // The Bluetooth commands since the last call, as (command, value).
    static std::vector<std::pair<WPARAM, LPARAM>> Commands() {
        std::vector<std::pair<WPARAM, LPARAM>> out;
        // Command 5 has an address in lParam, which differs from run to run, so 0 is reported in
        // its place.
        for (const Sent& s : Take(WM_MSG_BT_COMMAND))
            out.emplace_back(s.wParam, s.wParam == 5 ? 0 : s.lParam);
        return out;
    }
    P& page() { return setting.GetBluetoothPage(); }
    int Value(int id) { return page().GetSwitch(id).GetValue(); }

    // The order matters: tex is built with the address of config, so config has to come first, and
    // it is destroyed after the objects that use it.
    CAppConfig config;
    CTexManagerGL tex{nullptr, &config};
    CPanelSettingWrapper setting;
    HWND m_hWnd = nullptr;
};

using Commands_ = std::vector<std::pair<WPARAM, LPARAM>>;

} // namespace

TEST_F(SettingBluetoothTest, StartsWithThePowerSwitchOffAndTheFeatureSwitchesFromTheSettings) {
    Create(1, 1, 0, 1);
    // The stored power setting is 1, but the switch shows what the module has reported, and
    // nothing has been reported yet. The feature switches have no such wait and show 10 for on and
    // 0 for off straight away.
    EXPECT_EQ(Value(P::IDC_BT_SLI_POWER), 0);
    EXPECT_EQ(Value(P::IDC_BT_SLI_AUTO_CONNECT), 10);
    EXPECT_EQ(Value(P::IDC_BT_SLI_AUTO_ANSWER), 0);
    EXPECT_EQ(Value(P::IDC_BT_SLI_AUTO_DOWNLOAD_PB), 10);
    EXPECT_TRUE(page().IsPowerOn());
    EXPECT_FALSE(page().IsRowsShown());
    EXPECT_FALSE(page().GetSwitch(P::IDC_BT_SLI_AUTO_CONNECT).IsVisible());
}

TEST_F(SettingBluetoothTest, FirstPowerNoticeShowsTheRowsAndOnlyAUserPowerOnOpensTheDevicePage) {
    Create(1);
    setting.OnBluetoothNotify(1, 1); // the module came up at start
    // Notice 1 carries the power state. Without a wish of the user behind it, it shows the rows
    // and moves the switch but opens no page.
    EXPECT_TRUE(page().IsRowsShown());
    EXPECT_EQ(Value(P::IDC_BT_SLI_POWER), 10);
    EXPECT_TRUE(Take(WM_MSG_SWITCH_PAGE).empty());
    // A touch into the reported state: nothing, not even the click.
    velmora::Clock::Advance(1000);
    page().HandleControlMSG(P::IDC_BT_SLI_POWER, 5, 10, 0);
    EXPECT_EQ(Commands(), Commands_{});
    EXPECT_TRUE(Take(WM_MSG_PLAY_SOUND_EFFECT).empty());
    // Off by the user: the rows go at once, the switch waits for the notice.
    page().HandleControlMSG(P::IDC_BT_SLI_POWER, 5, 0, 0);
    EXPECT_EQ(Commands(), (Commands_{{0, 0}}));
    EXPECT_EQ(Take(WM_MSG_PLAY_SOUND_EFFECT).size(), 1u);
    EXPECT_FALSE(page().IsRowsShown());
    // The switch stays disabled between the command and its notice, so a second touch cannot cross
    // the first.
    EXPECT_FALSE(page().GetSwitch(P::IDC_BT_SLI_POWER).IsEnabled());
    setting.OnBluetoothNotify(1, 0);
    EXPECT_TRUE(page().GetSwitch(P::IDC_BT_SLI_POWER).IsEnabled());
    EXPECT_EQ(Value(P::IDC_BT_SLI_POWER), 0);
    // On by the user: the notice opens the phone screen's device page.
    page().HandleControlMSG(P::IDC_BT_SLI_POWER, 5, 10, 0);
    EXPECT_EQ(Commands(), (Commands_{{0, 1}}));
    // This remembers that the user asked for power. The notice that follows opens the page and
    // clears it, which is why a repeated notice opens nothing.
    EXPECT_TRUE(page().IsPowerTarget());
    setting.OnBluetoothNotify(1, 1);
    auto pages = Take(WM_MSG_SWITCH_PAGE);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].page, 0x40000u);
    EXPECT_EQ(pages[0].lParam, 1);
    EXPECT_FALSE(page().IsPowerTarget());
    setting.OnBluetoothNotify(1, 1); // once only
    EXPECT_TRUE(Take(WM_MSG_SWITCH_PAGE).empty());
}

TEST_F(SettingBluetoothTest, SwitchesWriteTheirSettingsAndFlagsMoveThemWithoutWriting) {
    Create(1);
    // One row ties a switch to its setting, as a pointer to the member, and to the command that
    // tells the controller: 12, 10 and 11.
    struct Case {
        int id;
        BOOL AppConfigData::*value;
        WPARAM command;
    } cases[] = {
        {P::IDC_BT_SLI_AUTO_CONNECT, &AppConfigData::bBluetoothAutoConnect, 12},
        {P::IDC_BT_SLI_AUTO_ANSWER, &AppConfigData::bCallAutoAnswer, 10},
        {P::IDC_BT_SLI_AUTO_DOWNLOAD_PB, &AppConfigData::bContactAutoDownload, 11},
    };
    for (const Case& c : cases) {
        page().HandleControlMSG(c.id, 5, 10, 0);
        EXPECT_EQ(config.GetData().*c.value, 1) << c.id;
        EXPECT_EQ(Commands(), (Commands_{{c.command, 1}})) << c.id;
        page().HandleControlMSG(c.id, 5, 0, 0);
        EXPECT_EQ(config.GetData().*c.value, 0) << c.id;
        EXPECT_EQ(Commands(), (Commands_{{c.command, 0}})) << c.id;
    }
    // Notice 2 packs three flags: bit 0 for auto connect, bit 1 for auto answer, bit 2 for the
    // contact download. 0b101 therefore turns the first and third on. The settings keep the 0 from
    // the loop, since a notice must not be written back.
    setting.OnBluetoothNotify(2, 0b101);
    EXPECT_EQ(Value(P::IDC_BT_SLI_AUTO_CONNECT), 10);
    EXPECT_EQ(Value(P::IDC_BT_SLI_AUTO_ANSWER), 0);
    EXPECT_EQ(Value(P::IDC_BT_SLI_AUTO_DOWNLOAD_PB), 10);
    EXPECT_EQ(config.GetData().bBluetoothAutoConnect, 0);
    EXPECT_EQ(config.GetData().bContactAutoDownload, 0);
    EXPECT_EQ(Commands(), Commands_{});
}

// A car may lose power without the shell's save on the way out: what the page changes is stored
// a second after the last change of a burst, in one save.
TEST_F(SettingBluetoothTest, ChangesReachTheStoreASecondAfterTheLastOfABurst) {
    Create(1);
    setting.OnBluetoothNotify(1, 1);
    // Time moves in steps of 10 ms with the queue emptied after each, so the delayed save can run
    // close to its due time and not after one large jump.
    auto run = [](DWORD ms) {
        for (DWORD done = 0; done < ms; done += 10) {
            velmora::Clock::Advance(10);
            Pump();
        }
    };
    // A fresh object reads the store itself, so values that exist only in the running config do
    // not show up.
    auto stored = [] { return CAppConfig().GetData(); }; // as the next start-up reads it
    page().HandleControlMSG(P::IDC_BT_SLI_AUTO_ANSWER, 5, 10, 0);
    run(400);
    page().HandleControlMSG(P::IDC_BT_SLI_AUTO_CONNECT, 5, 10, 0);
    run(400);
    page().HandleControlMSG(P::IDC_KEYBOARD_DEVICE_NAME, 0, 0, reinterpret_cast<LPARAM>(u"Blue"));
    // The changes came at 0, 400 and 800 ms. At 1790 ms the first is long past a second old but
    // the last is just 990 ms old, so nothing may be stored yet; the 10 ms that follow complete
    // the second.
    run(990);
    EXPECT_EQ(stored().bCallAutoAnswer, 0);
    EXPECT_TRUE(config.IsSavePending());
    run(10);
    EXPECT_FALSE(config.IsSavePending());
    AppConfigData now = stored();
    EXPECT_EQ(now.bCallAutoAnswer, 1);
    EXPECT_EQ(now.bBluetoothAutoConnect, 1);
    EXPECT_EQ(std::u16string(now.strOwnerName.GetBuffer()), u"Blue");
    // The power switch too: the controller writes the setting as it takes the command.
    page().HandleControlMSG(P::IDC_BT_SLI_POWER, 5, 0, 0);
    EXPECT_TRUE(config.IsSavePending());
    // A touch that changes nothing asks no save.
    run(1000);
    // The switch is still waiting for the notice of the earlier off command, so this touch must
    // have no effect. After the notice the 0 equals the reported state and again changes nothing.
    page().HandleControlMSG(P::IDC_BT_SLI_POWER, 5, 10, 0);
    setting.OnBluetoothNotify(1, 0);
    page().HandleControlMSG(P::IDC_BT_SLI_POWER, 5, 0, 0);
    EXPECT_FALSE(config.IsSavePending());
}

TEST_F(SettingBluetoothTest, DeviceNameGoesThroughTheKeyboardIntoTheSettingsAndTheController) {
    Create(1);
    // Notice 4 brings the device name and notice 3 the version text. The name comes back further
    // down as the keyboard's initial text.
    setting.OnBluetoothNotify(4, reinterpret_cast<LPARAM>(u"Car"));
    setting.OnBluetoothNotify(3, reinterpret_cast<LPARAM>(u"v1.2"));
    EXPECT_EQ(std::u16string(page().GetVersionText()), u"v1.2");
    page().HandleControlMSG(P::IDC_BT_BTN_SET_DEVICE_NAME, 1, 0, 0);
    auto boxes = Take(WM_MSG_SHOW_KEYBOARD);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].keyboard->idReturn, 5587);
    // The limit is 14 characters, and the name entered below, with its two spaces, is exactly that
    // long and must arrive uncut.
    EXPECT_EQ(boxes[0].keyboard->nMaxLength, 14);
    EXPECT_EQ(boxes[0].keyboard->nInputType, 1);
    EXPECT_EQ(boxes[0].text, u"Car");
    EXPECT_EQ(std::u16string(boxes[0].keyboard->pszTitle), u"Input New Device Name");
    // The keyboard answers through the request's callback.
    boxes[0].keyboard->pfnCallback(5587, 0, 0, reinterpret_cast<LPARAM>(u"My Velmora Car"),
                                   boxes[0].keyboard->pContext);
    EXPECT_EQ(std::u16string(config.GetData().strOwnerName.GetBuffer()), u"My Velmora Car");
    EXPECT_EQ(std::u16string(page().GetNameText()), u"My Velmora Car");
    // Read through Take and not Commands(), because the pair list drops the name.
    auto names = Take(WM_MSG_BT_COMMAND);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].wParam, 5u);
    EXPECT_EQ(names[0].text, u"My Velmora Car");
}

TEST_F(SettingBluetoothTest, PowerSwitchIsDisabledDuringACallOrACarPlaySession) {
    Create(1);
    // The switch may be used only with neither a call nor a session. The third row matters most:
    // the call has ended, but the session alone must keep the switch disabled.
    struct Step {
        const char* what;
        int call;
        int carplay;
        BOOL enabled;
    } steps[] = {
        {"call", 1, 0, 0}, {"call and CarPlay", 1, 1, 0}, {"CarPlay", 0, 1, 0}, {"neither", 0, 0, 1}};
    for (const Step& s : steps) {
        setting.OnPhoneCallState(s.call, 0);
        setting.OnCarPlayMsg(1, s.carplay);
        // Sent with value 1 in all rows. If type 2 were taken for the session, the last row would
        // find the switch disabled.
        setting.OnCarPlayMsg(2, 1); // other types are not the session
        setting.UpdateBluetoothPowerSwitch(0);
        EXPECT_EQ(page().GetSwitch(P::IDC_BT_SLI_POWER).IsEnabled(), s.enabled) << s.what;
    }
}
