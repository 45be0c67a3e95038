// The network-test pages alone on the settings pages' test screen with a fake adapter, on the manual
// clock (the test's 0 the moment before the first entry): time moves in steps after which every multimedia
// timer due has fired and the ticks it posted to the GUI thread have run.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "FakeIperfAdapter.h"
#include "gui/FlatPictures.h"
#include "settings/SettingsPageFixture.h"

// A caption as text, "" for none.
inline std::u16string Text(const WCHAR* caption) {
    return caption ? caption : u"";
}

class NetworkTestPagesTest : public settingstest::SettingsPageTest {
protected:
    void SetUp() override {
        SettingsPageTest::SetUp();
        for (int id : {12, 519, 520, 521, 522, 821})
            AddFlatPicture(tex, id, 64, 64);
        m_start = velmora::Clock::NowMs();
    }
    template <typename Page> void Make(Page& page, int id) {
        page.SetAdapter(&adapter);
        Build(page, id);
    }
    // Milliseconds since the test began.
    uint64_t Now() const { return velmora::Clock::NowMs() - m_start; }
    // In steps that end on each multiple of 10 ms, so that a tick due then is handled then.
    void AdvanceTo(uint64_t ms) {
        while (Now() < ms)
            Step(static_cast<UINT>(std::min<uint64_t>(ms - Now(), kStepMs - Now() % kStepMs)));
    }
    // The adapter's output grows and its event reaches the page.
    template <typename Page> void Output(Page& page, const std::u16string& text) {
        adapter.output += text;
        page.OnCarPlayMsg(12);
    }
    template <typename Page> void Result(Page& page, const std::u16string& text) {
        adapter.result = text;
        page.OnCarPlayMsg(13);
    }

    FakeIperfAdapter adapter;

private:
    static constexpr uint64_t kStepMs = 10;

    // The timer thread fires timers in the order they fall due: a marker due at the step's end fires
    // after every one due before it.
    static void Step(UINT ms) {
        static std::atomic<bool> fired;
        fired = false;
        UINT marker = timeSetEvent(
            ms, 1, [](UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) { fired = true; }, 0, TIME_ONESHOT);
        velmora::Clock::Advance(ms);
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (marker && !fired && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        Pump();
    }

    uint64_t m_start = 0;
};
