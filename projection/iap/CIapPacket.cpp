/*
 * Splits wider values down to AppendByte, high byte first: 0x12345678 becomes 12 34 56 78.
 */
#include "projection/iap/CIapPacket.h"

void CIapPacket::AppendWord(WORD value) {
    AppendByte(static_cast<BYTE>(value >> 8));
    AppendByte(static_cast<BYTE>(value));
}

void CIapPacket::AppendDword(DWORD value) {
    AppendWord(static_cast<WORD>(value >> 16));
    AppendWord(static_cast<WORD>(value));
}
