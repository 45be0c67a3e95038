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
    std::shared_ptr<const void> payload;  // what lParam points into, kept until the handler returns
    DWORD senderProcess = 0;              // another process the message comes from; 0: ours
};

// SendMessage whose lParam points into payload, which stays valid until the window procedure has
// returned, even when it answers early with ReplyMessage (another process's WM_COPYDATA record).
bool SendWithPayload(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, std::shared_ptr<const void> payload,
                     LRESULT* result);

} // namespace velmora
