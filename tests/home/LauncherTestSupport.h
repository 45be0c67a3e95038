// The launchers under test: a panel on the manual clock with a recording outside world, a window
// that takes the page requests and posts, and a way to let the clock run while frames are drawn.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "base/AppConfig.h"
#include "FakeLauncherSystem.h"
#include "fixtures/ShellTestRoot.h"
#include "gui/GlScreen.h"
#include "gui/TexManagerGL.h"
#include "shell/StringTable.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "vehicle/PostTarget.h"
#include "velmora/Clock.h"

struct PageRequest {
    int idClass, idPanel, animation, para;
    bool operator==(const PageRequest&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const PageRequest& r) {
    return os << "(" << r.idClass << ", " << r.idPanel << ", " << r.animation << ", " << r.para << ")";
}

template <typename Panel> class LauncherTest : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        ASSERT_TRUE(screen.IsReady());
        RegisterStringTable();
        velmora::Clock::UseManual(100000);
        g_hUIWnd = m_window.Hwnd();
    }
    void TearDown() override {
        panel.reset();
        g_hUIWnd = nullptr;
        velmora::Clock::UseReal();
        ShellTestRoot::TearDown();
    }
    template <typename... Args> void Make(PanelId id, Args... args) {
        panel = std::make_unique<Panel>(args...);
        panel->SetLauncherSystem(&system);
        panel->Initialize(id, nullptr, &textures, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
        panel->SetProgramPath(u"\\ResidentFlash\\Navi\\Navi.exe");
    }
    void Enter(AnimationId animation = 7) {
        config.GetData().idCurPanel = panel->GetID();
        panel->OnEnterPanel(0, animation, nullptr);
    }
    void Quit() {
        config.GetData().idCurPanel = 0x10000;
        panel->OnQuitPanel(0, 0, nullptr);
    }
    // Moves the clock on 100 ms at a time, a frame each step, until done() holds or ms have gone.
    bool RunUntil(const std::function<bool()>& done, DWORD ms = 60000) {
        for (DWORD t = 0; t <= ms; t += 100) {
            if (done())
                return true;
            velmora::Clock::Advance(100);
            panel->Render();
            std::this_thread::sleep_for(std::chrono::milliseconds(2)); // the launcher's threads move on
        }
        return done();
    }
    // The launch of this visit has run to its end.
    bool RunLaunch() {
        return RunUntil([&] { return panel->IsLaunched() && !panel->IsLaunching(); });
    }
    bool Launch() {
        Enter();
        return RunLaunch();
    }
    // The page requests, once there is one.
    std::vector<PageRequest> WaitForPage() {
        std::vector<PageRequest> pages;
        RunUntil([&] {
            auto more = Pages();
            pages.insert(pages.end(), more.begin(), more.end());
            return !pages.empty();
        });
        return pages;
    }
    std::vector<PageRequest> Pages() {
        std::vector<PageRequest> out;
        for (auto [w, l] : m_window.Take(WM_MSG_SWITCH_PAGE)) {
            std::unique_ptr<SwitchPageRequest> r(reinterpret_cast<SwitchPageRequest*>(l));
            out.push_back({r->idClass, r->idPanel, r->animationType, r->para});
        }
        return out;
    }
    PostedPairs Posted(UINT message) { return m_window.Take(message); }

    GlScreen screen{800, 480};
    CAppConfig config;
    CTexManagerGL textures{nullptr, &config};
    FakeLauncherSystem system;
    PostTarget m_window;
    std::unique_ptr<Panel> panel;
};
