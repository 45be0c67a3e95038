/*
 * Pairs each message name with the field that holds its number, and fills the fields in one pass
 * when Get is first called. Register walks the table, appends the shared suffix to each name and
 * stores the number that Windows returns for the result.
 */
#include "PhoneLinkMessages.h"

#include <string>

#include "windows.h"

// A message added to the struct needs a row here too; a field without one stays 0.
const PhoneLinkMessages::Entry PhoneLinkMessages::kEntries[] = {
    {u"UWM_VANTRELL_EXIT", &PhoneLinkMessages::exit},
    {u"UWM_VANTRELL_DISCONNECT", &PhoneLinkMessages::disconnect},
    {u"UWM_VANTRELL_CONNECTING", &PhoneLinkMessages::connecting},
    {u"UWM_VANTRELL_CONNECTED", &PhoneLinkMessages::connected},
    {u"UWM_VANTRELL_CONNECT_FAIL", &PhoneLinkMessages::connectFail},
    {u"UWM_VANTRELL_START", &PhoneLinkMessages::start},
    {u"UWM_VANTRELL_STOP", &PhoneLinkMessages::stop},
    {u"UWM_VANTRELL_HAND_CLIENT", &PhoneLinkMessages::handClient},
    {u"UWM_VANTRELL_HAND_MAIN", &PhoneLinkMessages::handMain},
    {u"UWM_VANTRELL_CLIENT_TRANS", &PhoneLinkMessages::clientTrans},
    {u"UWM_VANTRELL_MAIN_TRANS", &PhoneLinkMessages::mainTrans},
    {u"UWM_VANTRELL_INSTALL", &PhoneLinkMessages::install},
    {u"UWM_VANTRELL_INSTALL_OK", &PhoneLinkMessages::installOk},
    {u"UWM_VANTRELL_RESET", &PhoneLinkMessages::reset},
    {u"UWM_VANTRELL_RESET_OK", &PhoneLinkMessages::resetOk},
    {u"UWM_VANTRELL_KEY_HOME", &PhoneLinkMessages::keyHome},
    {u"UWM_VANTRELL_KEY_MENU", &PhoneLinkMessages::keyMenu},
    {u"UWM_VANTRELL_KEY_BACK", &PhoneLinkMessages::keyBack},
    {u"UWM_VANTRELL_NO_USB_DEBUG", &PhoneLinkMessages::noUsbDebug},
};

const size_t PhoneLinkMessages::kEntryCount = sizeof(kEntries) / sizeof(kEntries[0]);

namespace {

PhoneLinkMessages Register() {
    PhoneLinkMessages messages;
    for (const PhoneLinkMessages::Entry& entry : PhoneLinkMessages::kEntries) {
        std::u16string name = std::u16string(entry.pszName) + PhoneLinkMessages::kNameSuffix;
        // Windows gives the same number to every program that registers the same string, so
        // changing a name or the suffix on one side only breaks the match. A failed registration
        // stores 0.
        messages.*entry.pMessage = RegisterWindowMessage(name.c_str());
    }
    return messages;
}

} // namespace

const PhoneLinkMessages& PhoneLinkMessages::Get() {
    // The static is initialised once, even when several threads make the first call together.
    static const PhoneLinkMessages messages = Register();
    return messages;
}
