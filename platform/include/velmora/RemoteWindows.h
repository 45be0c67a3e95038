// Window messages from other processes of the data root (see winuser.h: FindWindow, SendMessage ...).
#pragma once

#include "winuser.h"

namespace velmora {

// True while the calling thread's window procedure handles a message another process sent.
bool IsMessageFromOtherProcess();
// Lets hwnd take msg from other processes besides WM_COPYDATA, registered messages and the shell
// top-level window's own messages.
void AcceptFromOtherProcesses(HWND hwnd, UINT msg);

} // namespace velmora
