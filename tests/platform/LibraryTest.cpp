/*
 * Checks the Windows-style library calls over real shared objects: LoadLibrary, GetProcAddress,
 * GetModuleFileName and FreeLibrary. Each test puts a file into a temporary storage root, loads it
 * by a unit path or a bare name, and checks the result together with GetLastError. Debug output is
 * gathered through a hook for the length of a test, so that messages can be checked and shown on
 * failure.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "StorageTestRoot.h"
#include "windows.h"

namespace {

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook captures this, so TearDown has to remove it before the fixture goes away.
        hook = velmora::AddDebugHook([this](const std::string& s) { debug += s; });
        velmora::SetDebugToStderr(false);
    }
    void TearDown() override { velmora::RemoveDebugHook(hook); }

    void PlaceFixture(const std::string& relative) {
        std::filesystem::create_directories(std::filesystem::path(root.Host(relative)).parent_path());
        std::filesystem::copy_file(VELMORA_LIBRARY_FIXTURE, root.Host(relative));
    }

    StorageTestRoot root;
    std::string debug;
    int hook = 0;
};

TEST_F(LibraryTest, UnitDllPathLoadsTheSharedObjectBesideIt) {
    PlaceFixture("ResidentFlash/BT/wrenbt_sdk.so");
    // The case differs from the file on disk and the extension is .dll where the file has .so;
    // both must be bridged.
    HMODULE module = LoadLibrary(u"\\residentflash\\BT\\WRENBT_SDK.dll");
    ASSERT_NE(module, nullptr) << debug;

    auto answer = reinterpret_cast<int (*)()>(GetProcAddress(module, "FixtureAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    auto name = reinterpret_cast<const char* (*)()>(GetProcAddress(module, u"FixtureName"));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name(), "library fixture");

    EXPECT_EQ(GetProcAddress(module, "NoSuchFunction"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_NE(debug.find("NoSuchFunction"), std::string::npos);

    WCHAR path[MAX_PATH];
    // The length leaves out the terminator: 14 + 3 + 15 = 32. The name has the case found on disk,
    // with .dll again.
    EXPECT_EQ(GetModuleFileName(module, path, MAX_PATH), 32u);
    EXPECT_EQ(std::u16string(path), u"\\ResidentFlash\\BT\\wrenbt_sdk.dll");
    WCHAR shortBuffer[4];
    // A short buffer gets three characters and a terminator, and the return value is the buffer's
    // size.
    EXPECT_EQ(GetModuleFileName(module, shortBuffer, 4), 4u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::u16string(shortBuffer), u"\\Re");

    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_FALSE(FreeLibrary(module));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(LibraryTest, BareNamesAreLookedForInWindows) {
    PlaceFixture("Windows/helper.so");
    HMODULE a = LoadLibrary(u"helper.dll");
    HMODULE b = LoadLibrary(u"HELPER");
    ASSERT_NE(a, nullptr) << debug;
    EXPECT_EQ(a, b); // one library, loaded twice
    // Two loads need two frees: after the first the functions can still be found, after the second
    // the handle is invalid.
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_NE(GetProcAddress(b, "FixtureAnswer"), nullptr); // still loaded once more
    EXPECT_TRUE(FreeLibrary(b));
    EXPECT_EQ(GetProcAddress(b, "FixtureAnswer"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(LibraryTest, FailuresSayWhy) {
    root.Write("ResidentFlash/BT/broken.so", "not a library");
    EXPECT_EQ(LoadLibrary(u"\\ResidentFlash\\BT\\broken.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_NE(debug.find("broken.so"), std::string::npos) << debug; // dlerror's text names the file

    EXPECT_EQ(LoadLibrary(u"\\ResidentFlash\\BT\\absent.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(LoadLibrary(u"velmora_no_such_library.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    // The two ".." steps climb above the root, so the path itself is refused with a different
    // error from that of a missing module.
    EXPECT_EQ(LoadLibrary(u"\\ResidentFlash\\..\\..\\lib\\libc.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
}

TEST_F(LibraryTest, ProgramFileName) {
    WCHAR path[MAX_PATH];
    // A null module asks for the running program, here the test binary.
    DWORD n = GetModuleFileName(nullptr, path, MAX_PATH);
    ASSERT_GT(n, 0u);
    EXPECT_NE(std::u16string(path).find(u"platform_tests"), std::u16string::npos);
}

} // namespace
