// Takes a thread's next message in the order GetMessage and PeekMessage use: sent messages are
// handled first, then come posted messages, WM_QUIT, WM_PAINT and due WM_TIMERs.
#pragma once

#include <mutex>

#include "MessageQueue.h"

namespace velmora {

class MessagePump {
public:
    // With the window-system lock held; unlocks only around window procedures of sent messages.
    static bool Peek(MessageQueue& queue, const MessageFilter& filter, bool remove, MSG* out,
                     std::unique_lock<std::mutex>& lock);
    // Waits until the queue may hold something new or one of its timers is due.
    static void Wait(MessageQueue& queue, const MessageFilter& filter, std::unique_lock<std::mutex>& lock);

    // How many WM_QUITs GetMessage has handed the calling thread: each ends a message loop.
    static unsigned QuitsTaken();
    // The same over every thread of the program.
    static unsigned QuitsTakenByAnyThread();
    static void NoteQuitTaken();
};

} // namespace velmora
