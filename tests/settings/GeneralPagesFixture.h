// The general, display and about pages alone, each initialised as the settings container does, with a
// UI window that keeps what the pages send it and the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
#include "velmora/Clock.h"
#include "velmora/UnitPath.h"
#include "windows.h"

// Stands in for the main UI window, so that a test can run one page and read back the messages it
// sends. The window procedure copies each application message into a shared list, and Take first
// delivers what is still queued, then hands over and removes the entries of one message. A test
// calls Init on its page, acts on it, and then takes the messages it expects. The list outlives a
// single test, so SetUp empties it.
struct PageSent {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::optional<SwitchPageRequest> page;
    std::optional<MessageBoxRequest> box;
    std::u16string first, second; // a box's texts
};

// The window procedure is a free function with no fixture to reach, hence a static list; being
// inline, it is the same one in every source file that includes this header.
inline std::vector<PageSent>& PageSentList() {
    static std::vector<PageSent> sent;
    return sent;
}

inline LRESULT CALLBACK PageTestProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Lower messages, such as those of window creation, get the default handling and are not
    // recorded, so Take finds none of them.
    if (message < 0x8900)
        return DefWindowProc(hWnd, message, wParam, lParam);
    PageSent s{message, wParam, lParam, std::nullopt, std::nullopt, {}, {}};
    if (message == WM_MSG_SWITCH_PAGE) {
        // The receiver owns a page request: it is copied into the entry first, then deleted here.
        auto* request = reinterpret_cast<SwitchPageRequest*>(lParam);
        s.page = *request;
        delete request;
    } else if ((message == WM_MSG_MESSAGE_BOX || message == WM_MSG_SHOW_PASSWORD_BOX) && lParam) {
        // A box request still belongs to its sender and is not deleted. Its texts are copied into
        // strings, as the pointers may not last until the test looks; a null text becomes an empty
        // one.
        s.box = *reinterpret_cast<const MessageBoxRequest*>(lParam);
        s.first = s.box->pszTitle ? s.box->pszTitle : u"";
        s.second = s.box->pszText ? s.box->pszText : u"";
    }
    PageSentList().push_back(s);
    return 0;
}

class GeneralPagesTest : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        PageSentList().clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = PageTestProc;
        wc.lpszClassName = u"GENERAL_PAGES_TEST_UI";
        RegisterClass(&wc);
        m_hWnd = CreateWindow(u"GENERAL_PAGES_TEST_UI", u"Main UI Window", 0, 0, 0, 800, 480, nullptr,
                              nullptr, nullptr, nullptr);
        g_hUIWnd = m_hWnd;
        // From here time moves only when a test advances it.
        velmora::Clock::UseManual(20000);
        g_bKeyBeep = TRUE;
    }
    void TearDown() override {
        // Delivers the posted messages while the window still exists, because the procedure is
        // what frees the page requests they carry.
        Pump();
        DestroyWindow(m_hWnd);
        g_hUIWnd = nullptr;
        g_bKeyBeep = FALSE;
        velmora::Clock::UseReal();
        ShellTestRoot::TearDown();
    }
    template <typename Page> void Init(Page& page, int id) {
        page.Initialize(id, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
    }
    static void Pump() {
        MSG msg;
        // Runs until the queue is empty, so messages posted while others are handled are delivered
        // too.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    static std::vector<PageSent> Take(UINT message) {
        Pump();
        std::vector<PageSent> out;
        for (const PageSent& s : PageSentList())
            if (s.message == message)
                out.push_back(s);
        // Other messages stay for their own Take, and a second Take of this one returns only what
        // has come since.
        std::erase_if(PageSentList(), [message](const PageSent& s) { return s.message == message; });
        return out;
    }
    // The settings pages asked for, by their number.
    static std::vector<int> PagesAsked() {
        std::vector<int> pages;
        for (const PageSent& s : Take(WM_MSG_SWITCH_PAGE))
            pages.push_back(s.page->para);
        return pages;
    }
    AppConfigData& data() { return config.GetData(); }
    // The host path of a unit path.
    static std::filesystem::path Host(const WCHAR* unitPath) {
        std::string host;
        velmora::UnitPath::ToHost(unitPath, &host);
        return host;
    }
    // Makes a file (and its folders) at a unit path.
    static void MakeFile(const WCHAR* unitPath, const std::string& text = "x") {
        const std::filesystem::path path = Host(unitPath);
        std::filesystem::create_directories(path.parent_path());
        // An existing file is replaced, binary mode keeps the bytes exact for checksums, and the
        // temporary stream closes at the end of the statement, so the page can read the file at
        // once.
        std::ofstream(path, std::ios::binary) << text;
    }

    // Declared before the texture manager, which is given its address and so must be built after
    // it and destroyed before it.
    CAppConfig config;
    CTexManagerGL tex{nullptr, &config};
    HWND m_hWnd = nullptr;
};
