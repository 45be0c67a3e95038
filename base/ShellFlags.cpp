/*
 * Keeps four independent flags in atomics, so threads can set and read them without a lock.
 * Nothing ties the flags together: two read in a row may reflect different moments.
 */
#include "ShellFlags.h"

#include <atomic>

namespace {

// The two automatic behaviours are on until a caller turns them off.
std::atomic<BOOL> s_bAndroidAutoAutoStart{1};
std::atomic<BOOL> s_bProjectionAutoSwitch{1};
std::atomic<BOOL> s_bNaviUpdateRunning{0};
std::atomic<BOOL> s_bTouchRestore{0};

} // namespace

BOOL SetAndroidAutoAutoStart(BOOL bAutoStart) {
    return s_bAndroidAutoAutoStart = bAutoStart;
}

BOOL GetAndroidAutoAutoStart() {
    return s_bAndroidAutoAutoStart;
}

BOOL SetProjectionAutoSwitch(BOOL bAutoSwitch) {
    return s_bProjectionAutoSwitch = bAutoSwitch;
}

BOOL GetProjectionAutoSwitch() {
    return s_bProjectionAutoSwitch;
}

BOOL SetNaviUpdateRunning(BOOL bRunning) {
    return s_bNaviUpdateRunning = bRunning;
}

BOOL IsNaviUpdateRunning() {
    return s_bNaviUpdateRunning;
}

BOOL SetTouchRestoreFlag(BOOL bRestore) {
    return s_bTouchRestore = bRestore;
}

BOOL GetTouchRestoreFlag() {
    return s_bTouchRestore;
}
