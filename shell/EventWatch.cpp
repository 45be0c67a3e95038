/*
 * Turns driver events into window messages. CreateDriverEvents fills the shared handle table, and
 * StartEventWatch runs a thread that waits on the watched handles and sends the matching message
 * to the UI window for each signal. The thread copies the handles when it starts, so the events
 * have to exist before that and must stay open until StopEventWatch has returned;
 * CloseWatchedEvents comes after it.
 */
#include "EventWatch.h"

#include <vector>

#include "UIWndProcMessages.h"
#include "WinMain.h"

HANDLE g_hDriverEvents[DRIVER_EVENT_COUNT] = {};

namespace {

struct WatchedEvent {
    DriverEvent event;
    UINT message;
    bool withData;
};

// The wait order; the rear-view feedback and "EVT_UI_LAUNCHED" are not watched.
const WatchedEvent kWatched[] = {
    {DRIVER_EVENT_SPEECH, WM_MSG_SPEECH_NOTIFY, true},
    {DRIVER_EVENT_TOUCH, WM_MSG_TOUCH, false},
    {DRIVER_EVENT_GESTURE, WM_MSG_GESTURE, true},
    {DRIVER_EVENT_MHL, WM_MSG_MHL_NOTIFY, true},
    {DRIVER_EVENT_REARVIEW, WM_MSG_REARVIEW, true},
    {DRIVER_EVENT_COLOR_SIGNAL, WM_MSG_COLOR_SIGNAL_CHANGED, true},
    {DRIVER_EVENT_USB_HUB, WM_MSG_USB_HUB_ATTACHED, false},
};

// Indexed by DriverEvent, so the order here has to follow the enumeration.
const WCHAR* const kNames[DRIVER_EVENT_COUNT] = {
    u"EVT_SPEECH_NOTIFICATION",
    u"TOUCH_EVENT_NAME",
    u"GESTURE_EVENT_NAME",
    u"EVT_MHL_NOTIFICATION",
    u"EVT_REARVIEW_NOTIFY",
    u"EVT_REARVIEW_FEEDBACK_NOTIFY",
    u"EVT_REARVIEW_COLORSIANAL_CHANGE",
    u"USB_HUB_ATTACHED_EVENT",
    u"EVT_UI_LAUNCHED",
};

HANDLE s_hStopEvent = nullptr;
HANDLE s_hThread = nullptr;

void Forward(const WatchedEvent& watched) {
    HANDLE event = g_hDriverEvents[watched.event];
    WPARAM wParam = watched.withData ? GetEventData(event) : 0;
    // SendMessage returns once the window has handled the message, so events are forwarded one at
    // a time.
    if (g_hUIWnd)
        SendMessage(g_hUIWnd, watched.message, wParam, 0);
}

} // namespace

const WCHAR* DriverEventName(DriverEvent event) {
    return event >= 0 && event < DRIVER_EVENT_COUNT ? kNames[event] : nullptr;
}

void CreateDriverEvents() {
    for (int i = 0; i < DRIVER_EVENT_COUNT; ++i)
        g_hDriverEvents[i] = CreateEvent(nullptr, FALSE, FALSE, kNames[i]);
    if (g_hDriverEvents[DRIVER_EVENT_UI_LAUNCHED])
        SetEvent(g_hDriverEvents[DRIVER_EVENT_UI_LAUNCHED]);
}

// Closes the watched handles alone. Clearing each entry lets a second call pass over it.
void CloseWatchedEvents() {
    for (const WatchedEvent& watched : kWatched) {
        HANDLE& event = g_hDriverEvents[watched.event];
        if (event)
            CloseHandle(event);
        event = nullptr;
    }
}

DWORD WINAPI EventWatchThreadProc(LPVOID) {
    CeSetThreadPriority(GetCurrentThread(), 250);
    // The stop event comes first, so that stopping wins over a busy driver.
    std::vector<HANDLE> handles{s_hStopEvent};
    // Runs parallel to handles; the null stands for the stop event, which has no message.
    std::vector<const WatchedEvent*> entries{nullptr};
    for (const WatchedEvent& watched : kWatched) {
        // A null handle would make the whole wait fail. If the touch event is missing, say,
        // gesture moves up to index 2 in both lists and still finds its own entry.
        if (g_hDriverEvents[watched.event]) {
            handles.push_back(g_hDriverEvents[watched.event]);
            entries.push_back(&watched);
        }
    }
    for (;;) {
        DWORD result =
            WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, INFINITE);
        // When several handles are signalled, the wait answers the lowest index.
        if (result == WAIT_OBJECT_0) {
            NKDbgPrintfW(u"EventWatchThreadProc: stopped.\r\n");
            return 0;
        }
        if (result == WAIT_FAILED) {
            // Only a closed handle fails the wait; going on would spin.
            NKDbgPrintfW(u"EventWatchThreadProc: wait failed Err:%d.\r\n", GetLastError());
            return 1;
        }
        DWORD index = result - WAIT_OBJECT_0;
        if (index < handles.size())
            Forward(*entries[index]);
    }
}

BOOL StartEventWatch() {
    if (s_hThread)
        return TRUE;
    // Manual reset, so the stop signal stays set until the handle is closed, even if it comes
    // while the thread is busy forwarding.
    s_hStopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!s_hStopEvent)
        return FALSE;
    s_hThread = CreateThread(nullptr, 0, EventWatchThreadProc, nullptr, 0, nullptr);
    if (!s_hThread) {
        CloseHandle(s_hStopEvent);
        s_hStopEvent = nullptr;
        return FALSE;
    }
    return TRUE;
}

void StopEventWatch() {
    if (!s_hThread)
        return;
    SetEvent(s_hStopEvent);
    // The thread still uses the stop event until it ends, so the handles are closed only after
    // this wait.
    WaitForSingleObject(s_hThread, INFINITE);
    CloseHandle(s_hThread);
    CloseHandle(s_hStopEvent);
    s_hThread = nullptr;
    s_hStopEvent = nullptr;
}

// Null while no watch is started. StopEventWatch closes the handle, so callers must not.
HANDLE GetEventWatchThread() {
    return s_hThread;
}
