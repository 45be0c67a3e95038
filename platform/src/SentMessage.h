// A message sent to a window of another thread, waiting for that thread to handle it.
#pragma once

#include <memory>

#include "winuser.h"

namespace velmora {

class MessageQueue;

struct SentMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;                    // answered, or given up with 0
    bool dropped = false;                 // given up: the window or its thread went away
    std::shared_ptr<MessageQueue> sender; // woken when done; null for SendNotifyMessage
};

} // namespace velmora
