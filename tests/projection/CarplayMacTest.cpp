// The unit's MAC address as the about page shows it.
#include <gtest/gtest.h>

#include <string>

#include "base/RegistryKey.h"
#include "fixtures/ShellTestRoot.h"
#include "projection/CarplayAdapter.h"

namespace {

class CarplayMacTest : public ShellTestRoot {};

void StoreMac(const WCHAR* text) {
    CRegistryKey key;
    ASSERT_TRUE(key.Create(HKEY_LOCAL_MACHINE, u"Drivers\\USB\\FunctionDrivers\\ncmfn\\"));
    ASSERT_TRUE(key.SetString(u"MacAddress", text));
}

} // namespace

// GetMAC follows the registry on each call: the shared adapter is told of neither the stored text
// nor its removal, yet gives the new result both times.
TEST_F(CarplayMacTest, TwelveDigitsComeInDashedPairsAndNoneGivesZeros) {
    CCarplayAdapter* adapter = CCarplayAdapter::GetInstance();
    EXPECT_EQ(std::u16string(adapter->GetMAC()), u"00-00-00-00-00-00");
    StoreMac(u"001A7DDA7113");
    EXPECT_EQ(std::u16string(adapter->GetMAC()), u"00-1A-7D-DA-71-13");
    // The value is deleted through the plain registry calls and not through DeleteMAC, which would
    // let the adapter know of the change.
    HKEY hKey = nullptr;
    ASSERT_EQ(
        RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Drivers\\USB\\FunctionDrivers\\ncmfn\\", 0, KEY_ALL_ACCESS, &hKey),
        ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValue(hKey, u"MacAddress"), ERROR_SUCCESS);
    RegCloseKey(hKey);
    EXPECT_EQ(std::u16string(adapter->GetMAC()), u"00-00-00-00-00-00");
}
