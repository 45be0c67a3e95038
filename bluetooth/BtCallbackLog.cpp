/*
 * Writes callback arguments as debug lines while BtDebugLog is on; Address leaves that check to
 * BtText::LogAddr.
 */
#include "bluetooth/BtCallbackLog.h"

#include "bluetooth/BtDebugLog.h"
#include "bluetooth/BtText.h"
#include "windebug.h"

void BtCallbackLog::Int(const WCHAR* name, int32_t value) {
    if (BtDebugLog::IsOn())
        NKDbgPrintfW(u"    ##%s=[%d]\r\n", name, value);
}

void BtCallbackLog::Text(const WCHAR* name, const char* utf8) {
    if (!BtDebugLog::IsOn())
        return;
    WCHAR text[256];
    // A null text prints as empty, and a long one is cut at 255 units.
    BtText::Utf8ToText(utf8 ? utf8 : "", text, 256);
    NKDbgPrintfW(u"    ##%s=[%s]\r\n", name, text);
}

void BtCallbackLog::Address(const BtStackAddr* address) {
    if (address)
        BtText::LogAddr(address->address);
}
