/*
 * Defines the shared values and their start-up state. Reset puts back the same values as the
 * initialisers here, so a change to one has to be made in the other.
 */
#include "projection/iap/IapStackValues.h"

std::atomic<WORD> IapStackValues::s_transaction{0};
std::atomic<WORD> IapStackValues::s_maxPayload{kDefaultMaxPayload};
std::atomic<BYTE> IapStackValues::s_extendedMajor{1}, IapStackValues::s_extendedMinor{0};
std::atomic<bool> IapStackValues::s_option0{false}, IapStackValues::s_option6{false};

WORD IapStackValues::NextTransactionId() {
    // fetch_add returns the old value, so 1 is added again to get this call's own number, and two
    // threads cannot draw the same one. The cast turns 0xFFFF + 1 into 0.
    return static_cast<WORD>(s_transaction.fetch_add(1) + 1);
}

void IapStackValues::SetExtendedVersion(BYTE major, BYTE minor) {
    s_extendedMajor = major;
    s_extendedMinor = minor;
}

void IapStackValues::SetExtendedOptions(bool bit0, bool bit6) {
    s_option0 = bit0;
    s_option6 = bit6;
}

void IapStackValues::Reset() {
    s_transaction = 0;
    s_maxPayload = kDefaultMaxPayload;
    SetExtendedVersion(1, 0);
    SetExtendedOptions(false, false);
}
