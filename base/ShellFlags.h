// Process-wide flags that any thread sets and reads; each setter answers the value it stored.
#pragma once

#include "windows.h"

BOOL SetAndroidAutoAutoStart(BOOL bAutoStart);
BOOL GetAndroidAutoAutoStart();
// Whether the shell may switch to the CarPlay and Android Auto screens by itself.
BOOL SetProjectionAutoSwitch(BOOL bAutoSwitch);
BOOL GetProjectionAutoSwitch();
BOOL SetNaviUpdateRunning(BOOL bRunning);
BOOL IsNaviUpdateRunning();
// Set when a projection panel is entered; the next touch clears it and beeps.
BOOL SetTouchRestoreFlag(BOOL bRestore);
BOOL GetTouchRestoreFlag();
