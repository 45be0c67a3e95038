// The touch keys: the manager's passes, the slider, the swipe and the ten model layouts, with the
// key manager posting each raw code as its own key id (down 2, up 1) to a window of the test's.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "fixtures/KeyClock.h"
#include "fixtures/TouchRecord.h"
#include "vehicle/KeyManager.h"
#include "vehicle/PostTarget.h"
#include "vehicle/TouchLayouts.h"
#include "vehicle/TouchManager.h"
#include "vehicle/TouchObjectSlider.h"

namespace {

// Separate messages let Keys() and Sliders() drain the one window without taking each other's
// posts.
constexpr UINT kKeyMessage = 0x8973;
constexpr UINT kTouchKeyMessage = 0x8981;

class TouchKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        keys->SetNotifyWindow(m_window.Hwnd(), kKeyMessage);
        for (DWORD code : {0x20, 0x21, 0x22, 0x23, 0x24, 0x28, 0x2C, 0x34, 0x71, 0x72, 0x73, 0x74, 0x77})
            keys->RegisterKey({code, code, 0, 0x03, 0, 0, 0, nullptr, nullptr});
    }
    // Both managers are process-wide singletons that outlive the fixture. They must let go of the
    // layout, the keys and the window here, because m_window destroys its window right after this.
    void TearDown() override {
        manager->Initialize(nullptr, 0, 0);
        keys->UnregisterAll();
        keys->SetNotifyWindow(nullptr, 0);
    }
    void Send(BYTE status, LONG x, LONG y, BYTE channel) {
        TouchMsg msg = TouchRecord(status, x, y, channel);
        manager->OnTouchMsg(&msg);
    }
    void Tap(LONG x, LONG y, BYTE channel) {
        Send('/', x, y, channel);
        Send('O', x, y, channel);
    }
    // Taking the messages also removes them, so each call returns just what was posted since the
    // call before. The tests rely on this to check one gesture at a time.
    PostedPairs Keys() { return m_window.Take(kKeyMessage); }
    PostedPairs Sliders() { return m_window.Take(kTouchKeyMessage); }

    KeyClock clock;
    CKeyManager* keys = CKeyManager::GetInstance();
    CTouchManager* manager = CTouchManager::GetInstance();
    PostTarget m_window;
};

using Posted = PostedPairs;

// The division rounds towards zero, which for screen coordinates still gives a point inside any
// rectangle that isn't empty.
POINT Centre(const RECT& rc) {
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

} // namespace

TEST_F(TouchKeysTest, EveryLayoutButtonPressesItsCodeOnItsChannelOnly) {
    ASSERT_EQ(AllTouchLayouts().size(), 10u);
    for (const TouchLayout& layout : AllTouchLayouts()) {
        manager->Initialize(m_window.Hwnd(), kTouchKeyMessage, layout.touchType);
        // The manager keeps one sink for an id, so rows sharing an id count once. That is why the
        // sink count is compared with the set and not with the number of rows.
        std::set<DWORD> ids;
        for (const TouchLayoutRow& row : layout.rows)
            ids.insert(row.id);
        EXPECT_EQ(manager->GetSinkCount(), static_cast<int>(ids.size())) << layout.touchType;
        for (const TouchLayoutRow& row : layout.rows) {
            if (row.kind != kTouchKindButton)
                continue;
            POINT c = Centre(row.rc);
            Tap(c.x, c.y, row.channel);
            EXPECT_EQ(Keys(), (Posted{{row.code, 2}, {row.code, 1}})) << layout.touchType << " id " << row.id;
            // Any channel but the row's own will do: 4 for a row on channel 2, otherwise 2. The
            // next two taps sit exactly on the right and bottom edges, which are outside the key.
            Tap(c.x, c.y, row.channel == 2 ? 4 : 2);
            Tap(row.rc.right, c.y, row.channel);
            Tap(c.x, row.rc.bottom, row.channel);
            // A neighbouring key or one on the other channel may well answer these taps, so the
            // check is only that this row's code is absent, not that nothing was posted.
            for (const auto& [code, event] : Keys())
                EXPECT_NE(code, row.code)
                    << "another channel or the right or bottom edge: " << layout.touchType << " id "
                    << row.id;
        }
    }
}

TEST_F(TouchKeysTest, TouchTypesWithoutALayoutBuildNothing) {
    for (int type : {0, 2, 3, 6, 7, 15})
        EXPECT_EQ(FindTouchLayout(type), nullptr) << type;
    // Type 5 is built first, giving seven objects, so that the zero after type 2 proves that
    // Initialize clears the old layout even when it has no new one to build.
    manager->Initialize(m_window.Hwnd(), kTouchKeyMessage, 5);
    EXPECT_EQ(manager->GetSinkCount(), 7);
    manager->Initialize(m_window.Hwnd(), kTouchKeyMessage, 2);
    EXPECT_EQ(manager->GetSinkCount(), 0) << "the earlier layout's objects are gone";
}

TEST_F(TouchKeysTest, SwipesFireOnceWithinTheirLimit) {
    for (const TouchLayout& layout : AllTouchLayouts()) {
        auto swipe = std::find_if(layout.rows.begin(), layout.rows.end(),
                                  [](const TouchLayoutRow& r) { return r.kind == kTouchKindSwipe; });
        if (swipe == layout.rows.end())
            continue;
        manager->Initialize(m_window.Hwnd(), kTouchKeyMessage, layout.touchType);
        // The id may be held by a button of the same id, so finding it isn't enough: the flags of
        // the record found tell whether the swipe itself got in.
        bool registered =
            manager->Find(swipe->id) && manager->Find(swipe->id)->GetTouchRecord()->flags == kTouchKindSwipe;
        // Inside the swipe's own rectangle as well as its zones.
        auto inside = [&](const RECT& zone) {
            // The overlap of the zone and the swipe's rectangle: the larger left and top with the
            // smaller right and bottom. Its centre lies in both.
            RECT r = {std::max(zone.left, swipe->rc.left), std::max(zone.top, swipe->rc.top),
                      std::min(zone.right, swipe->rc.right), std::min(zone.bottom, swipe->rc.bottom)};
            return Centre(r);
        };
        POINT a = inside(swipe->zoneA), b = inside(swipe->zoneB);
        // 500 ms is within the swipe's time limit and 900 ms is beyond it.
        for (uint64_t ms : {500, 900}) {
            Send('/', a.x, a.y, swipe->channel);
            clock.Advance(ms);
            Send('.', b.x, b.y, swipe->channel);
            // A second move inside the end zone, which must not fire the swipe again.
            Send('.', b.x, b.y + 1, swipe->channel);
            Send('O', b.x, b.y + 1, swipe->channel);
            int mutes = 0;
            // The finger may also cross ordinary keys on its way, so other codes are ignored and
            // only presses of 0x22 are counted.
            for (const auto& [code, event] : Keys())
                mutes += code == 0x22 && event == 2;
            // The layout with a button of the swipe's id keeps the button, which the swipe never reaches.
            EXPECT_EQ(mutes, registered && ms == 500 ? 1 : 0) << layout.touchType << " after " << ms;
        }
        EXPECT_EQ(registered, layout.touchType != 13) << layout.touchType;
    }
}

TEST_F(TouchKeysTest, ADownwardSwipeOnTheDefaultLayoutMutesAndCancelsVolumeUp) {
    manager->Initialize(m_window.Hwnd(), kTouchKeyMessage, 5);
    // The finger lands on volume up, which posts 0x21 down. After 300 ms it is at y 400: the key
    // is cancelled without an up, and the swipe posts 0x22 down and up.
    Send('/', 40, 250, 2);
    clock.Advance(300);
    Send('.', 40, 400, 2);
    Send('O', 40, 400, 2);
    EXPECT_EQ(Keys(), (Posted{{0x21, 2}, {0x22, 2}, {0x22, 1}}))
        << "volume up pressed, released with cancel (no up) as the finger leaves; volume down untouched";
    // The same point carries a different key on each channel: 0x71 on channel 2 and 0x28 on
    // channel 3.
    Tap(40, 100, 2);
    Tap(40, 100, 3);
    EXPECT_EQ(Keys(), (Posted{{0x71, 2}, {0x71, 1}, {0x28, 2}, {0x28, 1}}));
}

TEST_F(TouchKeysTest, SlidingOffAKeyCancelsIt) {
    manager->Initialize(m_window.Hwnd(), kTouchKeyMessage, 5);
    Send('/', 40, 100, 2);
    // The state of object 9 goes from 1 when pressed to 2 when the finger moves within it, and
    // back to 0 once the touch is off it.
    EXPECT_EQ(manager->GetState(9), 1);
    Send('.', 41, 101, 2);
    EXPECT_EQ(manager->GetState(9), 2);
    Send('.', 41, 101, 3); // the same point on another channel is off the key
    EXPECT_EQ(manager->GetState(9), 0);
    Send('O', 41, 101, 3);
    EXPECT_EQ(Keys(), (Posted{{0x71, 2}}));
    Send('/', 40, 100, 2);
    Send('O', 95, 100, 2); // lifted outside: a cancelled release
    EXPECT_EQ(Keys(), (Posted{{0x71, 2}}));
}

TEST_F(TouchKeysTest, TheSliderPostsItsSteps) {
    manager->Initialize(m_window.Hwnd(), kTouchKeyMessage, 1);
    Send('/', 340, 10, 4);
    // The steps agree with 1 + (x - 340) * 32 / 460, rounded down: 340 and 341 both give 1, 569
    // gives 1 + 15 = 16 and 799 gives 1 + 31 = 32. A step equal to the last one isn't posted
    // again.
    for (LONG x : {340, 341, 569, 799, 800, 799})
        Send('.', x, 10, 4);
    Send('O', 799, 10, 4);
    Send('/', 799, 10, 4);
    Send('.', 799, 10, 4);
    Send('O', 799, 10, 4);
    EXPECT_EQ(Sliders(), (Posted{{636, 1}, {636, 16}, {636, 32}}))
        << "800 is off the slider; the same position again, after lifting too, posts nothing";
}

TEST_F(TouchKeysTest, EachSliderMeasuresItself) {
    // Type 0 has no layout, so this sets only the window and message to post to. The sliders below
    // are driven directly, without the manager.
    manager->Initialize(m_window.Hwnd(), kTouchKeyMessage, 0);
    TouchSinkRecord wide = {}, narrow = {}, empty = {};
    wide.code = narrow.code = empty.code = 636;
    wide.rc = {340, 0, 800, 50};
    narrow.rc = {340, 25, 700, 70};
    empty.rc = {340, 0, 340, 50};
    CTouchObjectSlider first(wide, 32), second(narrow, 32), none(empty, 32);
    // On the wide slider 569 is step 16. On the narrow one, 360 wide, 699 is 1 + 359 * 32 / 360 =
    // 32 and 519 is 1 + 179 * 32 / 360 = 16. That last 16 is still posted, although the first
    // slider has just sent the same step.
    first.OnTouchMove({569, 10});
    second.OnTouchMove({699, 30});
    second.OnTouchMove({519, 30});
    none.OnTouchMove({340, 10});
    EXPECT_EQ(Sliders(), (Posted{{636, 16}, {636, 32}, {636, 16}}))
        << "the second slider's own width, its own last position, and a zero width posts nothing";
}

TEST_F(TouchKeysTest, TheRawDataObjectHearsEveryRecord) {
    class Raw : public CTouchDataSink {
    public:
        void SetTouchRecord(const TouchSinkRecord*) override {}
        const TouchSinkRecord* GetTouchRecord() const override { return &record; }
        void doTouchData(const TouchMsg*) override { ++heard; }
        TouchSinkRecord record = {0, 1, kTouchSinkAllRecords, {}, {0, 0, 800, 480}, 0, {}, 0};
        int heard = 0;
    } raw;
    manager->Initialize(m_window.Hwnd(), kTouchKeyMessage, 5);
    manager->Register(&raw);
    Tap(40, 100, 2);
    // This point is far outside the record's 800 by 480 rectangle, yet both records must arrive:
    // two taps of two records each make four.
    Tap(5000, 5000, 1);
    EXPECT_EQ(raw.heard, 4);
    // The sink lives on this test's stack while the manager lives on, so it has to be taken out
    // before the test returns.
    manager->Unregister(&raw);
}
