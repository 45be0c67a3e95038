// The argument lines that the host-stack callbacks write under their "==>[BT_CALLBACK]" line while the
// debug log is on: "    ##state=[%d]", a text as it converts from UTF-8, an address as BtText::LogAddr
// writes it. A passkey is never given to them.
#pragma once

#include <cstdint>

#include "windows.h"
#include "wrenbtsdk.h"

class BtCallbackLog {
public:
    static void Int(const WCHAR* name, int32_t value);
    static void Text(const WCHAR* name, const char* utf8);
    static void Address(const BtStackAddr* address);
};
