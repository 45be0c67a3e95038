// The chip driver's bring-up against a chip on a pty and a recording GPIO driver: the power cycle,
// the keys of "PSConfig.psr", the warm reset, the port freed again, and the error report.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include "base/RegistryKey.h"
#include "ChipLinePeer.h"
#include "DriverRoot.h"
#include "drivers/LanyardDriver.h"
#include "sim/drivers/GpioDriver.h"
#include "TestChip.h"
#include "velmora/StreamDriver.h"
#include "windows.h"

namespace {

// One comment line and three keys. The last has a quoted value, whose closing quote and line end
// become words of the value too.
constexpr const char* kKeys = "// made-up keys\n&0001 = 0012 3456 7890\n&01fe = 0006\n?0108 = \"VM\"\n";

class LanyardDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_gpio = std::make_shared<velmora::sim::GpioDriver>();
        ASSERT_TRUE(velmora::DeviceManager::Register(u"GPD1:", m_gpio));
        ASSERT_TRUE(m_line.Open(m_root.Path(), "COM7"));
        CRegistryKey key;
        ASSERT_TRUE(key.Create(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Bluetooth\\hci"));
        // Must name the port that m_line opened above, or the driver would talk to a line with no
        // chip on it.
        key.SetString(u"Name", u"COM7:");
        key.SetDWORD(u"baud", 115200);
        key.SetDWORD(u"PacketSize", 192);
        key.SetString(u"LocalFilePath", u"\\ResidentFlash\\BT\\");
        // Debug text can arrive from a thread other than the test's, so the log is filled and read
        // under a lock.
        m_hook = velmora::AddDebugHook([this](const std::string& text) {
            std::lock_guard<std::mutex> g(m_logLock);
            m_log += text;
        });
    }
    void TearDown() override {
        // The chip's thread ends first, then the driver is detached. The hook goes only after
        // that, because text logged while detaching still lands in m_log; the GPIO driver also
        // stays registered until the driver is done with it.
        m_chip.Stop();
        m_driver.Detach();
        velmora::RemoveDebugHook(m_hook);
        velmora::DeviceManager::Unregister(u"GPD1:");
    }

    // Creates the folder and replaces the file. The results of CreateDirectory are ignored, since
    // either folder may exist already. Inside the class this name hides the platform call, hence
    // the leading :: on the write below. An ASSERT can only be used in a function that returns
    // void.
    static void WriteFile(const WCHAR* folder, const WCHAR* path, const std::string& text) {
        CreateDirectory(u"\\ResidentFlash", nullptr);
        CreateDirectory(folder, nullptr);
        HANDLE f = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ::WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(f);
    }
    // A missing dump reads as empty, which is what the case without a sniffing method expects.
    static std::vector<uint8_t> ReadDump() {
        HANDLE f = CreateFile(u"\\Temp\\hcidump.log", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
        std::vector<uint8_t> bytes;
        if (f == INVALID_HANDLE_VALUE)
            return bytes;
        uint8_t buffer[4096];
        DWORD got = 0;
        while (ReadFile(f, buffer, sizeof(buffer), &got, nullptr) && got)
            bytes.insert(bytes.end(), buffer, buffer + got);
        CloseHandle(f);
        return bytes;
    }
    std::string Log() {
        std::lock_guard<std::mutex> g(m_logLock);
        return m_log;
    }
    // Gives 0 when the key or the value is missing, so a test that expects an error must compare
    // with a nonzero code.
    static DWORD ErrorCode() {
        CRegistryKey key;
        return key.Open(HKEY_LOCAL_MACHINE, u"Software\\CSR\\BCSP", KEY_READ) ? key.GetDWORD(u"ErrorCode", 0)
                                                                              : 0;
    }
    static std::u16string ErrorText() {
        CRegistryKey key;
        const WCHAR* t = key.Open(HKEY_LOCAL_MACHINE, u"Software\\CSR\\BCSP", KEY_READ)
                             ? key.QueryValue(u"ErrorDescription")
                             : nullptr;
        // The text is copied into the returned string before the local key is destroyed, and a
        // missing value becomes an empty string.
        return t ? t : u"";
    }
    // Pin 63's level after the controls so far: the last set (08) or clear (0C) control.
    int PinLevel() {
        // Stays -1 while the pin has had neither control, so a check for 0 or 1 also fails when
        // the line was never driven.
        int level = -1;
        for (auto [code, pin] : m_gpio->Controls())
            if (pin == 63 && (code == 0x80032008 || code == 0x8003200C))
                level = code == 0x80032008;
        return level;
    }

    DriverRoot m_root;
    std::shared_ptr<velmora::sim::GpioDriver> m_gpio;
    ChipLinePeer m_line;
    // Holds m_line by reference and is declared after it, so it is destroyed first and its thread
    // is joined while the line still exists.
    TestChip m_chip{m_line};
    CLanyardDriver m_driver;
    std::mutex m_logLock;
    std::string m_log;
    int m_hook = 0;
};

} // namespace

TEST_F(LanyardDriverTest, ABringUpWritesEveryKeyResetsTheChipAndFreesThePort) {
    WriteFile(u"\\ResidentFlash\\BT", u"\\ResidentFlash\\BT\\PSConfig.psr", kKeys);
    m_chip.Start();
    // Init reports success as nonzero, unlike BringUpChip, which returns 0 for success and an
    // error code otherwise.
    EXPECT_EQ(m_driver.Init(), 1u);
    std::vector<TestChip::Command> sent = m_chip.Commands();
    // Only the three key writes are certain to be recorded; a fourth command is checked further
    // down if it came.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0].key, 0x0001);
    EXPECT_EQ(sent[0].value, (std::vector<uint16_t>{0x0012, 0x3456, 0x7890}));
    EXPECT_EQ(sent[1].key, 0x01FE);
    // The opening quote is dropped, but the closing quote and the newline are kept as words of the
    // value.
    EXPECT_EQ(sent[2].value, (std::vector<uint16_t>{'V', 'M', '"', '\n'}));
    for (uint16_t i = 0; i < 3; ++i)
        EXPECT_EQ(sent[i].seq, i);
    // The warm reset may be cut short by the chip's restart, but when it is seen it carries 0.
    if (sent.size() > 3) {
        EXPECT_EQ(sent[3].variable, 0x4002);
        EXPECT_EQ(sent[3].seq, 0);
    }
    EXPECT_NE(Log().find("<HCI_OpenConnection> Done. Result: 0"), std::string::npos);
    CRegistryKey key;
    ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Bluetooth\\hci", KEY_READ));
    EXPECT_EQ(std::u16string(key.QueryValue(u"BC_Version")), u"TORVEN_V2.0_20160802");
    EXPECT_EQ(PinLevel(), 1);
    // Opened without sharing, so a handle still held by the driver would make this fail.
    HANDLE port = CreateFile(u"COM7:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(port, INVALID_HANDLE_VALUE);
    CloseHandle(port);
}

TEST_F(LanyardDriverTest, TheBackupFolderServesWhenTheFirstHoldsNoFileAndAPathTooLongIsNotUsed) {
    CRegistryKey key;
    ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Bluetooth\\hci", KEY_ALL_ACCESS));
    // No such folder is created, so the search for the file has to go on to the backup path.
    key.SetString(u"LocalFilePath", u"\\ResidentFlash\\Empty\\");
    key.SetString(u"LocalFilePathBackUp", u"\\ResidentFlash\\BT\\");
    WriteFile(u"\\ResidentFlash\\BT", u"\\ResidentFlash\\BT\\PSConfig.psr", kKeys);
    m_chip.Start();
    EXPECT_EQ(m_driver.BringUpChip(), 0u);
    EXPECT_GE(m_chip.Commands().size(), 3u);
    EXPECT_NE(Log().find("PSRFilePath BackUp \\ResidentFlash\\BT\\PSConfig.psr"), std::string::npos);

    // 88 characters of folder and the file name overrun the path: no keys, the bring-up still succeeds.
    std::u16string longFolder = u"\\ResidentFlash\\" + std::u16string(72, u'd') + u"\\";
    // 15 characters of "\\ResidentFlash\\", 72 letters and a closing backslash make 88. The 12
    // characters of "PSConfig.psr" bring the path to 100.
    ASSERT_EQ(longFolder.size(), 88u);
    key.SetString(u"LocalFilePathBackUp", longFolder.c_str());
    // The chip keeps its commands across bring-ups, so the count so far marks where those of the
    // second one begin.
    size_t before = m_chip.Commands().size();
    EXPECT_EQ(m_driver.BringUpChip(), 0u);
    EXPECT_NE(Log().find("does not fit"), std::string::npos);
    EXPECT_NE(Log().find("bccmd.ConfigureChip ERROR_FILE_NOT_FOUND"), std::string::npos);
    // Variable 0x7003 is a key write; without a usable file the second bring-up must send none,
    // though it may send other commands.
    for (size_t i = before; i < m_chip.Commands().size(); ++i)
        EXPECT_NE(m_chip.Commands()[i].variable, 0x7003);
}

TEST_F(LanyardDriverTest, AFailingKeyWriteStopsTheFileAndIsReported) {
    WriteFile(u"\\ResidentFlash\\BT", u"\\ResidentFlash\\BT\\PSConfig.psr", kKeys);
    // Index 1 is the second key write, and 3 is the status the chip answers it with. Set before
    // Start, because the chip's thread reads both values without a lock.
    m_chip.FailKey(1, 3);
    m_chip.Start();
    EXPECT_EQ(m_driver.BringUpChip(), static_cast<DWORD>(ERROR_INVALID_DATA));
    int keyWrites = 0;
    for (const TestChip::Command& c : m_chip.Commands())
        keyWrites += c.variable == 0x7003;
    // The first key is accepted, the second refused, and the third never sent.
    EXPECT_EQ(keyWrites, 2);
    EXPECT_EQ(ErrorCode(), static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_EQ(ErrorText(), u"Error configuring chip");
}

TEST_F(LanyardDriverTest, ASilentChipFailsTheLoadAndAConfigureReportsItsCode) {
    // The chip was never started, so nothing answers the link and the connection fails to open.
    EXPECT_EQ(m_driver.Init(), 0u);
    EXPECT_EQ(ErrorCode(), static_cast<DWORD>(ERROR_OPEN_FAILED));
    EXPECT_EQ(ErrorText(), u"Error opening connection");
    // Cleared first, so that the code read afterwards must have been set by the failed control.
    SetLastError(0);
    EXPECT_FALSE(m_driver.IoControl(CLanyardDriver::IOCTL_BLC_BT_CONFIGURE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OPEN_FAILED));
}

TEST_F(LanyardDriverTest, ThePowerControlsDriveTheLineAloneAndPowerOnDoesNothing) {
    EXPECT_TRUE(m_driver.IoControl(CLanyardDriver::IOCTL_BLC_BT_POWER_DOWN));
    EXPECT_EQ(PinLevel(), 0);
    // The count taken here shows that the power-on control sends nothing to the GPIO driver, where
    // the level alone could not tell.
    size_t controls = m_gpio->Controls().size();
    EXPECT_TRUE(m_driver.IoControl(CLanyardDriver::IOCTL_BLC_BT_POWER_ON));
    EXPECT_EQ(m_gpio->Controls().size(), controls);
    EXPECT_EQ(PinLevel(), 0);
    EXPECT_TRUE(m_driver.IoControl(CLanyardDriver::IOCTL_BLC_BT_POWER_UP));
    EXPECT_EQ(PinLevel(), 1);
    m_driver.PowerUp();
    std::vector<velmora::sim::GpioDriver::PinControl> all = m_gpio->Controls();
    ASSERT_GE(all.size(), 7u);
    // PowerUp is a full cycle: the fourth control from the end pulls the line low and the last one
    // raises it again. The size check above keeps the index in range.
    EXPECT_EQ(all[all.size() - 4].first, 0x8003200Cu);
    EXPECT_EQ(all.back().first, 0x80032008u);
}

TEST_F(LanyardDriverTest, TheSniffMethodChoosesTheDump) {
    CreateDirectory(u"\\Temp", nullptr);
    CRegistryKey key;
    ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Bluetooth\\hci", KEY_ALL_ACCESS));
    m_chip.Start();
    // Method 0 leaves no file, 2 gives an HCI header with no records, and 1 gives a BCSP dump with
    // the link's packets.
    struct Case {
        DWORD method;
        DWORD type; // 0: no file
    } cases[] = {{0, 0}, {2, 1001}, {1, 1003}};
    for (const Case& c : cases) {
        // The three cases share one root, so an earlier dump must go before the next bring-up or
        // it could be taken for the new one.
        DeleteFile(u"\\Temp\\hcidump.log");
        key.SetDWORD(u"SniffMethod", c.method);
        EXPECT_EQ(m_driver.BringUpChip(), 0u);
        std::vector<uint8_t> file = ReadDump();
        if (!c.type) {
            EXPECT_TRUE(file.empty());
            continue;
        }
        ASSERT_GE(file.size(), 16u) << c.method;
        // The type is a big-endian 4-byte field at offset 12, and its low two bytes are enough
        // here: 1001 is 0x03E9, stored as 03 then E9.
        EXPECT_EQ(file[15] | (file[14] << 8), static_cast<int>(c.type));
        if (c.method == 2) {
            EXPECT_EQ(file.size(), 16u);
        } else {
            // The first record is the SYNC the link sent, as it went out with its CRC.
            ASSERT_GE(file.size(), 16u + 24 + 10);
            // The record starts at 16 and its flags fill bytes 8 to 11, so this is their lowest
            // byte.
            EXPECT_EQ(file[16 + 11], 0); // sent
            // The packet begins at 16 + 24 = 40 and is ten bytes long: header 4, payload 4, CRC 2.
            EXPECT_EQ(std::vector<uint8_t>(file.begin() + 40, file.begin() + 50),
                      (std::vector<uint8_t>{0x40, 0x41, 0x00, 0x7E, 0xDA, 0xDC, 0xED, 0xED, 0xA9, 0x7A}));
        }
    }
}
