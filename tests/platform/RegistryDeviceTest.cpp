/*
 * Drives a stream driver from its registry key to an open device and back, and checks the calls
 * that reach the driver library. The fixture puts the library into a temporary root, describes it
 * in a driver key and names a log file through the environment. The tests then activate the key,
 * use the device through the ordinary file calls and compare the log text, so the order of load,
 * init, open, control, close, deinit and unload is checked as well as the results. Refused
 * activations must leave neither a device nor an active key behind.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "devload.h"
#include "KernelTestSupport.h"
#include "velmora/StreamDriver.h"
#include "windows.h"

namespace {

// The fixture library installed as "\Windows\tstdrv.so", listed under "Drivers\BuiltIn\Test".
class RegistryDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        velmora::Registry::Reopen();
        std::filesystem::create_directories(m_root.Path() + "/Windows");
        std::filesystem::copy_file(VELMORA_STREAM_DRIVER_FIXTURE, m_root.Path() + "/Windows/tstdrv.so");
        m_log = m_root.Path() + "/calls.log";
        // Set before any test loads the library, so that even the DllMain call of the load is
        // logged.
        setenv("VELMORA_FIXTURE_LOG", m_log.c_str(), 1);
        // A refusal left over in the environment would make every activation fail.
        unsetenv("VELMORA_FIXTURE_REFUSE");
        // The key says .dll while the file on disk ends in .so, so each activation also relies on
        // the loader translating the name.
        List(u"tstdrv.dll", u"TST", 2);
    }
    void TearDown() override {
        unsetenv("VELMORA_FIXTURE_LOG");
        unsetenv("VELMORA_FIXTURE_REFUSE");
        // The store is closed here, while the temporary root still exists.
        velmora::Registry::Reopen();
    }

    // Creates the key or rewrites its three values in place, so a test can call it again to turn
    // the valid listing into a faulty one.
    void List(const std::u16string& dll, const std::u16string& prefix, DWORD index) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\Test", 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        auto set = [&](const WCHAR* name, const std::u16string& text) {
            RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * 2));
        };
        set(u"Dll", dll);
        set(u"Prefix", prefix);
        RegSetValueEx(key, u"Index", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&index), 4);
        RegCloseKey(key);
    }
    // Reads the file anew on each call and returns everything logged since SetUp. If nothing was
    // logged and there is no file, the result is empty.
    std::string Calls() const {
        std::ifstream in(m_log);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A missing key gives a marker text, while a missing value leaves the zeroed buffer and gives
    // an empty string, so the tests can tell that the whole key is gone.
    static std::u16string ActiveValue(const WCHAR* key, const WCHAR* name) {
        HKEY k = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &k) != ERROR_SUCCESS)
            return u"<no key>";
        WCHAR buffer[MAX_PATH] = {};
        DWORD size = sizeof buffer, type = 0;
        RegQueryValueEx(k, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        RegCloseKey(k);
        return buffer;
    }

    velmora::test::TempRoot m_root;
    std::string m_log;
};

TEST_F(RegistryDeviceTest, ActivationLoadsInitsWithTheActiveKeyAndDeactivationUndoesIt) {
    std::u16string name;
    ASSERT_TRUE(velmora::DeviceManager::ActivateRegistryDevice(u"Drivers\\BuiltIn\\Test", &name))
        << GetLastError();
    // The device name is the prefix, the index and a colon: TST, 2 and ":" make TST2:.
    EXPECT_EQ(name, u"TST2:");
    EXPECT_EQ(ActiveValue(u"Drivers\\Active\\01", u"Key"), u"Drivers\\BuiltIn\\Test");
    EXPECT_EQ(ActiveValue(u"Drivers\\Active\\01", u"Name"), u"TST2:");
    // Init receives the path of the active key and not that of the driver key.
    EXPECT_EQ(Calls(), "DllMain 1\nInit Drivers\\Active\\01\n");

    HANDLE h = CreateFile(u"TST2:", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD returned = 0;
    EXPECT_TRUE(DeviceIoControl(h, 1, nullptr, 0, nullptr, 0, &returned, nullptr));
    // The fixture refuses this code, yet it is recorded below, since codes are noted whether or
    // not the driver accepts them. The log shows it in decimal, 0x22401C being 2244636.
    EXPECT_FALSE(DeviceIoControl(h, 0x22401C, nullptr, 0, nullptr, 0, &returned, nullptr));
    std::vector<DWORD> codes;
    // The lower-case name checks that devices are found without regard to case.
    ASSERT_TRUE(velmora::DeviceManager::RegistryDeviceControls(u"tst2:", &codes));
    EXPECT_EQ(codes, (std::vector<DWORD>{1, 0x22401C}));
    CloseHandle(h);
    // The device context of Init reaches Open and Deinit; the open context reaches the controls.
    EXPECT_NE(Calls().find("Open 4660\nIOControl 7 1\nIOControl 7 2244636\nClose 7\n"), std::string::npos)
        << Calls();

    ASSERT_TRUE(velmora::DeviceManager::DeactivateRegistryDevice(u"TST2:"));
    // The three lines are searched as one piece, so nothing may be logged between the last close,
    // the deinit and the unload.
    EXPECT_NE(Calls().find("Close 7\nDeinit 4660\nDllMain 0\n"), std::string::npos) << Calls();
    EXPECT_EQ(ActiveValue(u"Drivers\\Active\\01", u"Key"), u"<no key>");
    EXPECT_FALSE(velmora::DeviceManager::IsRegistered(u"TST2:"));
    EXPECT_EQ(CreateFile(u"TST2:", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    // With the device gone, a second deactivation has nothing to undo and reports failure.
    EXPECT_FALSE(velmora::DeviceManager::DeactivateRegistryDevice(u"TST2:"));
}

TEST_F(RegistryDeviceTest, AnInitThatReturnsZeroLeavesNoDeviceNoActiveKeyAndNoLibrary) {
    setenv("VELMORA_FIXTURE_REFUSE", "1", 1);
    EXPECT_FALSE(velmora::DeviceManager::ActivateRegistryDevice(u"Drivers\\BuiltIn\\Test", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEV_NOT_EXIST));
    // Init was called but there is no Deinit line, because a device that never came up is not
    // taken down. The library is still unloaded.
    EXPECT_EQ(Calls(), "DllMain 1\nInit Drivers\\Active\\01\nDllMain 0\n");
    EXPECT_FALSE(velmora::DeviceManager::IsRegistered(u"TST2:"));
    EXPECT_EQ(ActiveValue(u"Drivers\\Active\\01", u"Key"), u"<no key>");
}

TEST_F(RegistryDeviceTest, KeysThatNameNoDriverActivateNothing) {
    EXPECT_FALSE(velmora::DeviceManager::ActivateRegistryDevice(u"Drivers\\BuiltIn\\Missing", nullptr));
    List(u"nosuch.dll", u"TST", 2);
    EXPECT_FALSE(velmora::DeviceManager::ActivateRegistryDevice(u"Drivers\\BuiltIn\\Test", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    List(u"tstdrv.dll", u"XYZ", 2); // no XYZ_Init in the library
    EXPECT_FALSE(velmora::DeviceManager::ActivateRegistryDevice(u"Drivers\\BuiltIn\\Test", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    // One load and one unload for three attempts: the missing key and the missing library never
    // got as far as DllMain, and only the listing without a matching Init did.
    EXPECT_EQ(Calls(), "DllMain 1\nDllMain 0\n");
    List(u"tstdrv.dll", u"T1", 2);
    EXPECT_FALSE(velmora::DeviceManager::ActivateRegistryDevice(u"Drivers\\BuiltIn\\Test", nullptr));
}

TEST_F(RegistryDeviceTest, ActivateDeviceActivatesTheDriverOfTheKeyOnce) {
    HANDLE active = ActivateDevice(u"Drivers\\BuiltIn\\Test", 0);
    ASSERT_NE(active, nullptr) << GetLastError();
    // The handle only reports the activation. Closing it must not deactivate the device, which the
    // open below proves.
    EXPECT_TRUE(CloseHandle(active)); // the device stays
    HANDLE h = CreateFile(u"TST2:", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_EQ(ActivateDevice(u"Drivers\\BuiltIn\\Test", 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(ActivateDevice(u"Drivers\\BuiltIn\\Missing", 0), nullptr);
    EXPECT_EQ(ActivateDevice(nullptr, 0), nullptr);
    // DeviceManager is reached through static calls, so a device left active could carry over into
    // later tests.
    ASSERT_TRUE(velmora::DeviceManager::DeactivateRegistryDevice(u"TST2:"));
}

TEST_F(RegistryDeviceTest, DllMainIsCalledAtTheFirstLoadAndTheLastFreeOnly) {
    HMODULE a = LoadLibrary(u"tstdrv.dll");
    // The bare name and the full path must lead to the same loaded module, counted twice, so that
    // it takes two FreeLibrary calls to unload it.
    HMODULE b = LoadLibrary(u"\\Windows\\tstdrv.dll");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(DisableThreadLibraryCalls(a));
    EXPECT_TRUE(FreeLibrary(a));
    // After the first free one reference remains, so no unload is logged yet.
    EXPECT_EQ(Calls(), "DllMain 1\n");
    EXPECT_TRUE(FreeLibrary(b));
    EXPECT_EQ(Calls(), "DllMain 1\nDllMain 0\n");
}

} // namespace
