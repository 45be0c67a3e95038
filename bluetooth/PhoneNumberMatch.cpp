#include "PhoneNumberMatch.h"

#include <string_view>

BOOL PhoneNumbersMatch(const WCHAR* callNumber, const WCHAR* storedNumber) {
    if (!callNumber || !storedNumber)
        return FALSE;
    std::u16string_view call(callNumber), stored(storedNumber);
    if (call.size() == stored.size())
        return call == stored;
    // The stored number is the shorter one: the call's number is longer by its country code.
    if (call.empty() || call[0] != u'+' || stored.empty() || call.size() < stored.size() + 3 ||
        call.size() > stored.size() + 5)
        return FALSE;
    return call.find(stored) != call.npos;
}
