// The drivers' named events and the thread that turns them into UI window messages.
#pragma once

#include "windows.h"

// In the order they are created.
enum DriverEvent {
    DRIVER_EVENT_SPEECH,
    DRIVER_EVENT_TOUCH,
    DRIVER_EVENT_GESTURE,
    DRIVER_EVENT_MHL,
    DRIVER_EVENT_REARVIEW,
    DRIVER_EVENT_REARVIEW_FEEDBACK,
    DRIVER_EVENT_COLOR_SIGNAL,
    DRIVER_EVENT_USB_HUB,
    DRIVER_EVENT_UI_LAUNCHED,
    DRIVER_EVENT_COUNT
};

// Null where an event could not be created.
extern HANDLE g_hDriverEvents[DRIVER_EVENT_COUNT];

const WCHAR* DriverEventName(DriverEvent event);
// Creates (or opens) all nine, auto-reset and not signalled, and sets "EVT_UI_LAUNCHED".
void CreateDriverEvents();
// Closes the seven the event watch waits on; the feedback and launched events stay open.
void CloseWatchedEvents();

// Waits on the watched events and sends each to g_hUIWnd, until StopEventWatch.
DWORD WINAPI EventWatchThreadProc(LPVOID lpParameter);
BOOL StartEventWatch();
// Ends the thread and waits for it, so that its handles can be closed afterwards.
void StopEventWatch();
// The running thread's handle, null when none runs.
HANDLE GetEventWatchThread();
