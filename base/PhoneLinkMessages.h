// The window messages the phone-link panel exchanges with the phone-link client program, registered
// by name (the message name followed by kNameSuffix) on first use.
#pragma once

#include <cstddef>

#include "base/GlobalValue.h"
#include "wintypes.h"

// Holds the numbers of the registered messages, and the globals below make each one readable like
// a plain UINT. Reading a global goes through GlobalValue to Get and picks the field named in its
// template argument, so the first read of one registers the whole set. The numbers exist only at
// run time, so they cannot be case labels; compare them with if.
struct PhoneLinkMessages {
    // Takes part in every registered string, so both programs must use exactly the same text to
    // get equal numbers.
    static constexpr const WCHAR* kNameSuffix = u"-{7049499B-0480-44f9-BF71-4AE91FA0443C}";

    UINT exit = 0;
    UINT disconnect = 0;
    UINT connecting = 0;
    UINT connected = 0;
    UINT connectFail = 0;
    UINT start = 0;
    UINT stop = 0;
    UINT handClient = 0;
    UINT handMain = 0;
    UINT clientTrans = 0;
    UINT mainTrans = 0;
    UINT install = 0;
    UINT installOk = 0;
    UINT reset = 0;
    UINT resetOk = 0;
    UINT keyHome = 0;
    UINT keyMenu = 0;
    UINT keyBack = 0;
    UINT noUsbDebug = 0;

    struct Entry {
        const WCHAR* pszName; // without the suffix
        // Names a field without an object, which lets one loop fill whichever instance it is
        // given.
        UINT PhoneLinkMessages::*pMessage;
    };
    // Every message in registration order.
    static const Entry kEntries[];
    // The array has no bound in this header, so code in other files cannot work out its length and
    // needs this count.
    static const size_t kEntryCount;

    static const PhoneLinkMessages& Get();
};

// Fixes the record and the value type, leaving only the field to choose; it must be one of the
// UINT members.
template <UINT PhoneLinkMessages::*Member>
using PhoneLinkMessage = GlobalValue<PhoneLinkMessages, UINT, Member>;

// Being inline, each global is one object shared by the files that include this header. A new
// message needs a field, a table row and a line here.
inline constexpr PhoneLinkMessage<&PhoneLinkMessages::exit> UWM_VANTRELL_EXIT{};
inline constexpr PhoneLinkMessage<&PhoneLinkMessages::disconnect> UWM_VANTRELL_DISCONNECT{};
inline constexpr PhoneLinkMessage<&PhoneLinkMessages::connecting> UWM_VANTRELL_CONNECTING{};
inline constexpr PhoneLinkMessage<&PhoneLinkMessages::connected> UWM_VANTRELL_CONNECTED{};
inline constexpr PhoneLinkMessage<&PhoneLinkMessages::connectFail> UWM_VANTRELL_CONNECT_FAIL{};
inline constexpr PhoneLinkMessage<&PhoneLinkMessages::start> UWM_VANTRELL_START{};
inline constexpr PhoneLinkMessage<&PhoneLinkMessages::stop> UWM_VANTRELL_STOP{};
inline constexpr PhoneLinkMessage<&PhoneLinkMessages::handClient> UWM_VANTRELL_HAND_CLIENT{};
inline constexpr PhoneLinkMessage<&PhoneLinkMessages::handMain> UWM_VANTRELL_HAND_MAIN{};
inline constexpr PhoneLinkMessage<&PhoneLinkMessages::clientTrans> UWM_VANTRELL_CLIENT_TRANS{};
inline constexpr PhoneLinkMessage<&PhoneLinkMessages::mainTrans> UWM_VANTRELL_MAIN_TRANS{};
inline constexpr PhoneLinkMessage<&PhoneLinkMessages::install> UWM_VANTRELL_INSTALL{};
inline constexpr PhoneLinkMessage<&PhoneLinkMessages::installOk> UWM_VANTRELL_INSTALL_OK{};
inline constexpr PhoneLinkMessage<&PhoneLinkMessages::reset> UWM_VANTRELL_RESET{};
inline constexpr PhoneLinkMessage<&PhoneLinkMessages::resetOk> UWM_VANTRELL_RESET_OK{};
inline constexpr PhoneLinkMessage<&PhoneLinkMessages::keyHome> UWM_VANTRELL_KEY_HOME{};
inline constexpr PhoneLinkMessage<&PhoneLinkMessages::keyMenu> UWM_VANTRELL_KEY_MENU{};
inline constexpr PhoneLinkMessage<&PhoneLinkMessages::keyBack> UWM_VANTRELL_KEY_BACK{};
inline constexpr PhoneLinkMessage<&PhoneLinkMessages::noUsbDebug> UWM_VANTRELL_NO_USB_DEBUG{};
