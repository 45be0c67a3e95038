// The media library's screen on a headless 800 x 480 GL screen, the manual clock and a fresh root:
// the library's fixture plus a UI window on the test thread that records what the screen sends and
// posts to it (page requests and keyboard requests copied), frames, and taps where a driver taps.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gui/GlScreen.h"
#include "MediaLibraryFixture.h"
#include "shell/PanelRequests.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"

extern BOOL g_bKeyBeep;

class LibraryScreenTest : public MediaLibraryTest {
protected:
    using L = CPanelMediaLibrary;
    using Commands = std::vector<std::pair<int, LPARAM>>;

    struct Sent {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    void SetUp() override {
        ASSERT_TRUE(screen.IsReady());
        MediaLibraryTest::SetUp();
        s_sent.clear();
        s_pages.clear();
        s_keyboard.reset();
        WNDCLASS wc{};
        wc.lpfnWndProc = UiProc;
        wc.lpszClassName = u"LIBRARY_SCREEN_TEST_UI";
        RegisterClass(&wc);
        m_hUi = CreateWindow(wc.lpszClassName, u"Main UI Window", 0, 0, 0, 800, 480, nullptr, nullptr,
                             nullptr, nullptr);
        g_hUIWnd = m_hUi;
        g_bKeyBeep = TRUE;
    }
    void TearDown() override {
        MediaLibraryTest::TearDown();
        Pump();
        DestroyWindow(m_hUi);
        g_hUIWnd = nullptr;
    }

    // The drive's files, the drive chosen and scanned, and the lists handed to the user as the
    // controller does once the scan has ended.
    void ScanDrive(const std::vector<std::string>& files) {
        for (const std::string& f : files)
            Write("USB Disk/" + f);
        Select(8);
        ASSERT_GE(FinishScan(), 0);
        library->EnablePlayControls(TRUE);
        Frames(2);
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            screen.BeginFrame();
            library->Render();
        }
    }
    // Frames until the lists rest (a list takes taps only then).
    void Settle() {
        for (int i = 0;
             i < 100 && !(library->GetTrackList().IsReady() && library->GetFolderList().IsReady() &&
                          library->GetSearchList().IsReady() && library->GetDeviceList().IsReady());
             ++i)
            Frames();
    }
    // A tap at window pixels, the frames after it, and past the beep's gap.
    void Tap(int x, int y) {
        Frames(2);
        Settle();
        TouchPoint pt = {x, y};
        library->OnTouchDown(&pt);
        velmora::Clock::Advance(20);
        library->OnTouchUp(&pt);
        Frames(2);
        velmora::Clock::Advance(200);
    }
    // Row i of the list area and of the device column, and top button i, where they are drawn.
    static constexpr int kListX = 493, kColumnX = 93;
    static int RowY(int i) { return 120 + 80 * i; }
    static int TopX(int i) { return 186 + 123 * i + 61; }
    static constexpr int kTopY = 40;

    static Commands TakeCommands() {
        Pump();
        Commands out;
        for (const Sent& m : s_sent)
            if (m.message == WM_MSG_MEDIA_COMMAND)
                out.emplace_back(static_cast<int>(m.wParam), m.lParam);
        std::erase_if(s_sent, [](const Sent& m) { return m.message == WM_MSG_MEDIA_COMMAND; });
        return out;
    }
    static size_t TakeBeeps() {
        Pump();
        const size_t n =
            std::erase_if(s_sent, [](const Sent& m) { return m.message == WM_MSG_PLAY_SOUND_EFFECT; });
        return n;
    }
    // Page requests as class << 16 | index, with the animation in the top byte.
    static std::vector<DWORD> TakePages() {
        Pump();
        return std::exchange(s_pages, {});
    }
    static std::vector<std::u16string> Texts(CListBoxGL& list) { return Captions(list); }

    static LRESULT CALLBACK UiProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_MSG_SWITCH_PAGE) {
            auto* request = reinterpret_cast<SwitchPageRequest*>(lParam);
            s_pages.push_back(MAKE_PANEL_ID(request->idClass, request->idPanel) |
                              (request->animationType << 24));
            delete request;
            return 0;
        }
        if (message == WM_MSG_SHOW_KEYBOARD) {
            s_keyboard = *reinterpret_cast<const KeyboardRequest*>(lParam);
            return 0;
        }
        if (message >= 0x8900) {
            s_sent.push_back({message, wParam, lParam});
            return 0;
        }
        return DefWindowProc(hWnd, message, wParam, lParam);
    }

    GlScreen screen{800, 480};
    HWND m_hUi = nullptr;
    static inline std::vector<Sent> s_sent;
    static inline std::vector<DWORD> s_pages;
    static inline std::optional<KeyboardRequest> s_keyboard;
};
