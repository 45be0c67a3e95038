// The phone-link client's registered window messages.
#include <gtest/gtest.h>

#include <set>

#include "base/PhoneLinkMessages.h"
#include "windows.h"

// RegisterWindowMessage returns the same number for the same string within a session, so
// registering the full name again here must give the value the constant already holds.
TEST(PhoneLinkMessages, EachIsRegisteredUnderItsNameWithTheSharedSuffix) {
    struct Case {
        UINT message;
        const char16_t* name;
    };
    const Case cases[] = {
        {UWM_VANTRELL_EXIT, u"UWM_VANTRELL_EXIT"},
        {UWM_VANTRELL_DISCONNECT, u"UWM_VANTRELL_DISCONNECT"},
        {UWM_VANTRELL_CONNECTING, u"UWM_VANTRELL_CONNECTING"},
        {UWM_VANTRELL_CONNECTED, u"UWM_VANTRELL_CONNECTED"},
        {UWM_VANTRELL_CONNECT_FAIL, u"UWM_VANTRELL_CONNECT_FAIL"},
        {UWM_VANTRELL_START, u"UWM_VANTRELL_START"},
        {UWM_VANTRELL_STOP, u"UWM_VANTRELL_STOP"},
        {UWM_VANTRELL_HAND_CLIENT, u"UWM_VANTRELL_HAND_CLIENT"},
        {UWM_VANTRELL_HAND_MAIN, u"UWM_VANTRELL_HAND_MAIN"},
        {UWM_VANTRELL_CLIENT_TRANS, u"UWM_VANTRELL_CLIENT_TRANS"},
        {UWM_VANTRELL_MAIN_TRANS, u"UWM_VANTRELL_MAIN_TRANS"},
        {UWM_VANTRELL_INSTALL, u"UWM_VANTRELL_INSTALL"},
        {UWM_VANTRELL_INSTALL_OK, u"UWM_VANTRELL_INSTALL_OK"},
        {UWM_VANTRELL_RESET, u"UWM_VANTRELL_RESET"},
        {UWM_VANTRELL_RESET_OK, u"UWM_VANTRELL_RESET_OK"},
        {UWM_VANTRELL_KEY_HOME, u"UWM_VANTRELL_KEY_HOME"},
        {UWM_VANTRELL_KEY_MENU, u"UWM_VANTRELL_KEY_MENU"},
        {UWM_VANTRELL_KEY_BACK, u"UWM_VANTRELL_KEY_BACK"},
        {UWM_VANTRELL_NO_USB_DEBUG, u"UWM_VANTRELL_NO_USB_DEBUG"},
    };
    // Collects the numbers to show that no two messages share one, which would make a window
    // procedure take one for the other.
    std::set<UINT> seen;
    for (const Case& c : cases) {
        // The suffix is part of the registered string. A sender that changed it, or left it out,
        // would get another number and its messages would go unrecognised.
        std::u16string full = std::u16string(c.name) + u"-{7049499B-0480-44f9-BF71-4AE91FA0443C}";
        EXPECT_EQ(c.message, RegisterWindowMessage(full.c_str())) << velmora::Utf16ToUtf8(c.name);
        // Windows hands out registered messages from 0xC000 to 0xFFFF; a failed registration gives
        // 0 and is caught here.
        EXPECT_GE(c.message, 0xC000u);
        seen.insert(c.message);
    }
    EXPECT_EQ(seen.size(), std::size(cases));
}
