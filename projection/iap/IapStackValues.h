// The process-wide values of the iPod stack: the transaction counter, and what the General lingo learnt
// of the iPod (maximum payload, Extended Interface version and option flags). Words read and written
// from the GUI and receive threads, hence atomic.
#pragma once

#include <atomic>

#include "windows.h"

class IapStackValues {
public:
    static constexpr WORD kDefaultMaxPayload = 384;

    // Adds 1 (wrapping after 0xFFFF) and returns the new value.
    static WORD NextTransactionId();
    static WORD MaxPayload() { return s_maxPayload; }
    static void SetMaxPayload(WORD size) { s_maxPayload = size; }
    static BYTE ExtendedMajor() { return s_extendedMajor; }
    static BYTE ExtendedMinor() { return s_extendedMinor; }
    static void SetExtendedVersion(BYTE major, BYTE minor);
    static bool ExtendedOptionBit0() { return s_option0; }
    static bool ExtendedOptionBit6() { return s_option6; }
    static void SetExtendedOptions(bool bit0, bool bit6);
    // Start-up values: for tests and for the device's first open.
    static void Reset();

private:
    static std::atomic<WORD> s_transaction;
    static std::atomic<WORD> s_maxPayload;
    static std::atomic<BYTE> s_extendedMajor, s_extendedMinor;
    static std::atomic<bool> s_option0, s_option6;
};
