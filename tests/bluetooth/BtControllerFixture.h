// The Bluetooth controller on the test thread's own UI window and the manual clock, with a fake of the
// adapter functions that records each call, the three Bluetooth screens, and every message the
// controller sends or posts to the UI window recorded (page requests and box requests copied).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/AppConfig.h"
#include "bluetooth/BtControllerApi.h"
#include "bluetooth/PanelBluetoothA2dp.h"
#include "bluetooth/PanelBluetoothCall.h"
#include "bluetooth/PanelBluetoothMain.h"
#include "bluetooth/PanelBluetoothWrapper.h"
#include "fixtures/ShellTestRoot.h"
#include "gui/TexManagerGL.h"
#include "shell/PanelRequests.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "velmora/Clock.h"
#include "windows.h"

// Does no Bluetooth work and raises no events. Each override turns its call into one line of text
// and returns 0, so a test can compare a whole call sequence with a list of strings. Whatever the
// adapter would report back has to be sent by the test through Event.
class RecordingBtApi : public CBtControllerApi {
public:
    // Hands over the calls noted so far and leaves the list empty, so the next check sees only
    // later calls. Calls gives a copy and keeps the list.
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_calls, {});
    }
    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

    // The callback is dropped: after "Init" the controller stays in its starting state until the
    // test sends ZEL_BT_EVENT_INIT_STATUS.
    int Init(BtEventCallback) override { return Note("Init"); }
    int DeInit() override { return Note("DeInit"); }
    int SetModuleName(const WCHAR* name) override { return Note("SetModuleName " + Narrow(name)); }
    int GetLocalAdress() override { return Note("GetLocalAdress"); }
    int GetModuleInfo() override { return Note("GetModuleInfo"); }
    int GetIniSettingValue() override { return Note("GetIniSettingValue"); }
    int SetIniSettingValue(int i, int v) override { return Note("SetIniSettingValue %d %d", i, v); }
    int EnableDebugLog(BOOL on) override { return Note("EnableDebugLog %d", on); }
    int LoadFactory() override { return Note("LoadFactory"); }
    int InquiryDevice(int a) override { return Note("InquiryDevice %d", a); }
    int PairDevice(const WCHAR* id, int a) override { return Note("PairDevice " + Narrow(id) + " %d", a); }
    int DeletePairedDevice(const WCHAR* id) override { return Note("DeletePairedDevice " + Narrow(id)); }
    int ConnectPairedDevice(const WCHAR* id, int a, int t) override {
        return Note("ConnectPairedDevice " + Narrow(id) + " %d %d", a, t);
    }
    int A2DPConnect(const WCHAR* id, int a) override { return Note("A2DPConnect " + Narrow(id) + " %d", a); }
    int Answer() override { return Note("Answer"); }
    int Hangup(int i) override { return Note("Hangup %d", i); }
    int MultiCallsControl(int t) override { return Note("MultiCallsControl %d", t); }
    int AudioTransfer(int m) override { return Note("AudioTransfer %d", m); }
    int MicControl(int s) override { return Note("MicControl %d", s); }
    // The key code is written as a character, so 0x35 is noted as "DTMF 5".
    int DTMF(int k) override { return Note("DTMF %c", k); }
    int Dial(const WCHAR* number) override { return Note("Dial " + Narrow(number)); }
    int DownloadPB(int a) override { return Note("DownloadPB %d", a); }
    int GetCallLog(int m) override { return Note("GetCallLog %d", m); }
    int MusicControl(int t) override { return Note("MusicControl %d", t); }
    int UpdatePlaybackInfo() override { return Note("UpdatePlaybackInfo"); }
    int A2DPSoundControl(BOOL s, int v) override { return Note("A2DPSoundControl %d %d", s, v); }

    // Keeps the low byte of each unit, which is enough for the ASCII names and IDs used in the
    // tests. A null text gives an empty string.
    static std::string Narrow(const WCHAR* text) {
        std::string out;
        for (; text && *text; ++text)
            out += static_cast<char>(*text);
        return out;
    }

private:
    // Fills in up to two numbers. A format with fewer conversions ignores the rest, so the
    // defaults of 0 do not show. The line is cut at 199 characters, and the lock covers only the
    // list because the text is built in a local buffer.
    int Note(const std::string& format, int a = 0, int b = 0) {
        char text[200];
        std::snprintf(text, sizeof text, format.c_str(), a, b);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(text);
        return 0;
    }
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

// A message as Proc saw it, with copies of what its lParam pointed to. The page is set only for
// WM_MSG_SWITCH_PAGE; the texts, callback and context only for WM_MSG_MESSAGE_BOX, where wParam
// holds the request's idReturn instead of the value sent.
struct UIMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::optional<SwitchPageRequest> page;
    std::u16string title, text;
    ControlNotifyProc callback = nullptr;
    void* context = nullptr;
};

class BtControllerTest : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        // 20000 ms is past the eight seconds the controller waits after boot, so a default Create
        // starts the module at once.
        velmora::Clock::UseManual(20000);
        // The recorded messages and the playing status are static and outlive a test, so each test
        // has to reset them.
        s_messages.clear();
        s_playing = 0;
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = u"BT_CONTROLLER_TEST_UI";
        RegisterClass(&wc);
        m_hWnd = CreateWindow(u"BT_CONTROLLER_TEST_UI", u"Main UI Window", 0, 0, 0, 800, 480, nullptr,
                              nullptr, nullptr, nullptr);
        // Messages the controller addresses to the UI window now arrive in Proc.
        g_hUIWnd = m_hWnd;
        // The screens get 0x40000 (main), 0x40001 (call) and 0x40002 (music), the values tests
        // pass to SetCurPanel. The wrapper takes 0x4ffff in Create.
        int id = 0x40000;
        for (CPanelGL* panel :
             {static_cast<CPanelGL*>(&main), static_cast<CPanelGL*>(&call), static_cast<CPanelGL*>(&a2dp)})
            panel->Initialize(id++, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
    }
    void TearDown() override {
        // The controller goes before the last Pump: adapter events still queued then find
        // s_wrapper null, and Proc frees them. The window must still exist for that, so it is
        // destroyed afterwards.
        delete wrapper;
        wrapper = nullptr;
        Pump();
        DestroyWindow(m_hWnd);
        g_hUIWnd = nullptr;
        velmora::Clock::UseReal();
        ShellTestRoot::TearDown();
    }

    // The controller as the factory builds it, with the power setting given.
    void Create(BOOL bPowerOn, DWORD uptimeMs = 20000) {
        // The clock and the power setting must be in place before Initialize, which decides from
        // them whether to start now, later or not at all.
        velmora::Clock::UseManual(uptimeMs);
        config.GetData().bBluetoothPowerOn = bPowerOn;
        wrapper = new CPanelBluetoothWrapper();
        // The fake and the screens are set before Initialize because that call can already reach
        // the adapter's Init.
        wrapper->SetApi(&api);
        wrapper->SetPanels(&main, &call, &a2dp);
        wrapper->Initialize(0x4ffff, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
    }
    // Created with power on, started, and event 1 handled: the module is up.
    void CreateUp() {
        Create(1);
        Event(ZEL_BT_EVENT_INIT_STATUS, 1);
        Run(2000); // the set-up steps
        // Drops the calls and messages of the start, so a test that follows sees only what it
        // causes itself.
        api.Take();
        s_messages.clear();
    }

    // Enters through the adapter's own callback and then empties the queue, so the posted event
    // has gone through Proc to the controller on return. The length is passed on as given: Record
    // uses bytes, while the tests pass 17 for an address text and 1 for a list.
    void Event(DWORD id, int value, const void* data = nullptr, int length = 0) {
        __CoCallBack(id, value, const_cast<void*>(data), length);
        Pump();
    }
    template <typename T> void Record(DWORD id, const T& record, int value = 0) {
        Event(id, value, &record, sizeof record);
    }

    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    // Moves the clock on in 10 ms steps, running what falls due at each.
    static void Run(DWORD ms) {
        // Small steps let a delay that a handler sets count from the moment the handler ran, not
        // from the end of the whole span. A span that is no multiple of 10 is rounded up: Run(995)
        // moves the clock by 1000.
        for (DWORD done = 0; done < ms; done += 10) {
            velmora::Clock::Advance(10);
            Pump();
        }
    }
    // Posted ones are taken in first.
    static std::vector<UIMessage> Messages(UINT message) {
        // The messages are copied, not removed, so repeated calls see the earlier ones again and
        // counts add up until s_messages is cleared.
        Pump();
        std::vector<UIMessage> out;
        for (const UIMessage& m : s_messages)
            if (m.message == message)
                out.push_back(m);
        return out;
    }
    // The page requests since the last call, as class << 16 | index.
    static std::vector<DWORD> TakePages() {
        Pump();
        std::vector<DWORD> pages;
        for (const UIMessage& m : Messages(WM_MSG_SWITCH_PAGE))
            pages.push_back(MAKE_PANEL_ID(m.page->idClass, m.page->idPanel));
        // Only the page requests are taken out; other recorded messages stay for later checks.
        std::erase_if(s_messages, [](const UIMessage& m) { return m.message == WM_MSG_SWITCH_PAGE; });
        return pages;
    }
    // The lParams of WM_MSG_BT_SETTING_NOTIFY of one type (1 power, 2 settings flags).
    static std::vector<LPARAM> SettingNotices(WPARAM type) {
        std::vector<LPARAM> out;
        for (const UIMessage& m : Messages(WM_MSG_BT_SETTING_NOTIFY))
            if (m.wParam == type)
                out.push_back(m.lParam);
        return out;
    }
    static std::vector<LPARAM> PowerNotices() { return SettingNotices(1); }
    void SetCurPanel(DWORD id) { config.GetData().idCurPanel = id; }

    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // Window messages below 0x8900 get default handling and are not recorded.
        if (message < 0x8900)
            return DefWindowProc(hWnd, message, wParam, lParam);
        UIMessage m{message, wParam, lParam, std::nullopt, {}, {}};
        if (message == WM_MSG_SWITCH_PAGE) {
            // The receiver owns a page request, so it is copied and then deleted here. A box
            // request, below, is only read and not deleted.
            auto* request = reinterpret_cast<SwitchPageRequest*>(lParam);
            m.page = *request;
            delete request;
        } else if (message == WM_MSG_MESSAGE_BOX) {
            const auto* box = reinterpret_cast<const MessageBoxRequest*>(lParam);
            m.title = box->pszTitle ? box->pszTitle : u"";
            m.text = box->pszText ? box->pszText : u"";
            m.callback = box->pfnCallback;
            m.context = box->pContext;
            m.wParam = static_cast<WPARAM>(box->idReturn);
        } else if (message == WM_MSG_BT_EVENT) {
            // The controller takes the event over; with no controller it must be freed here.
            // Adapter events are not recorded.
            if (s_wrapper)
                s_wrapper->OnBluetoothEvent(wParam, reinterpret_cast<BtAdapterEvent*>(lParam));
            else
                DeleteBtAdapterEvent(reinterpret_cast<BtAdapterEvent*>(lParam));
            return 0;
        }
        s_messages.push_back(m);
        return message == WM_MSG_GET_SRC_PLAYING_STATUS ? s_playing : 0;
    }

    // Declared before tex, which is constructed with its address.
    CAppConfig config;
    CTexManagerGL tex{nullptr, &config};
    RecordingBtApi api;
    CPanelBluetoothMain main;
    CPanelBluetoothCall call;
    CPanelBluetoothA2dp a2dp;
    // A reference to the static pointer, since the static Proc has to reach the same controller. A
    // test that deletes the wrapper must also set it to nullptr, or Proc and TearDown would use
    // the deleted object.
    CPanelBluetoothWrapper*& wrapper = s_wrapper;
    HWND m_hWnd = nullptr;
    static inline CPanelBluetoothWrapper* s_wrapper = nullptr;
    static inline std::vector<UIMessage> s_messages;
    static inline LRESULT s_playing = 0;
};
