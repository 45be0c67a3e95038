/*
 * Loads the chip driver's settings from the registry into the struct, which doubles as the store
 * of fallback values between reads.
 */
#include "LanyardSettings.h"

#include "base/RegistryKey.h"

namespace {

// A string of 1 to 259 bytes with its terminator; empty otherwise.
std::u16string ShortString(CRegistryKey& key, const WCHAR* name) {
    WCHAR buffer[130] = {};
    if (!key.GetString(name, buffer, 130) || !buffer[0])
        return {};
    return buffer;
}

} // namespace

bool LanyardSettings::Read() {
    CRegistryKey key;
    if (!key.Open(HKEY_LOCAL_MACHINE, u"software\\microsoft\\bluetooth\\hci", KEY_READ))
        return false;
    port = ShortString(key, u"Name");
    if (port.empty())
        port = u"COM1:";
    // The fallback here is a constant, whereas the three numbers below pass their current value
    // and so keep it when absent.
    baud = key.GetDWORD(u"baud", 38400);
    packetSize = key.GetDWORD(u"PacketSize", packetSize);
    reopenDelay = key.GetDWORD(u"ReopenDelay", reopenDelay);
    sniffMethod = key.GetDWORD(u"SniffMethod", sniffMethod);
    // An absent value empties the name, and the next bring-up then loads no power library.
    powerManagement = ShortString(key, u"PowerManagement");
    return true;
}
