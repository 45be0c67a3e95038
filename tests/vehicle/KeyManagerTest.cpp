#include <gtest/gtest.h>

#include <thread>

#include "fixtures/KeyClock.h"
#include "vehicle/KeyManager.h"
#include "vehicle/PostTarget.h"

namespace {

constexpr UINT kKeyMessage = 0x8973;
using Events = std::vector<LPARAM>;

// The key events posted to a window of our own, as (idKey, event) pairs, on the manual clock.
class KeyManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        keys->SetNotifyWindow(m_window.Hwnd(), kKeyMessage);
        const KeyDef table[] = {{0x20, 114, 0, 0x07, 150, 600, 0, nullptr, nullptr},
                                {0x51, 119, 0, 0x03, 0, 0, 0, nullptr, nullptr},
                                {0x3D, 114, 0, 0x02, 150, 600, 0, nullptr, nullptr},
                                {0x23, 412, 0, 0x1F, 200, 800, 0, nullptr, nullptr},
                                {0x71, 629, 0, 0x3B, 0, 1000, 500, nullptr, nullptr}};
        keys->RegisterKeys(table, 5);
    }
    void TearDown() override {
        keys->UnregisterAll();
        keys->SetNotifyWindow(nullptr, 0);
    }
    PostedPairs TakePosted() { return m_window.Take(kKeyMessage); }
    // Press at the current time, release `heldMs` later.
    void Hold(DWORD code, uint64_t heldMs) {
        keys->OnKeyDown(code);
        clock.Advance(heldMs);
        keys->OnKeyUp(code, FALSE);
    }
    static Events EventsOf(const PostedPairs& posted) {
        std::vector<LPARAM> events;
        for (const auto& [id, event] : posted)
            events.push_back(event);
        return events;
    }

    KeyClock clock;
    CKeyManager* keys = CKeyManager::GetInstance();
    PostTarget m_window;
};

using Posted = PostedPairs;

} // namespace

TEST_F(KeyManagerTest, KeepsTheNotifyWindowAndTheEntries) {
    EXPECT_EQ(keys, CKeyManager::GetInstance());
    EXPECT_EQ(keys->GetNotifyWindow(), m_window.Hwnd());
    EXPECT_EQ(keys->GetNotifyMessage(), kKeyMessage);
    EXPECT_EQ(keys->GetKeyCount(), 5);
    keys->RegisterKeys(nullptr, 5);
    EXPECT_EQ(keys->GetKeyCount(), 5) << "a null table adds none";
    keys->RegisterKey({0x51, 207, 0, 0x03, 0, 0, 0, nullptr, nullptr});
    EXPECT_EQ(keys->GetKeyCount(), 5) << "the same raw code replaces its entry";
    Hold(0x51, 10);
    EXPECT_EQ(TakePosted(), (Posted{{207, 2}, {207, 1}}));
    keys->UnregisterKey(0x51);
    Hold(0x51, 10);
    EXPECT_TRUE(TakePosted().empty());
}

TEST_F(KeyManagerTest, AnEntryKeepsTheWindowItWasRegisteredWith) {
    PostTarget other;
    keys->SetNotifyWindow(other.Hwnd(), kKeyMessage);
    keys->RegisterKey({0x52, 128, 0, 0x03, 0, 0, 0, nullptr, nullptr});
    Hold(0x51, 10);
    Hold(0x52, 10);
    EXPECT_EQ(TakePosted(), (Posted{{119, 2}, {119, 1}}));
    EXPECT_EQ(other.Take(kKeyMessage), (Posted{{128, 2}, {128, 1}}));
}

TEST_F(KeyManagerTest, PressAndHoldSequences) {
    struct Case {
        DWORD code;
        uint64_t heldMs;
        Events events;
    } cases[] = {
        {0x51, 2000, {2, 1}},              // down and up only, however long
        {0x3D, 1000, {2}},                 // no up event wanted, no repeat either
        {0x20, 100, {2, 1}},               // released before the first repeat
        {0x20, 1000, {2, 4, 4, 4, 1}},     // repeats at 600, 750 and 900
        {0x23, 799, {2, 1, 8}},            // a short release just before the long press
        {0x23, 801, {2, 16, 4, 1}},        // the long press and the first repeat at 800
        {0x23, 1250, {2, 16, 4, 4, 4, 1}}, // then every 200 ms
        {0x71, 1200, {2, 16, 1}},          // a hold gives no short release
    };
    for (const Case& c : cases) {
        Hold(c.code, c.heldMs);
        clock.Advance(2000); // past every timer of the press
        EXPECT_EQ(EventsOf(TakePosted()), c.events)
            << "raw " << std::hex << c.code << std::dec << " held " << c.heldMs;
    }
    EXPECT_EQ(keys->GetRunningTimerCount(), 0);
}

TEST_F(KeyManagerTest, DoubleClickWithinItsTime) {
    Hold(0x71, 50);
    clock.Advance(350); // the second press 400 ms after the first
    Hold(0x71, 50);
    clock.Advance(2000);
    EXPECT_EQ(EventsOf(TakePosted()), (Events{2, 1, 8, 2, 32, 1})) << "no short release on the second press";
    Hold(0x71, 50);
    clock.Advance(550); // 600 ms after the first: a new single click
    Hold(0x71, 50);
    clock.Advance(2000);
    EXPECT_EQ(EventsOf(TakePosted()), (Events{2, 1, 8, 2, 1, 8}));
}

TEST_F(KeyManagerTest, ACancelledReleasePostsNothingAndStopsTheRepeat) {
    keys->OnKeyDown(0x20);
    clock.Advance(700);
    keys->OnKeyUp(0x20, TRUE);
    clock.Advance(1000);
    EXPECT_EQ(EventsOf(TakePosted()), (Events{2, 4})) << "the 600 ms repeat, then nothing";
    keys->OnKeyDown(0x23);
    clock.Advance(100);
    keys->OnKeyUp(0x23, TRUE);
    EXPECT_EQ(EventsOf(TakePosted()), (Events{2})) << "no up and no short release";
    EXPECT_EQ(keys->GetRunningTimerCount(), 0);
}

TEST_F(KeyManagerTest, ASecondDownIsNoNewPressAndAnUpWithoutADownIsPosted) {
    keys->OnKeyDown(0x51);
    keys->OnKeyDown(0x51);
    keys->OnKeyUp(0x51, FALSE);
    keys->OnKeyUp(0x51, FALSE);
    EXPECT_EQ(TakePosted(), (Posted{{119, 2}, {119, 1}, {119, 1}}));
}

TEST_F(KeyManagerTest, AReplacedOrRemovedEntryStopsItsTimers) {
    keys->OnKeyDown(0x20);
    clock.Advance(700);
    keys->RegisterKey({0x20, 114, 0, 0x07, 150, 600, 0, nullptr, nullptr});
    keys->OnKeyDown(0x23);
    keys->UnregisterKey(0x23);
    EXPECT_EQ(keys->GetRunningTimerCount(), 0);
    TakePosted();
    clock.Advance(2000);
    EXPECT_TRUE(TakePosted().empty()) << "no expiry of the old entries";
}

TEST_F(KeyManagerTest, CallbacksGetEachDeliveredEvent) {
    static std::vector<std::pair<DWORD, DWORD>> heard;
    heard.clear();
    int context = 0;
    keys->RegisterKey({0x60, 900, 0, 0x03, 0, 0, 0,
                       [](DWORD id, DWORD event, LPVOID ctx) {
                           heard.emplace_back(id, event);
                           // A callback may press keys itself.
                           CKeyManager::GetInstance()->OnKeyDown(0x51);
                           ++*static_cast<int*>(ctx);
                       },
                       &context});
    Hold(0x60, 10);
    EXPECT_EQ(heard, (std::vector<std::pair<DWORD, DWORD>>{{900, 2}, {900, 1}}));
    EXPECT_EQ(context, 2);
}

// The release races the long-press expiry: whichever takes the key first, nothing of the press
// comes after its up, and the key never keeps repeating.
TEST_F(KeyManagerTest, NoEventOfAPressAfterItsUp) {
    for (int round = 0; round < 200; ++round) {
        keys->OnKeyDown(0x20);
        clock.Advance(599);
        velmora::Clock::Advance(1); // the expiry falls due while the release runs
        keys->OnKeyUp(0x20, FALSE);
        clock.Advance(1000);
        Events events = EventsOf(TakePosted());
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), 1) << "round " << round;
        ASSERT_EQ(keys->GetRunningTimerCount(), 0) << "round " << round;
    }
}
