// The media library on a fresh data root and the manual clock, with a notify window on the test thread
// that records each WM_MSG_MEDIA_BROWSING (its lParam and the clock when it came), and helpers that
// write a drive's files and run a scan to its end by letting out each pause of the scanner.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/AppConfig.h"
#include "fixtures/PumpUntil.h"
#include "fixtures/ShellTestRoot.h"
#include "gui/ListItemGL.h"
#include "gui/TexManagerGL.h"
#include "media/MediaMessages.h"
#include "media/PanelMediaLibrary.h"
#include "velmora/Clock.h"
#include "windows.h"

struct BrowsingMessage {
    LPARAM lParam;
    uint64_t atMs;
};

class MediaLibraryTest : public ShellTestRoot {
protected:
    static constexpr uint64_t kStartMs = 50000;

    void SetUp() override {
        ShellTestRoot::SetUp();
        velmora::Clock::UseManual(kStartMs);
        s_messages.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = u"MEDIA_LIBRARY_TEST_NOTIFY";
        RegisterClass(&wc);
        m_hWnd = CreateWindow(wc.lpszClassName, u"Player Video Window", 0, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
        config.GetData().idMediaCategory = 1;
        config.GetData().idMediaLibraryType = 0;
        library = std::make_unique<CPanelMediaLibrary>();
        library->Initialize(0x20001, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        library->SetNotifyWindow(m_hWnd);
    }
    void TearDown() override {
        library.reset();
        DestroyWindow(m_hWnd);
        velmora::Clock::UseReal();
        ShellTestRoot::TearDown();
    }

    // A file of the unit's storage ("USB Disk/a/b.mp3"), folders made on the way.
    void Write(const std::string& relative) {
        std::filesystem::path host = m_root / relative;
        std::filesystem::create_directories(host.parent_path());
        std::ofstream(host) << "x";
    }
    std::filesystem::path Host(const std::string& relative) { return m_root / relative; }

    // Device 8 (or another) present and chosen: its scan starts.
    void Select(int device) {
        library->SetSourceAvailable(device, 1);
        library->SelectMediaType(device);
    }
    // Lets out each pause the scanner begins until the scan's end message comes; its lParam. A pause
    // is counted once its end is fixed, so a move of the clock after the count always lets it out.
    LPARAM FinishScan() {
        const size_t ends = Ends().size();
        for (;;) {
            bool moved =
                PumpUntil([&] { return Ends().size() > ends || library->GetScanPauses() > m_pausesLetOut; });
            if (!moved)
                return -1;
            if (Ends().size() > ends)
                return Ends().back().lParam;
            m_pausesLetOut = library->GetScanPauses();
            velmora::Clock::Advance(1500); // the longest pause
        }
    }
    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    // Waits until the scanner has begun its pause number n (counted from the panel's creation).
    bool AtPause(int n) {
        return PumpUntil([&] { return library->GetScanPauses() >= n; });
    }

    static std::vector<BrowsingMessage> Ends() {
        std::vector<BrowsingMessage> out;
        for (const BrowsingMessage& m : s_messages)
            if (m.lParam != 0)
                out.push_back(m);
        return out;
    }
    static std::vector<LPARAM> Browsing() {
        std::vector<LPARAM> out;
        for (const BrowsingMessage& m : s_messages)
            out.push_back(m.lParam);
        return out;
    }

    // The sub texts (full paths) of a list's rows, in order.
    static std::vector<std::u16string> Paths(CListBoxGL& list) {
        std::vector<std::u16string> out;
        for (int i = 0; i < list.GetItemCount(); ++i)
            out.push_back(list.GetItemSubText(i) ? list.GetItemSubText(i) : u"");
        return out;
    }
    static std::vector<std::u16string> Captions(CListBoxGL& list) {
        std::vector<std::u16string> out;
        for (int i = 0; i < list.GetItemCount(); ++i)
            out.push_back(list.GetItemText(i) ? list.GetItemText(i) : u"");
        return out;
    }
    static std::vector<int> Ids(CListBoxGL& list) {
        std::vector<int> out;
        for (int i = 0; i < list.GetItemCount(); ++i)
            out.push_back(list.GetItem(i)->GetID());
        return out;
    }

    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_MSG_MEDIA_BROWSING) {
            s_messages.push_back({lParam, velmora::Clock::NowMs()});
            return 0;
        }
        return DefWindowProc(hWnd, message, wParam, lParam);
    }

    CAppConfig config;
    CTexManagerGL tex{nullptr, &config};
    std::unique_ptr<CPanelMediaLibrary> library;
    HWND m_hWnd = nullptr;
    int m_pausesLetOut = 0;
    static inline std::vector<BrowsingMessage> s_messages;
};
