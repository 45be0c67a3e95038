// The radio panels on the test thread's own UI window and the manual clock: radio commands reach the
// controller as the GUI controller hands them on, the MCU link writes to a pty whose far end the test
// reads, and the items the panels read are the test's own table.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "base/AppConfig.h"
#include "fixtures/McuCommandLog.h"
#include "fixtures/ShellTestRoot.h"
#include "gui/TexManagerGL.h"
#include "radio/PanelRadioList.h"
#include "radio/PanelRadioMain.h"
#include "radio/PanelRadioWrapper.h"
#include "shell/DisplayPixelClock.h"
#include "shell/ShellCommands.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "sim/mcu/PtyPeer.h"
#include "vehicle/CommanderEx.h"
#include "velmora/Clock.h"

// The link's writes are real; what it read from the MCU is the test's table.
class ItemTableLink : public CCommanderEx {
public:
    BYTE GetItem(int id) override { return id >= 0 && id < 256 ? items[id] : 0; }
    std::array<BYTE, 256> items{};
};

struct RadioUIMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::optional<SwitchPageRequest> page;
};

class RadioTest : public ShellTestRoot {
protected:
    static constexpr DWORD kPanelClock = 33300000;

    void SetUp() override {
        ShellTestRoot::SetUp();
        velmora::Clock::UseManual(50000);
        SetDisplayPixelClock({kPanelClock, {}});
        CPanelRadioWrapper::ResetPixelClockShift();
        s_messages.clear();
        s_audioSrc = 1;
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = u"RADIO_TEST_UI";
        RegisterClass(&wc);
        m_hWnd = CreateWindow(u"RADIO_TEST_UI", u"Main UI Window", 0, 0, 0, 800, 480, nullptr, nullptr,
                              nullptr, nullptr);
        g_hUIWnd = m_hWnd;
        std::string error;
        ASSERT_TRUE(m_peer.Open(m_root.string(), "COM3", &error)) << error;
        ASSERT_TRUE(link.Open(nullptr, nullptr, u"COM3:", CBR_115200, nullptr, 248));
        s_wrapper = &wrapper;
    }
    void TearDown() override {
        s_wrapper = nullptr;
        Pump();
        DestroyWindow(m_hWnd);
        g_hUIWnd = nullptr;
        SetDisplayPixelClock({kPanelClock, {}});
        CPanelRadioWrapper::ResetPixelClockShift();
        velmora::Clock::UseReal();
        ShellTestRoot::TearDown();
    }

    // The controller as the factory builds it (with or without its screens), linked, the region's
    // FM frequency reported in the full state.
    void CreateWrapper(bool withPanels = true) {
        if (withPanels)
            wrapper.SetPanels(&main, &list);
        wrapper.Initialize(0x3ffff, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        wrapper.SetCommander(&link);
    }
    void Package() { wrapper.OnMCUCmd(0, reinterpret_cast<LPARAM>(&link)); }
    void Item(int id, BYTE value) {
        link.items[id] = value;
        wrapper.OnMCUCmd(0x10000 + id, reinterpret_cast<LPARAM>(&link));
    }
    // The frequency as the tuner reports it: 129 (when the band changes), 131, then 132.
    void Report(int band, DWORD hz) {
        if (link.items[129] != band)
            Item(129, static_cast<BYTE>(band));
        link.items[131] = static_cast<BYTE>(band ? hz / 100000 : hz / 1000000);
        Item(132, static_cast<BYTE>(band ? hz / 1000 % 100 : hz / 10000 % 100));
    }
    McuCommandList Sent() { return ReadMcuCommands(m_peer); }

    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    static std::vector<RadioUIMessage> Messages(UINT message) {
        Pump();
        std::vector<RadioUIMessage> out;
        for (const RadioUIMessage& m : s_messages)
            if (m.message == message)
                out.push_back(m);
        return out;
    }
    static std::vector<std::pair<int, int>> RadioCommands() {
        std::vector<std::pair<int, int>> out;
        for (const RadioUIMessage& m : Messages(WM_MSG_RADIO_COMMAND))
            out.push_back({static_cast<int>(m.wParam), static_cast<int>(m.lParam)});
        return out;
    }
    static void Clear() {
        Pump();
        s_messages.clear();
    }

    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message < 0x8900)
            return DefWindowProc(hWnd, message, wParam, lParam);
        RadioUIMessage m{message, wParam, lParam, std::nullopt};
        if (message == WM_MSG_SWITCH_PAGE) {
            auto* request = reinterpret_cast<SwitchPageRequest*>(lParam);
            m.page = *request;
            delete request;
        }
        s_messages.push_back(m);
        if (message == WM_MSG_RADIO_COMMAND && s_wrapper)
            return s_wrapper->OnRadioCommand(wParam, lParam);
        return message == WM_MSG_GET_AUDIO_SRC ? s_audioSrc : 0;
    }

    CAppConfig config;
    CTexManagerGL tex{nullptr, &config};
    velmora::sim::PtyPeer m_peer;
    ItemTableLink link;
    CPanelRadioMain main;
    CPanelRadioList list;
    CPanelRadioWrapper wrapper;
    HWND m_hWnd = nullptr;
    static inline CPanelRadioWrapper* s_wrapper = nullptr;
    static inline std::vector<RadioUIMessage> s_messages;
    static inline LRESULT s_audioSrc = 1;
};
