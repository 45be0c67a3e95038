// The foreground window of the data root, one for all its processes as on the unit: a word in a
// named mapping of the root, written by the process whose window comes to the front. Used only while
// windows are shared across processes.
#pragma once

#include "wintypes.h"

namespace velmora {

class ForegroundCell {
public:
    // False when windows are not shared or the mapping cannot be had.
    static bool Read(HWND* hwnd);
    // A window of this process came to the front.
    static void Publish(HWND hwnd);
    // hwnd lost the front (hidden): the cell is cleared when it still names hwnd.
    static void Withdraw(HWND hwnd);
};

} // namespace velmora
