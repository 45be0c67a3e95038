// The adapter's debug-log flag: off at start, set by BT_EnableDebugLog. Detail lines (addresses,
// callback arguments) are written only while it is on; a passkey or a DTMF digit never is.
#pragma once

#include <atomic>

class BtDebugLog {
public:
    static bool IsOn() { return s_on.load(); }
    static void Set(bool on) { s_on = on; }

private:
    static inline std::atomic<bool> s_on{false};
};
