// The thread messages the hooks in the Bluetooth kit's drivers post to the registered thread of the
// program outside the system (wParam 0).
#pragma once

#include <functional>

#include "windows.h"

enum KitHookMessage : UINT {
    KIT_A2DP_CONNECTED = 101,
    KIT_A2DP_CLOSED = 102,
    KIT_A2DP_STARTED = 103,
    KIT_A2DP_SUSPENDED = 104,
    KIT_A2DP_CONFIG = 105,
    KIT_A2DP_SIGNAL_CONNECTED = 107,
    KIT_A2DP_SIGNAL_CLOSED = 108,
    KIT_SPP_CONNECTED = 200,
    KIT_SPP_DISCONNECTED = 201,
    KIT_IAP_CONNECTED = 202,
    KIT_IAP_DISCONNECTED = 203,
};

// PostThreadMessage in the kit; tests record instead. The result of a post is ignored.
using KitPostFn = std::function<void(DWORD thread, UINT message, LPARAM lParam)>;

inline KitPostFn PostToThread() {
    return [](DWORD thread, UINT message, LPARAM lParam) { PostThreadMessage(thread, message, 0, lParam); };
}
