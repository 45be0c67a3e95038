// The picture screens (browser, viewer and their controller) on the test thread's UI window, a GL
// screen of 800 x 480 and the manual clock: the UI window records every message and hands the picture
// commands to the controller as the shell does. Pictures are written under the root's drives.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fixtures/PumpUntil.h"
#include "fixtures/TouchRecord.h"
#include "gui/GlScreen.h"
#include "gui/ListItemGL.h"
#include "media/PanelImageLibrary.h"
#include "media/PanelImageMain.h"
#include "media/PanelImageWrapper.h"
#include "MediaScreenFixture.h"
#include "PictureCorpus.h"
#include "QuadrantPicture.h"
#include "shell/UIWndProcMessages.h"
#include "velmora/Clock.h"

class PictureTest : public MediaScreenTest {
protected:
    void SetUp() override {
        MediaScreenTest::SetUp();
        DestroyWindow(m_hWnd);
        WNDCLASS wc{};
        wc.lpfnWndProc = PictureProc;
        wc.lpszClassName = u"PICTURE_TEST_UI";
        RegisterClass(&wc);
        m_hWnd = CreateWindow(u"PICTURE_TEST_UI", u"Main UI Window", 0, 0, 0, 800, 480, nullptr, nullptr,
                              nullptr, nullptr);
        g_hUIWnd = m_hWnd;
        screen = std::make_unique<GlScreen>(800, 480);
        viewer = std::make_unique<CPanelImageMain>();
        library = std::make_unique<CPanelImageLibrary>();
        viewer->Initialize(0x110000, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        library->Initialize(0x110001, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        wrapper.SetChildPanels(viewer.get(), library.get());
        s_pWrapper = &wrapper;
    }
    void TearDown() override {
        s_pWrapper = nullptr;
        library.reset();
        viewer.reset();
        screen.reset();
        MediaScreenTest::TearDown();
    }

    // A quadrant picture on a drive of the unit ("MEDIA CARD/a/b.png"), folders made on the way; the
    // unit's path of it.
    std::u16string Picture(const std::string& relative, int width = 16, int height = 16) {
        const std::filesystem::path host = m_root / relative;
        std::filesystem::create_directories(host.parent_path());
        std::string why;
        EXPECT_TRUE(PictureCorpus::WritePicture(host.string(), width, height, &why)) << why;
        return UnitPath(relative);
    }
    // Any file of that name (not a picture).
    std::u16string File(const std::string& relative, const std::string& text = "x") {
        const std::filesystem::path host = m_root / relative;
        std::filesystem::create_directories(host.parent_path());
        std::ofstream(host) << text;
        return UnitPath(relative);
    }
    static std::u16string UnitPath(const std::string& relative) {
        std::u16string path = u"\\" + velmora::Utf8ToUtf16(relative);
        for (char16_t& c : path)
            if (c == u'/')
                c = u'\\';
        return path;
    }

    // The drive reported available, its scan run to its end (the closing pause let out).
    void Insert(int device) {
        library->SetSourceAvailable(device, 1);
        FinishScan();
    }
    bool FinishScan() {
        return PumpUntil([&] {
            if (library->IsScanning())
                velmora::Clock::Advance(CPanelImageLibrary::kScanEndPauseMs);
            return !library->IsScanning();
        });
    }
    std::vector<std::u16string> Paths(CListBoxGL& list) {
        auto lock = library->LockLists();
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
    // The picture commands sent since the last call, as (command, parameter).
    static std::vector<std::pair<int, LPARAM>> TakePictureCommands() {
        std::vector<std::pair<int, LPARAM>> out;
        for (const UIMessage& m : Take(WM_MSG_IMAGE_PLAYER_COMMAND))
            out.emplace_back(static_cast<int>(m.wParam), m.lParam);
        return out;
    }

    // Raw records of the screen, one finger or two.
    void Touch(BYTE status, LONG x, LONG y) {
        const TouchMsg msg = TouchRecord(status, x, y);
        viewer->OnTouchData(&msg);
    }
    void TwoFingers(LONG x, LONG y, LONG x2, LONG y2) {
        TouchMsg msg = TouchRecord('.', x, y);
        msg.pointCount = 2;
        msg.bSecondPoint = 1;
        msg.x2 = x2;
        msg.y2 = y2;
        viewer->OnTouchData(&msg);
    }
    // A finger put down, moved to (x2, y2) after ms and lifted there.
    void Drag(LONG x, LONG y, LONG x2, LONG y2, DWORD ms = 100) {
        Touch('/', x, y);
        Run(ms / 2);
        Touch('.', x2, y2);
        Run(ms - ms / 2);
        Touch(' ', x2, y2);
    }
    void Tap(LONG x, LONG y) {
        Touch('/', x, y);
        Run(50);
        Touch(' ', x, y);
    }

    static LRESULT CALLBACK PictureProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        const LRESULT recorded = Proc(hWnd, message, wParam, lParam);
        if (message == WM_MSG_IMAGE_PLAYER_COMMAND && s_pWrapper)
            return s_pWrapper->OnImagePlayerCommand(wParam, lParam);
        return recorded;
    }

    std::unique_ptr<GlScreen> screen;
    std::unique_ptr<CPanelImageMain> viewer;
    std::unique_ptr<CPanelImageLibrary> library;
    CPanelImageWrapper wrapper;
    static inline CPanelImageWrapper* s_pWrapper = nullptr;
};
