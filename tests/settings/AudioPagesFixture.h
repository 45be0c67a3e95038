// The audio, equaliser and advanced pages on the test thread's own UI window and the manual clock: the
// window records what the pages post or send (and answers volume requests as the test says), the codec
// records what it is asked, the MCU link writes to a pty whose far end the test reads and its items are
// the test's table, and the skin holds small pictures (in a real GL context) so that thumbs and buttons take
// touches.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/AppConfig.h"
#include "fixtures/McuCommandLog.h"
#include "fixtures/ShellTestRoot.h"
#include "gui/GlScreen.h"
#include "gui/TexManagerGL.h"
#include "settings/EqPresetTables.h"
#include "shell/GUI_Quillon.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "sim/mcu/PtyPeer.h"
#include "vehicle/AudioCodecAK7738.h"
#include "vehicle/CommanderEx.h"
#include "velmora/Clock.h"

// What the pages ask of the codec, in order.
struct CodecCall {
    std::string op;
    int a = 0, b = 0;
    float gain = 0, q = 0;
    bool operator==(const CodecCall&) const = default;
};

class RecordingCodec : public CAudioCodecAK7738 {
public:
    RecordingCodec() : CAudioCodecAK7738(nullptr, nullptr, 2) {}
    int codec_Ini() override { return ready; }
    int codec_SetLoudness(BOOL bOn) override { return Add({"loudness", bOn}); }
    int codec_SetSubwoofer(int level, int) override { return Add({"subwoofer", level}); }
    int codec_SetBalFad(int balance, int fade) override { return Add({"balfad", balance, fade}); }
    int codec_SetEQPreset(int preset) override { return Add({"preset", preset}); }
    int codec_SetEQActual(int band, float gain, float q) override { return Add({"band", band, 0, gain, q}); }
    int Add(CodecCall c) {
        calls.push_back(c);
        return answer;
    }
    std::vector<CodecCall> Take(const std::string& op = "") {
        std::vector<CodecCall> out, rest;
        for (const CodecCall& c : calls)
            (op.empty() || c.op == op ? out : rest).push_back(c);
        calls = rest;
        return out;
    }
    BOOL ready = TRUE;
    int answer = TRUE;
    std::vector<CodecCall> calls;
};

// The link's writes are real; what it read from the MCU is the test's table.
class PageItemLink : public CCommanderEx {
public:
    BYTE GetItem(int id) override { return id >= 0 && id < 256 ? items[id] : 0; }
    std::array<BYTE, 256> items{};
};

struct PageMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::optional<SwitchPageRequest> page;
};

class AudioPagesTest : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        // The key click's 100 ms gap is kept across tests: each test's clock starts an hour later.
        static uint64_t s_start = 50000;
        s_start += 3600000;
        velmora::Clock::UseManual(s_start);
        eq::ResetUserRow();
        s_messages.clear();
        s_acceptVolume = 1;
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = u"AUDIO_PAGES_TEST_UI";
        RegisterClass(&wc);
        m_hWnd = CreateWindow(u"AUDIO_PAGES_TEST_UI", u"Main UI Window", 0, 0, 0, 800, 480, nullptr, nullptr,
                              nullptr, nullptr);
        g_hUIWnd = m_hWnd;
        g_bKeyBeep = TRUE;
        for (int id : {12,  65,  80,  81,  82,  83,  85,  86,  95,  98,  99,  241, 289,
                       612, 613, 640, 641, 642, 661, 662, 667, 668, 670, 671, 672, 673,
                       674, 675, 676, 677, 678, 679, 680, 681, 683, 698, 699, 829, 830})
            AddPicture(id);
    }
    void TearDown() override {
        Pump();
        DestroyWindow(m_hWnd);
        g_hUIWnd = nullptr;
        g_bKeyBeep = FALSE;
        m_link.reset();
        m_peer.Close();
        velmora::Clock::UseReal();
        ShellTestRoot::TearDown();
    }
    // A plain square picture: switches are 116 x 64 whatever the picture, thumbs take its size.
    void AddPicture(int id) {
        std::vector<BYTE> pixels(32 * 32 * 4, 0xFF);
        tex.AddTextureFromRaw(id, pixels.data(), 32, 32, 4, FALSE, 0x2600, 4);
    }
    void OpenLink() {
        std::string error;
        ASSERT_TRUE(m_peer.Open(m_root.string(), "COM5", &error)) << error;
        m_link = std::make_unique<PageItemLink>();
        ASSERT_TRUE(m_link->Open(nullptr, nullptr, u"COM5:", CBR_115200, nullptr, 248));
    }
    McuCommandList McuCommands() { return ReadMcuCommands(m_peer); }

    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    // Moves the manual clock on in steps, running the window's timers as it goes.
    static void Advance(DWORD ms, DWORD step = 10) {
        for (DWORD t = 0; t < ms; t += step) {
            velmora::Clock::Advance(step);
            Pump();
        }
    }
    static std::vector<PageMessage> Take(UINT message) {
        Pump();
        std::vector<PageMessage> out;
        for (const PageMessage& m : s_messages)
            if (m.message == message)
                out.push_back(m);
        std::erase_if(s_messages, [message](const PageMessage& m) { return m.message == message; });
        return out;
    }
    // Key clicks since the last call; the clock moves past the click's 100 ms gap first.
    static int Clicks() {
        int n = static_cast<int>(Take(WM_MSG_PLAY_SOUND_EFFECT).size());
        velmora::Clock::Advance(150);
        return n;
    }
    static TouchPoint Centre(const CObjectGL& o) {
        RECT rc;
        o.GetScreenRect(rc);
        return {static_cast<int>((rc.left + rc.right) / 2), static_cast<int>((rc.top + rc.bottom) / 2)};
    }
    static void Tap(CControlGL& page, TouchPoint pt) {
        page.OnTouchDown(&pt);
        page.OnTouchUp(&pt);
    }
    // A switch takes the side of its track that is tapped.
    static void TapSwitch(CControlGL& page, const CObjectGL& sw, BOOL bOn) {
        RECT rc;
        sw.GetScreenRect(rc);
        const int quarter = static_cast<int>(rc.right - rc.left) / 4;
        Tap(page, {static_cast<int>(bOn ? rc.right - quarter : rc.left + quarter),
                   static_cast<int>(rc.top + rc.bottom) / 2});
    }
    AppConfigData& Data() { return config.GetData(); }

    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message < 0x8900)
            return DefWindowProc(hWnd, message, wParam, lParam);
        PageMessage m{message, wParam, lParam, std::nullopt};
        if (message == WM_MSG_SWITCH_PAGE) {
            auto* request = reinterpret_cast<SwitchPageRequest*>(lParam);
            m.page = *request;
            delete request;
        }
        s_messages.push_back(m);
        return message == WM_MSG_VOLUME_CONTROL ? s_acceptVolume : 0;
    }

    // A GL context first: pictures get texture names, so thumbs and buttons take touches.
    GlScreen screen{800, 480};
    static inline std::vector<PageMessage> s_messages;
    static inline LRESULT s_acceptVolume = 1;
    CAppConfig config;
    CTexManagerGL tex{nullptr, &config};
    RecordingCodec codec;
    HWND m_hWnd = nullptr;
    velmora::sim::PtyPeer m_peer;
    std::unique_ptr<PageItemLink> m_link;
};
