// A home widget's plug state from any thread of the shell: operation 16 with a pointer to the flag,
// sent to the UI window, which runs it on the GUI thread.
#pragma once

#include "windows.h"

void SetHomeWidgetPlugged(UINT idWidget, BOOL bPlugged);
