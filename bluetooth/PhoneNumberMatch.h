// Whether a call's number names a stored one: equal texts of equal length, or a call number in
// international form ('+' first) 3 to 5 characters longer that contains the stored one.
#pragma once

#include "windows.h"

BOOL PhoneNumbersMatch(const WCHAR* callNumber, const WCHAR* storedNumber);
