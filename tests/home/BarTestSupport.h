// A fresh root with the bars' skins written as solid pictures, the manual clock, the key manager
// posting to a window of the test's, and the composed screen read back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "fixtures/ShellTestRoot.h"
#include "gui/SkinFileWriter.h"
#include "shell/UIWndProcMessages.h"
#include "vehicle/KeyManager.h"
#include "vehicle/PostTarget.h"
#include "velmora/Clock.h"
#include "velmora/Overlays.h"

// Gives the tests of the bars a fixture. SetUp switches to the manual clock, points the key
// manager at the fixture's window and registers a table of keys; TearDown takes these back before
// the base class tears down. A test writes a skin, moves time on with Run, then calls ReadScreen
// before At or Count, because those two read the last captured frame. Posted messages are
// collected through TakeKeys and TakeShown.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// Every skin picture is one opaque colour of its own.
inline Rgb ColourOf(int id) {
    // The remainder keeps each channel between 40 and 239 for ids from 0 up, so it fits a byte. Id
    // 10 gives 210, 150 and 170. Ids 200 apart share a colour.
    return Rgb{(id * 37) % 200 + 40, (id * 71) % 200 + 40, (id * 113) % 200 + 40};
}

struct SkinPicture {
    int id, width, height;
};

class BarTest : public ShellTestRoot {
protected:
    static constexpr UINT kKeyMessage = 0x8973;

    void SetUp() override {
        ShellTestRoot::SetUp();
        velmora::Clock::UseManual(100000);
        velmora::SetOverlayCaps(true, 0);
        std::filesystem::create_directories(m_root / "ResidentFlash" / "VelmoraUI" / "Skins");
        keys->SetNotifyWindow(m_window.Hwnd(), kKeyMessage);
        // Static, so the rows outlive SetUp even if the key manager keeps the pointer. The count
        // passed below must match the rows.
        static const KeyDef table[] = {
            {75, 624, 0, 3, 0, 0, 0, nullptr, nullptr}, {76, 626, 0, 3, 0, 0, 0, nullptr, nullptr},
            {77, 627, 0, 3, 0, 0, 0, nullptr, nullptr}, {80, 207, 0, 3, 0, 0, 0, nullptr, nullptr},
            {81, 119, 0, 3, 0, 0, 0, nullptr, nullptr}, {83, 412, 0, 3, 0, 0, 0, nullptr, nullptr},
            {84, 407, 0, 3, 0, 0, 0, nullptr, nullptr}};
        keys->RegisterKeys(table, 7);
    }
    void TearDown() override {
        // The manager is a singleton and outlives the fixture, so the window handle has to be
        // withdrawn before the window goes.
        keys->SetNotifyWindow(nullptr, 0);
        keys->RegisterKeys(nullptr, 0);
        velmora::SetOverlayCaps(true, 0);
        velmora::Clock::UseReal();
        ShellTestRoot::TearDown();
    }

    std::filesystem::path SkinPath(const char* name) {
        return m_root / "ResidentFlash" / "VelmoraUI" / "Skins" / name;
    }
    void WriteSkin(const char* name, const std::vector<SkinPicture>& pictures) {
        CSkinFileWriter writer;
        for (const SkinPicture& p : pictures) {
            Rgb c = ColourOf(p.id);
            std::vector<BYTE> pixels;
            // Four bytes a pixel, the last one opaque alpha, so a 2 x 3 picture gives 24 bytes.
            for (int i = 0; i < p.width * p.height; ++i)
                pixels.insert(pixels.end(),
                              {static_cast<BYTE>(c.r), static_cast<BYTE>(c.g), static_cast<BYTE>(c.b), 255});
            writer.AddRecord(p.id, 4, p.width, p.height, pixels.data(), pixels.size());
        }
        WriteBytes(name, writer.GetBytes());
    }
    void WriteBytes(const char* name, const std::vector<BYTE>& bytes) {
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return. The folder must exist already.
        std::ofstream(SkinPath(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    // Moves the clock on in the bars' refresh steps, delivering their timers.
    void Run(DWORD ms) {
        // Time moves in whole steps of 10 ms: 25 advances the clock by 30, and 0 does not even
        // pump.
        for (DWORD done = 0; done < ms; done += 10) {
            velmora::Clock::Advance(10);
            Pump();
        }
    }
    void Pump() {
        MSG msg;
        // The filter leaves other messages queued, so a test can still collect what was posted.
        while (PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
            DispatchMessage(&msg);
    }
    void ReadScreen() { velmora::ComposeScreen(&m_screen); }
    Rgb At(int x, int y) const {
        // Rows follow each other at four bytes a pixel: in a frame 800 wide, point (3, 2) starts
        // at byte (2 * 800 + 3) * 4 = 6412. The point must lie inside the captured frame, as
        // nothing checks it.
        const uint8_t* p = &m_screen.rgba[(static_cast<size_t>(y) * m_screen.width + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    }
    int Count(const RECT& r, const Rgb& c) const {
        int n = 0;
        // Right and bottom are excluded, so a fully matching rectangle counts width times height
        // and an empty one gives 0.
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x)
                n += At(x, y) == c;
        return n;
    }
    PostedPairs TakeKeys() { return m_window.Take(kKeyMessage); }
    PostedPairs TakeShown() { return m_window.Take(WM_MSG_SMARTBAR_SHOWN); }

    CKeyManager* keys = CKeyManager::GetInstance();
    PostTarget m_window;
    velmora::CapturedFrame m_screen;
};
