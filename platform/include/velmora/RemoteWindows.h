// Window messages from other processes of the data root (see winuser.h: FindWindow, SendMessage ...).
#pragma once

#include "winuser.h"

namespace velmora {

// True while the calling thread's window procedure handles a message another process sent.
bool IsMessageFromOtherProcess();
// The process id of the message the calling thread's window procedure handles: the sending process of
// a message another process sent, posted or broadcast, else this process's own id.
DWORD MessageSenderProcess();
// Lets hwnd take msg from other processes besides WM_COPYDATA, registered messages and the shell
// top-level window's own messages.
void AcceptFromOtherProcesses(HWND hwnd, UINT msg);

// The device manager's announcement of a port device (such as "DSK2:") that arrived
// (DBT_DEVICEARRIVAL) or went (DBT_DEVICEREMOVECOMPLETE): WM_DEVICECHANGE with a type-3 record sent to
// the top-level windows of this process and, with toOthers, of the other processes of the root. False
// for another event or a name that is empty or longer than 63 characters.
bool AnnounceDevice(DWORD event, const WCHAR* name, bool toOthers = true);

} // namespace velmora
