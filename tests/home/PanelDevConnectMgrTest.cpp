// The device-connected screen: when an arrival is ready (files, an empty writable medium, or given up),
// what it opens, and where a removal returns to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "base/AppConfig.h"
#include "base/ShellFlags.h"
#include "fixtures/ShellTestRoot.h"
#include "gui/GlScreen.h"
#include "gui/TexManagerGL.h"
#include "home/PanelDevConnectMgr.h"
#include "shell/StringTable.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "vehicle/PostTarget.h"
#include "velmora/Clock.h"

namespace {

// What the panel asked for: a page switch (class, panel, para) or a posted panel change (message, id, para).
struct Request {
    UINT message;
    int a, b, c;
    bool operator==(const Request&) const = default;
};

// Message numbers print in hex but ids in decimal, so in a failure text panel 0x70000 appears as
// 458752.
std::ostream& operator<<(std::ostream& os, const Request& r) {
    return os << std::hex << "0x" << r.message << std::dec << "(" << r.a << ", " << r.b << ", " << r.c << ")";
}

class DevConnect : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        ASSERT_TRUE(screen.IsReady());
        RegisterStringTable();
        velmora::Clock::UseManual(100000);
        g_hUIWnd = m_window.Hwnd();
        panel.Initialize(0x200000, nullptr, &textures, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    }
    void TearDown() override {
        // The updater flag is shared by the process; left set, it would send the GPS card of a
        // later test to the updater.
        SetNaviUpdateRunning(0);
        g_hUIWnd = nullptr;
        velmora::Clock::UseReal();
        ShellTestRoot::TearDown();
    }
    // Makes the folder that stands for a mounted device under the test root. A device whose folder
    // is not made counts as having no medium.
    std::filesystem::path Folder(const char* name) {
        std::filesystem::path p = m_root / name;
        std::filesystem::create_directories(p);
        return p;
    }
    // In para the low word is the device type and 0x10000 marks an arrival: 0x10001 is type 1
    // arriving, plain 1 is type 1 removed. The previous panel is set before the entry so that it
    // is known from the first frame, and 0 means none is recorded.
    void Enter(int para, PanelId prev = 0) {
        panel.SetPrevPanel(prev, 0);
        panel.OnEnterPanel(para, 0, nullptr);
    }
    // Frames every 100 ms for ms, then what the panel requested.
    std::vector<Request> RunFor(DWORD ms) {
        // The clock moves before each frame, so the last frame falls exactly at ms. Calls add up:
        // RunFor(200) after RunFor(1900) draws at 2000 and 2100.
        for (DWORD t = 0; t < ms; t += 100) {
            velmora::Clock::Advance(100);
            panel.Render();
        }
        std::vector<Request> out;
        for (auto [w, l] : m_window.Take(WM_MSG_SWITCH_PAGE)) {
            // The posted parameter is a pointer to a heap object that now belongs to the receiver;
            // the unique_ptr frees it.
            std::unique_ptr<SwitchPageRequest> r(reinterpret_cast<SwitchPageRequest*>(l));
            out.push_back(Request{WM_MSG_SWITCH_PAGE, r->idClass, r->idPanel, r->para});
        }
        // Results are grouped by kind, page switches first, and not by the time of posting. Taking
        // a message removes it, so the next RunFor reports new requests only.
        for (UINT m : {WM_MSG_CHANGE_PANEL_BROADCAST, WM_MSG_CHANGE_PANEL})
            for (auto [w, l] : m_window.Take(m))
                out.push_back(Request{m, static_cast<int>(w), static_cast<int>(l), 0});
        return out;
    }

    GlScreen screen{800, 480};
    CAppConfig config;
    CTexManagerGL textures{nullptr, &config};
    PostTarget m_window;
    CPanelDevConnectMgr panel;
};

} // namespace

TEST_F(DevConnect, AUsbDiskWithAnUpdateOpensSettingsPage11AfterTwoSeconds) {
    std::ofstream(Folder("USB Disk") / "update.bin") << "package";
    Enter(0x10001);
    EXPECT_EQ(std::u16string(panel.GetCaption()), u"Device Insert");
    EXPECT_FALSE(panel.IsAvailable()) << "locked until it has acted";
    EXPECT_TRUE(RunFor(1900).empty());
    // The delay is 2 s, so the request may come with the frame at 2000 or at 2100. Exactly one is
    // expected, although both frames are drawn.
    EXPECT_EQ(RunFor(200), (std::vector<Request>{{WM_MSG_SWITCH_PAGE, 10, -1, 11}}));
    EXPECT_TRUE(panel.IsAvailable());
    EXPECT_TRUE(RunFor(3000).empty()) << "it acts once";
}

TEST_F(DevConnect, ArrivalsOpenTheirDevicesScreenWhenReady) {
    // An empty disk for type 7 and a card with a file for type 2 cover both ways of being ready.
    // The other types get no folder and still open their screen after their delay.
    Folder("USB Disk2");
    std::ofstream(Folder("MEDIA CARD") / "song.mp3") << "x";
    const struct {
        int type;
        DWORD ms;
        int id, para;
    } cases[] = {{7, 2100, 0x20000, 0}, {2, 2100, 0x20000, 0},  {4, 1100, 0xd0000, -1},
                 {5, 3100, 0xbffff, 0}, {9, 1100, 0x12ffff, 0}, {6, 2100, 0x1ffff, 0}};
    for (const auto& c : cases) {
        Enter(0x10000 | c.type);
        // The ms column is the delay plus one frame. For type 4 with 1100, nothing may come up to
        // 900, and the request must come at 1000 or 1100.
        EXPECT_TRUE(RunFor(c.ms - 200).empty()) << c.type << " waits its delay";
        EXPECT_EQ(RunFor(200), (std::vector<Request>{{WM_MSG_CHANGE_PANEL_BROADCAST, c.id, c.para, 0}}))
            << c.type;
    }
    EXPECT_TRUE(std::filesystem::is_directory(m_root / "USB Disk2" / "temp"))
        << "an empty disk was tried for writing";
}

TEST_F(DevConnect, AGpsCardGoesToTheUpdaterWhileItRuns) {
    Folder("GPS CARD");
    Enter(0x10003);
    EXPECT_EQ(RunFor(2100), (std::vector<Request>{{WM_MSG_CHANGE_PANEL_BROADCAST, 0x70000, 0, 0}}));
    // Same card and same delay; the flag alone changes the target from the launcher to the
    // updater.
    SetNaviUpdateRunning(1);
    Enter(0x10003);
    EXPECT_EQ(RunFor(2100), (std::vector<Request>{{WM_MSG_CHANGE_PANEL_BROADCAST, 0x190000, 0, 0}}));
}

TEST_F(DevConnect, AnUnusableDiskIsGivenUpAfterTenSeconds) {
    // No folder for the disk: nothing to list and nowhere to write.
    Enter(0x10001, 0x30000);
    EXPECT_TRUE(RunFor(9900).empty());
    // The previous panel 0x30000 splits into class 3 in the high word and panel 0 in the low word.
    EXPECT_EQ(RunFor(200), (std::vector<Request>{{WM_MSG_SWITCH_PAGE, 3, 0, 0}})) << "back to the radio";
    EXPECT_TRUE(panel.IsAvailable());
    Enter(0x10001); // nothing recorded: home
    EXPECT_EQ(RunFor(10100), (std::vector<Request>{{WM_MSG_SWITCH_PAGE, 1, -1, 0}}));
}

// A removal goes home (and home becomes the current source) when the screen before belonged to the
// device; else it returns to that screen. A memory card's media screen counts as its own.
TEST_F(DevConnect, ARemovalLeavesTheRemovedDevicesScreen) {
    const struct {
        int type;
        PanelId prev;
        bool home;
    } cases[] = {{1, 0x20000, true},  {7, 0x110000, true}, {2, 0x20000, true},  {2, 0x110000, true},
                 {4, 0xd0000, true},  {5, 0xb0000, true},  {9, 0x120000, true}, {1, 0x30000, false},
                 {4, 0x20000, false}, {3, 0x20000, false}};
    for (const auto& c : cases) {
        // Set again for every row, because a row that goes home overwrites it with 0x1ffff and
        // would spoil the check of the next.
        config.GetData().idCurSRC = 0x20000;
        Enter(c.type, c.prev);
        EXPECT_EQ(std::u16string(panel.GetCaption()), u"Device Remove");
        // Unlike an arrival, a removal does not lock the screen while its delay runs.
        EXPECT_TRUE(panel.IsAvailable());
        std::vector<Request> expected;
        if (c.home)
            expected.push_back({WM_MSG_CHANGE_PANEL, 0x1ffff, 0, 0});
        else
            expected.push_back(
                {WM_MSG_SWITCH_PAGE, static_cast<int>(c.prev >> 16), static_cast<int>(c.prev & 0xffff), 0});
        // The delay comes from the panel's own table, so a changed delay needs no change here; the
        // extra 100 ms allow one more frame.
        EXPECT_EQ(RunFor(CPanelDevConnectMgr::DelayOf(c.type) + 100), expected)
            << c.type << " from " << std::hex << c.prev;
        EXPECT_EQ(config.GetData().idCurSRC, c.home ? 0x1ffffu : 0x20000u) << c.type;
    }
}
