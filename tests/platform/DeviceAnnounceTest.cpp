// The device manager's announcement reaches the top-level windows as a type-3 record with the name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmora/RemoteWindows.h"
#include "windows.h"

namespace {

std::vector<std::string> g_heard;

// Writes one line per WM_DEVICECHANGE: event, device type, name and record size. Other messages go
// to DefWindowProc, which window creation needs in order to succeed.
LRESULT CALLBACK Recorder(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_DEVICECHANGE)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    auto* port = reinterpret_cast<const DEV_BROADCAST_PORT*>(lParam);
    g_heard.push_back(std::to_string(wParam) + " " + std::to_string(port->dbcp_devicetype) + " " +
                      velmora::Utf16ToUtf8(port->dbcp_name) + " " + std::to_string(port->dbcp_size));
    return TRUE;
}

} // namespace

TEST(DeviceAnnounce, TopLevelWindowsHearArrivalAndRemoval) {
    WNDCLASS wc = {};
    wc.lpfnWndProc = Recorder;
    wc.lpszClassName = u"DeviceAnnounceRecorder";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND top =
        CreateWindow(u"DeviceAnnounceRecorder", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(top, nullptr);
    g_heard.clear();
    EXPECT_TRUE(velmora::AnnounceDevice(DBT_DEVICEARRIVAL, u"DSK2:", false));
    EXPECT_TRUE(velmora::AnnounceDevice(DBT_DEVICEREMOVECOMPLETE, u"LNG1:", false));
    // 32768 is 0x8000, arrival, and 32772 is 0x8004, removal complete. The size 24 is the three
    // DWORDs before the name, 12 bytes, plus five characters and the terminating null at 2 bytes
    // each, 12 more.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"32768 3 DSK2: 24", "32772 3 LNG1: 24"}));
    EXPECT_FALSE(velmora::AnnounceDevice(0x8001, u"DSK2:", false)) << "only arrival and removal";
    EXPECT_FALSE(velmora::AnnounceDevice(DBT_DEVICEARRIVAL, u"", false));
    EXPECT_FALSE(velmora::AnnounceDevice(DBT_DEVICEARRIVAL, std::u16string(64, u'A').c_str(), false));
    EXPECT_FALSE(velmora::AnnounceDevice(DBT_DEVICEARRIVAL, nullptr, false));
    // The refused announcements sent nothing: an unknown event, an empty name, a name of 64
    // characters and a null name all leave the two earlier lines alone.
    EXPECT_EQ(g_heard.size(), 2u);
    DestroyWindow(top);
}
