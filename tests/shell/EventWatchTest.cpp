// The event-watch thread: driver events to UI window messages, and its end before its handles close.
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "fixtures/ShellTestRoot.h"
#include "fixtures/TestWindowClass.h"
#include "shell/EventWatch.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"

namespace {

// One message as RecordingProc saw it. lParam is dropped because the tests compare only the
// message and wParam.
struct Received {
    UINT message;
    WPARAM wParam;
};

std::vector<Received> s_received;
// Called from inside the window procedure, so whatever it does happens while the message is still
// being handled.
std::function<void(const Received&)> s_onReceive;

LRESULT CALLBACK RecordingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Lower messages must go to DefWindowProc: CreateWindowEx sends some while it runs, and a 0 in
    // answer to WM_NCCREATE would make the creation fail.
    if (message >= 0x8900) {
        // The message is recorded before the hook runs, so the hook sees a list that already
        // counts it.
        s_received.push_back({message, wParam});
        if (s_onReceive)
            s_onReceive(s_received.back());
        return 0;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
}

class EventWatch : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        ASSERT_NE(m_class.Register(RecordingProc, u"EVENT_WATCH_TEST"), 0);
        // The window comes first, then the events, then the thread, because the thread waits on
        // those events and reports to this window.
        g_hUIWnd =
            CreateWindowEx(0, u"EVENT_WATCH_TEST", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(g_hUIWnd, nullptr);
        CreateDriverEvents();
        ASSERT_TRUE(StartEventWatch());
    }
    void TearDown() override {
        // The thread is stopped while its window still exists, so no message is sent to a
        // destroyed window. One test has already called TearDownShell itself, so a second call has
        // to be harmless.
        TearDownShell();
        DestroyWindow(g_hUIWnd);
        g_hUIWnd = nullptr;
        ShellTestRoot::TearDown();
    }

    // What a driver does: its own handle on the named event, the data, then the signal.
    static void Signal(const WCHAR* name, DWORD data) {
        // CreateEvent with a name already in use opens that same event, so the signal reaches the
        // thread although this handle is separate and closed at once.
        HANDLE event = CreateEvent(nullptr, FALSE, FALSE, name);
        // The data goes in before the signal; the other way round, the thread could wake and read
        // the old value.
        SetEventData(event, data);
        SetEvent(event);
        CloseHandle(event);
    }

    // Handles sent messages (real time, generously unless told) until n have arrived.
    static bool PumpUntil(size_t n, int rounds = 20000) {
        for (int i = 0; i < rounds && s_received.size() < n; ++i) {
            MSG msg;
            // PeekMessage itself runs the window procedure for messages sent from other threads,
            // so they are recorded even when it returns no posted message.
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return s_received.size() >= n;
    }

    velmora::test::TestWindowClass m_class;
};

} // namespace

TEST_F(EventWatch, RearViewSignalsArriveInOrderWithTheirOwnData) {
    // The second signal comes while the first is still being handled.
    s_onReceive = [](const Received& r) {
        // Only the first value triggers another signal; without this test the second message would
        // signal again, and so on without end.
        if (r.wParam == 0x1111)
            Signal(u"EVT_REARVIEW_NOTIFY", 0x2222);
    };
    Signal(u"EVT_REARVIEW_NOTIFY", 0x1111);
    ASSERT_TRUE(PumpUntil(2));
    ASSERT_EQ(s_received.size(), 2u);
    EXPECT_EQ(s_received[0].message, static_cast<UINT>(WM_MSG_REARVIEW));
    EXPECT_EQ(s_received[0].wParam, 0x1111u);
    EXPECT_EQ(s_received[1].message, static_cast<UINT>(WM_MSG_REARVIEW));
    EXPECT_EQ(s_received[1].wParam, 0x2222u);
    s_onReceive = nullptr;
}

TEST_F(EventWatch, EachDriverEventBecomesItsMessage) {
    // Every event is signalled with this same value, so the rows expecting 0 show that those
    // messages leave the data out even when there is some.
    constexpr DWORD kData = 0x10001;
    struct Case {
        const WCHAR* name;
        UINT message;
        WPARAM wParam; // the event data, where the message carries it
    } cases[] = {
        {u"EVT_SPEECH_NOTIFICATION", WM_MSG_SPEECH_NOTIFY, kData},
        {u"TOUCH_EVENT_NAME", WM_MSG_TOUCH, 0},
        {u"GESTURE_EVENT_NAME", WM_MSG_GESTURE, kData},
        {u"EVT_MHL_NOTIFICATION", WM_MSG_MHL_NOTIFY, kData},
        {u"EVT_REARVIEW_COLORSIANAL_CHANGE", WM_MSG_COLOR_SIGNAL_CHANGED, kData},
        {u"USB_HUB_ATTACHED_EVENT", WM_MSG_USB_HUB_ATTACHED, 0},
    };
    for (const Case& c : cases) {
        // Cleared for each row so that index 0 is this row's message and not one left from the row
        // before.
        s_received.clear();
        Signal(c.name, kData);
        ASSERT_TRUE(PumpUntil(1)) << c.message;
        EXPECT_EQ(s_received[0].message, c.message);
        EXPECT_EQ(s_received[0].wParam, c.wParam) << c.message;
    }
}

TEST_F(EventWatch, LaunchedEventIsSetAndOthersAreNot) {
    HANDLE launched = CreateEvent(nullptr, FALSE, FALSE, u"EVT_UI_LAUNCHED");
    // A zero time-out only polls. If the name were new, the event would have been created
    // unsignalled and the poll would time out, so success means that start-up had already set it.
    EXPECT_EQ(WaitForSingleObject(launched, 0), WAIT_OBJECT_0);
    CloseHandle(launched);
    HANDLE feedback = CreateEvent(nullptr, FALSE, FALSE, u"EVT_REARVIEW_FEEDBACK_NOTIFY");
    EXPECT_EQ(WaitForSingleObject(feedback, 0), WAIT_TIMEOUT);
    CloseHandle(feedback);
}

TEST_F(EventWatch, TeardownStopsTheThreadBeforeClosingItsEvents) {
    bool openWhenStopped = false;
    // The hook runs when the thread logs its end and notes whether the rear-view handle is still
    // there at that moment. A handle closed too early would already be null and leave the flag
    // false.
    int hook = velmora::AddDebugHook([&](const std::string& text) {
        if (text.find("EventWatchThreadProc: stopped.") != std::string::npos)
            openWhenStopped = g_hDriverEvents[DRIVER_EVENT_REARVIEW] != nullptr;
    });
    ASSERT_NE(GetEventWatchThread(), nullptr);
    TearDownShell();
    // The hook holds a reference to a local variable, so it is removed before the test ends.
    velmora::RemoveDebugHook(hook);
    EXPECT_TRUE(openWhenStopped) << Log();
    EXPECT_EQ(GetEventWatchThread(), nullptr);
    for (DriverEvent watched :
         {DRIVER_EVENT_SPEECH, DRIVER_EVENT_TOUCH, DRIVER_EVENT_GESTURE, DRIVER_EVENT_MHL,
          DRIVER_EVENT_REARVIEW, DRIVER_EVENT_COLOR_SIGNAL, DRIVER_EVENT_USB_HUB})
        EXPECT_EQ(g_hDriverEvents[watched], nullptr) << watched;
    EXPECT_NE(g_hDriverEvents[DRIVER_EVENT_REARVIEW_FEEDBACK], nullptr) << "stays open to the end";
    EXPECT_NE(g_hDriverEvents[DRIVER_EVENT_UI_LAUNCHED], nullptr);
    EXPECT_FALSE(Logged("wait failed")) << Log();
    // A driver signalling after the end reaches nobody and harms nothing.
    Signal(u"EVT_REARVIEW_NOTIFY", 0x3333);
    // Nothing should come, so this wait runs its full length; 200 rounds keep it short.
    EXPECT_FALSE(PumpUntil(1, 200));
}
