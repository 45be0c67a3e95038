// The hidden top-level window: device announcements read from their records, the one pointer
// message it forwards and the UI's resume reaching every panel.
#include <cstddef>

#include "ControllerFixture.h"
#include "shell/MainWndProc.h"
#include "shell/UIWndProc.h"
#include "shell/UIWndProcMessages.h"

using Strings = std::vector<std::string>;

namespace {

// The system's broadcast: the 12-byte header, then the device name.
struct DeviceRecord {
    DEV_BROADCAST_HDR header;
    WCHAR name[16];
};
// The name has to follow the three DWORDs of the header without padding, as the broadcast lays it
// out.
static_assert(offsetof(DeviceRecord, name) == 12);

class MainWindow : public ControllerTest {
protected:
    // Calls the window procedure directly, without a message loop, so its effects can be checked
    // as soon as it returns.
    static LRESULT Main(UINT message, WPARAM wParam, LPARAM lParam) {
        return MainWndProc(g_hMainWnd, message, wParam, lParam);
    }
};

} // namespace

TEST_F(MainWindow, DeviceRecordsReachTheHandlersOnlyForPortDevices) {
    // Each row gives the event, the record, the exact log text and the handler calls expected.
    // Records of other device types are logged too, but have no calls. The size of 24 is the
    // 12-byte header plus "DSK2:" and its terminator at two bytes each.
    const struct Case {
        WPARAM event;
        DWORD size, type;
        const WCHAR* name;
        const char* line;
        Strings calls;
    } cases[] = {
        {DBT_DEVICEARRIVAL,
         24,
         DBT_DEVTYP_PORT,
         u"DSK2:",
         "+++++DBT_DEVICEARRIVAL.size:24,type3,DSK2:\r\n",
         {"OnDeviceArrival DSK2:"}},
        {DBT_DEVICEARRIVAL, 30, 5, u"USB1:", "+++++DBT_DEVICEARRIVAL.size:30,type5,USB1:\r\n", {}},
        {DBT_DEVICEREMOVECOMPLETE,
         24,
         DBT_DEVTYP_PORT,
         u"DSK3:",
         "+++++DBT_DEVICEREMOVECOMPLETE.type:3,DSK3:\r\n",
         {"OnDeviceRemoval DSK3:"}},
        {DBT_DEVICEREMOVECOMPLETE, 24, 2, u"COM9:", "+++++DBT_DEVICEREMOVECOMPLETE.type:2,COM9:\r\n", {}},
        // A query before removal, not a removal: nothing.
        {0x8001, 24, DBT_DEVTYP_PORT, u"DSK2:", "", {}},
    };
    for (const Case& c : cases) {
        DeviceRecord record = {{c.size, c.type, 0}, {}};
        // Copies the characters without a terminator; the zeroed rest of name supplies it, so a
        // name may have at most 15 characters.
        std::char_traits<WCHAR>::copy(record.name, c.name, std::char_traits<WCHAR>::length(c.name));
        // Drops what earlier rows left behind, so that the comparisons below see this row alone.
        TakeLog();
        Calls().clear();
        EXPECT_EQ(Main(WM_DEVICECHANGE, c.event, reinterpret_cast<LPARAM>(&record)), 0);
        EXPECT_EQ(TakeLog(), c.line) << std::hex << c.event << " " << c.type;
        EXPECT_EQ(Calls(), c.calls) << std::hex << c.event << " " << c.type;
    }
}

TEST_F(MainWindow, OnlyTheButtonReleaseReachesTheController) {
    // Set beforehand so that a button release which cleared the UI window's flag would show below.
    g_bLButtonDown = TRUE;
    EXPECT_EQ(Main(WM_LBUTTONDOWN, 0, MAKELPARAM(10, 20)), 0);
    EXPECT_EQ(Main(WM_MOUSEMOVE, 0, MAKELPARAM(11, 21)), 0);
    EXPECT_TRUE(Calls().empty()) << Calls().front();
    // Both halves of lParam are unsigned.
    EXPECT_EQ(Main(WM_LBUTTONUP, 0, MAKELPARAM(700, 40000)), 0);
    // Read as a signed 16-bit value, 40000 would come out as -25536.
    EXPECT_EQ(Calls(), (Strings{"up 700 40000"}));
    EXPECT_TRUE(g_bLButtonDown) << "the UI window's pointer state is its own";
    g_bLButtonDown = FALSE;
}

TEST_F(MainWindow, ResumeReachesEveryPanelInListOrder) {
    UseRecordingPanels({1, 3, 4});
    // The ids are created out of numeric order, so the expected calls tell list order from id
    // order.
    for (PanelId id : {0x30000u, 0x1ffffu, 0x40000u})
        ASSERT_TRUE(gui->CreatePanel(id)) << std::hex << id;
    Calls().clear();
    // The negative lParam shows that its sign survives the way to the panels.
    EXPECT_EQ(Main(WM_MSG_MAIN_RESUME_UI, 7, -2), 0);
    EXPECT_EQ(Calls(), (Strings{"30000 resume 7 -2", "1ffff resume 7 -2", "40000 resume 7 -2"}));
}

TEST_F(MainWindow, WithoutTheControllerNothingIsCalled) {
    UseRecordingPanels({1});
    ASSERT_TRUE(gui->CreatePanel(0x1ffff));
    Calls().clear();
    // The panel exists and the controller pointer alone is taken away, so each message below has
    // to cope with the null pointer. The return values are left unchecked.
    g_pGUI = nullptr;
    DeviceRecord record = {{24, DBT_DEVTYP_PORT, 0}, {u'D', u'S', u'K', u'2', u':'}};
    Main(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&record));
    Main(WM_LBUTTONUP, 0, MAKELPARAM(1, 2));
    Main(WM_MSG_MAIN_RESUME_UI, 1, 2);
    Main(WM_MSG_MAIN_POWER_STATE, 1, 0);
    EXPECT_TRUE(Calls().empty()) << Calls().front();
}
