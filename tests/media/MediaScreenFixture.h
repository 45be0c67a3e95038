// The media screens on the test thread's own UI window and the manual clock, in a fresh root: every
// message they send or post to the UI window recorded (page requests copied), and the home media
// tile's operations recorded through a GUI controller that only takes them.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/AppConfig.h"
#include "fixtures/ShellTestRoot.h"
#include "gui/TexManagerGL.h"
#include "shell/GUI_Quillon.h"
#include "shell/PanelRequests.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "vehicle/AppConfigProxy.h"
#include "velmora/Clock.h"
#include "windows.h"

extern BOOL g_bKeyBeep;

struct UIMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::optional<SwitchPageRequest> page;
};

// A home media tile operation: control, operation and the value (read through the pointer for the
// flags and texts, as the tile reads them; the source by its value).
struct TileOperation {
    int control, operation;
    DWORD value;
    std::u16string text;
    bool operator==(const TileOperation&) const = default;
};

class TileRecordingGui : public CGUI_Quillon {
public:
    TileRecordingGui() { m_pAppConfig = new CAppConfigProxy(); }
    ~TileRecordingGui() override {
        // No save and no sleep at the end of a test.
        m_bInitDone = 0;
        m_bShutdownPrepared = 1;
    }
    void OperateHomeWidget(UINT idWidget, UINT idControl, LPARAM idOperation, LPVOID pData) override {
        if (idWidget != 60)
            return;
        TileOperation op{static_cast<int>(idControl), static_cast<int>(idOperation), 0, {}};
        if (idOperation == 4) { // a query: the tile answers with its source
            *static_cast<DWORD*>(pData) = source;
            return;
        }
        if (idOperation == 1)
            op.text = pData ? static_cast<const char16_t*>(pData) : u"";
        else if (idControl == 207)
            op.value = static_cast<DWORD>(reinterpret_cast<uintptr_t>(pData));
        else
            op.value = pData ? static_cast<DWORD>(*static_cast<const int*>(pData)) : 0;
        if (idControl == 207 && idOperation == 3)
            source = op.value;
        operations.push_back(op);
    }
    std::vector<TileOperation> Take() { return std::exchange(operations, {}); }

    DWORD source = 0;
    std::vector<TileOperation> operations;
};

class MediaScreenTest : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        velmora::Clock::UseManual(20000);
        s_messages.clear();
        s_audioSource = 1;
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = u"MEDIA_SCREEN_TEST_UI";
        RegisterClass(&wc);
        m_hWnd = CreateWindow(u"MEDIA_SCREEN_TEST_UI", u"Main UI Window", 0, 0, 0, 800, 480, nullptr, nullptr,
                              nullptr, nullptr);
        g_hUIWnd = m_hWnd;
        g_bKeyBeep = TRUE;
    }
    void TearDown() override {
        Pump();
        DestroyWindow(m_hWnd);
        g_hUIWnd = nullptr;
        velmora::Clock::UseReal();
        ShellTestRoot::TearDown();
    }

    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    static void Run(DWORD ms) {
        velmora::Clock::Advance(ms);
        Pump();
    }
    // Posted ones are taken in first; the recording is emptied.
    static std::vector<UIMessage> Take(UINT message) {
        Pump();
        std::vector<UIMessage> out;
        for (const UIMessage& m : s_messages)
            if (m.message == message)
                out.push_back(m);
        std::erase_if(s_messages, [message](const UIMessage& m) { return m.message == message; });
        return out;
    }
    // The media commands since the last call, as (command, parameter).
    static std::vector<std::pair<int, LPARAM>> TakeCommands() {
        std::vector<std::pair<int, LPARAM>> out;
        for (const UIMessage& m : Take(WM_MSG_MEDIA_COMMAND))
            out.emplace_back(static_cast<int>(m.wParam), m.lParam);
        return out;
    }
    static std::vector<DWORD> TakePages() {
        std::vector<DWORD> pages;
        for (const UIMessage& m : Take(WM_MSG_SWITCH_PAGE))
            pages.push_back(MAKE_PANEL_ID(m.page->idClass, m.page->idPanel) | (m.page->animationType << 24));
        return pages;
    }
    static size_t TakeBeeps() { return Take(WM_MSG_PLAY_SOUND_EFFECT).size(); }

    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message < 0x8900)
            return DefWindowProc(hWnd, message, wParam, lParam);
        UIMessage m{message, wParam, lParam, std::nullopt};
        if (message == WM_MSG_SWITCH_PAGE) {
            auto* request = reinterpret_cast<SwitchPageRequest*>(lParam);
            m.page = *request;
            delete request;
        }
        s_messages.push_back(m);
        return message == WM_MSG_GET_AUDIO_SRC ? s_audioSource : 0;
    }

    CAppConfig config;
    TileRecordingGui gui;
    CTexManagerGL tex{&gui, &config};
    HWND m_hWnd = nullptr;
    static inline std::vector<UIMessage> s_messages;
    static inline LRESULT s_audioSource = 1;
};
