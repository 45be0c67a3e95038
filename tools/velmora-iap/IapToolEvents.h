// How velmora-iap prints one WM_MSG_IPOD_EVENT: the sub-code, then its value, with the texts and records
// that sent messages point to read out while the message is handled.
#pragma once

#include <string>

#include "windows.h"

class IapToolEvents {
public:
    static std::string Describe(WPARAM subCode, LPARAM value);
};
