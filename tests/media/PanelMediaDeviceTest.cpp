// The device list: which root entries are devices, the order of the rows and of the announcements, the
// first device and the rescan of a missing one, and a lookup waiting for a scan under way.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "media/PanelMediaDevice.h"
#include "MediaScreenFixture.h"

namespace {

WIN32_FIND_DATA Entry(const char16_t* name, DWORD attributes = FILE_ATTRIBUTE_DIRECTORY) {
    WIN32_FIND_DATA entry{};
    entry.dwFileAttributes = attributes;
    std::char_traits<char16_t>::copy(entry.cFileName, name, std::char_traits<char16_t>::length(name));
    return entry;
}

// The root as the test lists it; a scan can be held in the middle, after it emptied the list.
class ListedDevices : public CPanelMediaDevice {
public:
    std::vector<WIN32_FIND_DATA> root;
    std::atomic<int> scans{0};
    std::atomic<bool> hold{false}, held{false}, release{false};

protected:
    std::vector<WIN32_FIND_DATA> ListRoot() override {
        ++scans;
        if (hold) {
            held = true;
            while (!release)
                std::this_thread::yield();
        }
        return root;
    }
};

class DeviceListTest : public MediaScreenTest {
protected:
    void Build(std::vector<WIN32_FIND_DATA> root) {
        devices.root = std::move(root);
        devices.Initialize(0x20002, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
    }
    // The announced (type, flag) pairs, in order.
    std::vector<std::pair<WPARAM, LPARAM>> TakeAnnounced() {
        std::vector<std::pair<WPARAM, LPARAM>> out;
        for (const UIMessage& m : Take(WM_MSG_AVAILABLE_SOURCE_CHANGED))
            out.emplace_back(m.wParam, m.lParam);
        return out;
    }
    ListedDevices devices;
};

} // namespace

TEST(MediaDeviceTable, VisibleFoldersOfTheTablesNamesAreDevices) {
    const DWORD folder = FILE_ATTRIBUTE_DIRECTORY;
    const struct {
        WIN32_FIND_DATA entry;
        int type;
    } cases[] = {
        {Entry(u"USB Disk"), 8},
        {Entry(u"USB Disk2"), 14},
        {Entry(u"MEDIA CARD"), 9},
        {Entry(u"MEDIA CARD", folder | FILE_ATTRIBUTE_HIDDEN), 0},
        {Entry(u"USB Disk", folder | FILE_ATTRIBUTE_SYSTEM), 0},
        {Entry(u"USB Disk", FILE_ATTRIBUTE_ARCHIVE), 0}, // a file of that name
        {Entry(u"USB Disk", folder | FILE_ATTRIBUTE_READONLY), 8},
        {Entry(u".USB Disk"), 0},
        {Entry(u"USB Disk3"), 0},
        {Entry(u"GPS CARD"), 0}, // the library's alone
        {Entry(u"usb disk"), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPanelMediaDevice::DeviceTypeOf(c.entry), c.type)
            << std::string(c.entry.cFileName, c.entry.cFileName + 10) << " " << c.entry.dwFileAttributes;
}

TEST_F(DeviceListTest, RowsAndAnnouncementsKeepTheRootsOrder) {
    Build({Entry(u"Temp"), Entry(u"USB Disk2"), Entry(u"MEDIA CARD"), Entry(u"USB Disk")});
    EXPECT_EQ(devices.GetDeviceTypes(), (std::vector<int>{14, 9, 8}));
    EXPECT_EQ(TakeAnnounced(), (std::vector<std::pair<WPARAM, LPARAM>>{{14, 1}, {9, 1}, {8, 1}}));
    EXPECT_EQ(devices.GetFirstAvailableDevice(), 14);
    // A rescan starts the list anew.
    devices.root = {Entry(u"MEDIA CARD", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN),
                    Entry(u"USB Disk")};
    devices.ScanDevices();
    EXPECT_EQ(devices.GetDeviceTypes(), std::vector<int>{8});
    EXPECT_EQ(TakeAnnounced(), (std::vector<std::pair<WPARAM, LPARAM>>{{8, 1}}));
}

TEST_F(DeviceListTest, WithNoDeviceTheFirstIsNoneAndNothingIsAnnounced) {
    Build({Entry(u"Windows"), Entry(u"MEDIA CARD", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN)});
    EXPECT_EQ(devices.GetFirstAvailableDevice(), 0);
    EXPECT_TRUE(TakeAnnounced().empty());
}

TEST_F(DeviceListTest, AMissingDeviceIsLookedForOnceMore) {
    Build({Entry(u"USB Disk")});
    EXPECT_EQ(devices.scans, 1);
    EXPECT_TRUE(devices.IsDeviceAvailable(8));
    EXPECT_EQ(devices.scans, 1); // present: no rescan
    devices.root.push_back(Entry(u"MEDIA CARD"));
    EXPECT_TRUE(devices.IsDeviceAvailable(9));
    EXPECT_EQ(devices.scans, 2);
    EXPECT_FALSE(devices.IsDeviceAvailable(14));
    EXPECT_EQ(devices.scans, 3); // one rescan, then the answer
}

// The open thread's lookup during the GUI thread's rescan used to read the list half rebuilt.
TEST_F(DeviceListTest, ALookupWaitsForTheScanUnderWay) {
    Build({Entry(u"USB Disk")});
    devices.root = {Entry(u"USB Disk2"), Entry(u"USB Disk")};
    devices.hold = true;
    std::thread scan([this] { devices.ScanDevices(); });
    while (!devices.held)
        std::this_thread::yield();
    std::atomic<bool> asked{false}, answered{false};
    int first = -1;
    std::thread lookup([&] {
        asked = true;
        first = devices.GetFirstAvailableDevice();
        answered = true;
    });
    while (!asked)
        std::this_thread::yield();
    // A lookup that skipped the lock would answer now, from the emptied list; the pause only makes
    // that likely to show, the pass does not depend on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(answered);
    devices.release = true;
    scan.join();
    lookup.join();
    EXPECT_EQ(first, 14);
}

TEST_F(DeviceListTest, TheRootsFoldersAreScannedAsTheFileSystemListsThem) {
    namespace fs = std::filesystem;
    fs::create_directories(m_root / "USB Disk2");
    fs::create_directories(m_root / "MEDIA CARD");
    std::ofstream(m_root / "USB Disk") << "a file, not a drive";
    ASSERT_TRUE(SetFileAttributes(u"\\MEDIA CARD", FILE_ATTRIBUTE_HIDDEN));
    CPanelMediaDevice real;
    real.Initialize(0x20002, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(real.GetDeviceTypes(), std::vector<int>{14});
    EXPECT_EQ(real.GetFirstAvailableDevice(), 14);
    EXPECT_EQ(TakeAnnounced(), (std::vector<std::pair<WPARAM, LPARAM>>{{14, 1}}));
}
