// The radio with its RDS task against the simulated MCU in this process, on the manual clock: the MCU
// link writes to a pty whose far end feeds the simulator's MCU, whose answers go back over the pty to
// the link's read thread and from there, as on the unit, to the test thread's UI window (the query
// answers to the radio on the read thread itself). The clock
// moves only while the task is parked (asleep, or waiting for an answer the simulator holds back) and
// nothing is on its way, so a run is the same on any machine.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/AppConfig.h"
#include "fixtures/ShellTestRoot.h"
#include "gui/TexManagerGL.h"
#include "radio/PanelRadioList.h"
#include "radio/PanelRadioMain.h"
#include "radio/PanelRadioWrapper.h"
#include "radio/RdsTask.h"
#include "shell/ShellCommands.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "sim/mcu/McuProtocol.h"
#include "sim/mcu/McuShellDecoder.h"
#include "sim/mcu/PtyPeer.h"
#include "sim/mcu/TunerRdsCommands.h"
#include "vehicle/CommanderEx.h"
#include "velmora/Clock.h"

// The real link; counts what it has handed on, each burst once the UI window has handled it.
class CountingLink : public CCommanderEx {
public:
    void OnReceive(const BYTE* pData, int nLen) override {
        CCommanderEx::OnReceive(pData, nLen);
        delivered += nLen;
    }
    std::atomic<size_t> delivered{0};
};

struct RdsUIMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::optional<SwitchPageRequest> page;
};

class RdsTest : public ShellTestRoot {
protected:
    static constexpr DWORD kRadioSource = 0x30000, kMediaSource = 0x10000;

    void SetUp() override {
        ShellTestRoot::SetUp();
        velmora::Clock::UseManual(50000);
        s_self = this;
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = u"RDS_TEST_UI";
        RegisterClass(&wc);
        m_hWnd = CreateWindow(u"RDS_TEST_UI", u"Main UI Window", 0, 0, 0, 800, 480, nullptr, nullptr, nullptr,
                              nullptr);
        g_hUIWnd = m_hWnd;
        std::string error;
        ASSERT_TRUE(m_peer.Open(m_root.string(), "COM3", &error)) << error;
        ASSERT_TRUE(link.Open(nullptr, nullptr, u"COM3:", CBR_115200, m_hWnd, 248));
        SyncLine();
        std::string airError;
        ASSERT_TRUE(mcu.Tuner().LoadAir(Air(), &airError)) << airError;
    }
    void TearDown() override {
        Settle();
        s_self = nullptr;
        DestroyWindow(m_hWnd);
        g_hUIWnd = nullptr;
        velmora::Clock::UseReal();
        ShellTestRoot::TearDown();
    }

    // Two transmitters of one network, a station of another PI beside them, one without RDS.
    virtual std::string Air() {
        return "fm 95300 70 pi=0xD3C1 \"ps=COAST FM\" pty=10 \"rt=Hits of the coast\" af=95300,98600,99000 "
               "tp=1\n"
               "fm 98600 50 pi=0xD3C1 \"ps=COAST FM\" pty=10 af=95300,98600,99000 tp=1\n"
               "fm 99000 90 pi=0xBEEF \"ps=OTHER\" pty=3\n"
               "fm 101700 60 pi=0xC0DE ps=CITY pty=7 \"rt=City talk\" tp=1\n"
               "fm 104000 64\n";
    }

    // The radio as the shell builds it, the MCU's state package handed over, tuned to khz.
    void Start(DWORD khz = 95300, DWORD source = kRadioSource, BOOL rds = TRUE) {
        config.GetData().bRadioRDS = rds;
        config.GetData().idCurSRC = source;
        main.Initialize(0x30000, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        list.Initialize(0x30001, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        wrapper.SetPanels(&main, &list);
        wrapper.Initialize(0x3ffff, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        wrapper.SetCommander(&link);
        wrapper.OnSRCChanged(static_cast<int>(source));
        mcu.Tuner().Knob(khz, velmora::Clock::NowMs(), &m_ignored, &m_airError);
        Feed(mcu.StatePackage());
        Settle();
    }
    // Bytes written before the port has settled may be flushed by its set-up: a stray byte (which the
    // link skips) goes until one arrives, and the counts start from there.
    void SyncLine() {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (link.delivered == 0 && std::chrono::steady_clock::now() < giveUp) {
            m_peer.Write({0x00});
            for (int i = 0; i < 100 && link.delivered == 0; ++i) {
                Pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        ASSERT_GT(link.delivered.load(), 0u);
        for (int i = 0; i < 50; ++i) { // any stray bytes still on the way
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        m_written = link.delivered;
    }
    void Feed(const std::vector<uint8_t>& bytes) {
        if (bytes.empty())
            return;
        m_written += bytes.size();
        m_peer.Write(bytes);
    }
    // Hands on everything under way until the task is parked; false when it did not within bound.
    // While the GUI thread is busy its window takes nothing.
    bool Settle(std::chrono::seconds bound = std::chrono::seconds(60)) {
        const auto giveUp = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < giveUp) {
            if (!m_guiBusy)
                Pump();
            const auto in = m_peer.Read(SIZE_MAX, 0);
            if (!in.empty()) {
                for (const auto& f : m_decoder.Feed(in.data(), in.size()))
                    if (f.kind == velmora::sim::McuShellFrame::Kind::Command)
                        commands.push_back({f.id, f.value});
                Feed(mcu.OnBytes(in.data(), in.size()));
            }
            Feed(mcu.TakeDueAnswers(velmora::Clock::NowMs()));
            // A call the task posted before it parked is handled before the clock moves.
            if (in.empty() && link.delivered >= m_written && Parked() && (m_guiBusy || !Pump()))
                return true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const CRdsTask::WaitState w = wrapper.GetRdsTask()->GetWaitState();
        ADD_FAILURE() << "the radio did not settle: wait " << w.kind << " until " << w.deadlineMs << " at "
                      << velmora::Clock::NowMs() << ", " << link.delivered << " of " << m_written
                      << " delivered" << (m_guiBusy ? " while the GUI thread was busy" : "");
        return false;
    }
    // The GUI thread draws for ms: the clock moves on while its window takes nothing. The task's answers
    // must not wait for it, so each step settles without it (a shorter bound than a minute).
    void RunWhileGuiBusy(uint64_t ms) {
        m_guiBusy = true;
        for (uint64_t gone = 0; gone < ms; gone += 10) {
            velmora::Clock::Advance(10);
            if (!Settle(std::chrono::seconds(20)))
                break;
        }
        m_guiBusy = false;
    }
    bool Parked() {
        CRdsTask* task = wrapper.GetRdsTask();
        const CRdsTask::WaitState w = task->GetWaitState();
        if (w.kind == CRdsTask::kStopped)
            return true;
        const bool waitsForTheClock =
            w.kind == CRdsTask::kSleeping ||
            (w.kind == CRdsTask::kAwaitingAnswer && (mcu.HoldsAnswers() || !mcu.Answering()));
        if (!waitsForTheClock)
            return false;
        // A wait at its deadline is about to end: the task runs on before the clock may move.
        return w.deadlineMs > velmora::Clock::NowMs();
    }
    // Moves the clock on in steps, settling after each.
    void Run(uint64_t ms, uint64_t step = 10) {
        for (uint64_t gone = 0; gone < ms; gone += step) {
            velmora::Clock::Advance(std::min(step, ms - gone));
            Settle();
        }
    }
    // Runs until done() holds, at most ms.
    bool RunUntil(const std::function<bool()>& done, uint64_t ms) {
        for (uint64_t gone = 0; gone < ms && !done(); gone += 10)
            Run(10);
        return done();
    }
    void Sim(const std::vector<std::string>& words) {
        using C = velmora::sim::TunerRdsCommands;
        const std::string verb = words[0];
        const std::vector<std::string> args(words.begin() + 1, words.end());
        velmora::sim::CommandReply r = verb == "ta"      ? C::Ta(mcu, args)
                                       : verb == "fade"  ? C::Fade(mcu, args)
                                       : verb == "set"   ? C::Set(mcu, args)
                                       : verb == "delay" ? C::Delay(mcu, args)
                                                         : C::Groups(mcu, args);
        EXPECT_TRUE(r.error.empty()) << r.error;
    }

    // True when it handed on anything.
    static bool Pump() {
        MSG msg;
        bool any = false;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
            any = true;
        }
        return any;
    }
    std::vector<RdsUIMessage> Messages(UINT message) const {
        std::vector<RdsUIMessage> out;
        for (const RdsUIMessage& m : m_messages)
            if (m.message == message)
                out.push_back(m);
        return out;
    }
    // The frequencies the tuner was told to tune (mode 1), in order.
    std::vector<DWORD> Tuned() const {
        std::vector<DWORD> out;
        int mode = 0, high = 0;
        for (const auto& [id, value] : commands) {
            if (id == 65)
                mode = value;
            else if (id == 62)
                high = value;
            else if (id == 63 && mode == 1)
                out.push_back(static_cast<DWORD>(high) * 1000000 + static_cast<DWORD>(value) * 10000);
        }
        return out;
    }
    int Count(int id, int value) const {
        int n = 0;
        for (const auto& c : commands)
            n += c.first == id && c.second == value;
        return n;
    }

    // Plays the GUI controller: MCU items to every radio panel, sources as the switches set them.
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        RdsTest* t = s_self;
        if (message < 0x8900 || !t)
            return DefWindowProc(hWnd, message, wParam, lParam);
        RdsUIMessage m{message, wParam, lParam, std::nullopt};
        if (message == WM_MSG_SWITCH_PAGE) {
            auto* request = reinterpret_cast<SwitchPageRequest*>(lParam);
            m.page = *request;
            delete request;
            t->config.GetData().idCurPanel = MAKE_PANEL_ID(m.page->idClass, m.page->idPanel);
            t->m_messages.push_back(m);
            if (m.page->idClass == 3 && m.page->idPanel == 0)
                t->main.OnEnterPanel(m.page->para, static_cast<AnimationId>(0), nullptr);
            return 0;
        }
        if (message != WM_MSG_MCU_CMD)
            t->m_messages.push_back(m);
        switch (message) {
        case WM_MSG_MCU_CMD:
            t->wrapper.OnMCUCmd(wParam, lParam);
            t->main.OnMCUCmd(wParam, lParam);
            return 0;
        case WM_MSG_RADIO_COMMAND:
            return t->wrapper.OnRadioCommand(wParam, lParam);
        case WM_MSG_GET_AUDIO_SRC:
            return t->audioSrc;
        case WM_MSG_SWITCH_AUDIO_SRC:
            t->audioSrc = static_cast<LRESULT>(wParam);
            if (wParam == 0)
                t->config.GetData().idCurSRC = kRadioSource;
            return 1;
        case WM_MSG_SWITCH_MEDIA_CLASS_SRC:
            t->config.GetData().idCurSRC = static_cast<DWORD>(wParam);
            return 1;
        case WM_MSG_GET_SRC_PLAYING_STATUS:
            return t->sourcePlaying;
        default:
            return 0;
        }
    }

    CAppConfig config;
    CTexManagerGL tex{nullptr, &config};
    velmora::sim::PtyPeer m_peer;
    velmora::sim::McuProtocol mcu;
    velmora::sim::McuShellDecoder m_decoder;
    CountingLink link;
    CPanelRadioMain main;
    CPanelRadioList list;
    CPanelRadioWrapper wrapper;
    std::vector<std::pair<int, int>> commands;
    LRESULT audioSrc = 1, sourcePlaying = 1;
    HWND m_hWnd = nullptr;
    size_t m_written = 0;
    bool m_guiBusy = false;
    std::vector<RdsUIMessage> m_messages;
    std::vector<velmora::sim::McuTuner::Report> m_ignored;
    std::string m_airError;
    static inline RdsTest* s_self = nullptr;
};
