// Who holds the audio bus: priorities, the pending source, the stack of interrupted sources.
#include <gtest/gtest.h>

#include "vehicle/AudioBus.h"

namespace {

int Request(CAudioBus& bus, DWORD src) {
    BOOL select = FALSE;
    return bus.Request(src, 0, &select);
}

DWORD Release(CAudioBus& bus, DWORD src) {
    BOOL select = FALSE, held = FALSE;
    return bus.Release(src, &select, &held);
}

} // namespace

TEST(AudioBusTest, PhoneInterruptsMediaAndGivesItBack) {
    CAudioBus bus;
    EXPECT_EQ(Request(bus, 1), CAudioBus::kTaken);
    EXPECT_EQ(Request(bus, 11), CAudioBus::kTaken);
    EXPECT_EQ(Release(bus, 11), 1u);
    EXPECT_EQ(bus.Priority(), 249);
}

TEST(AudioBusTest, SpeechDuringACallWaitsThenReturnsToTheMainSource) {
    CAudioBus bus;
    Request(bus, 1);
    Request(bus, 11);
    EXPECT_EQ(Request(bus, 3), CAudioBus::kPending);
    EXPECT_EQ(Release(bus, 11), 3u);
    EXPECT_EQ(bus.Pending(), CAudioBus::kNone);
    EXPECT_EQ(Release(bus, 3), 1u);
}

TEST(AudioBusTest, MainSourceForgetsWhatWasInterruptedBefore) {
    CAudioBus bus;
    Request(bus, 7);
    Request(bus, 11);
    EXPECT_EQ(Release(bus, 11), 7u);
    Request(bus, 0);
    Request(bus, 1);
    EXPECT_EQ(bus.Depth(), 1);
    EXPECT_EQ(Release(bus, 1), 0u);
    EXPECT_EQ(Release(bus, 0), 0u); // nothing left: it stays
    EXPECT_EQ(bus.Priority(), 0);
    EXPECT_EQ(Request(bus, 255), CAudioBus::kRefused);
}

TEST(AudioBusTest, ReleaseOfASourceNotHoldingTheBusOnlyPurgesIt) {
    CAudioBus bus;
    Request(bus, 1);
    Request(bus, 11);
    Request(bus, 10);
    BOOL select = TRUE, held = TRUE;
    EXPECT_EQ(bus.Release(11, &select, &held), 10u);
    EXPECT_FALSE(held);
    EXPECT_FALSE(select);
    EXPECT_EQ(Release(bus, 10), 1u); // the purged call is skipped
}

// Mended: the bus went to priority 0 on every release, so media could take it from a running call.
TEST(AudioBusTest, ReleaseHandsThePriorityToTheReturningSource) {
    CAudioBus bus;
    Request(bus, 1);
    Request(bus, 11);
    Request(bus, 10);
    EXPECT_EQ(Release(bus, 10), 11u);
    EXPECT_EQ(bus.Priority(), 254);
    EXPECT_EQ(Request(bus, 1), CAudioBus::kPending);
    EXPECT_EQ(bus.Current(), 11u);
    // After a release with nothing to return to, asking again claims the priority back.
    CAudioBus alone;
    Request(alone, 11);
    Release(alone, 11);
    EXPECT_EQ(Request(alone, 11), CAudioBus::kTaken);
    EXPECT_EQ(alone.Priority(), 254);
    EXPECT_EQ(Request(alone, 1), CAudioBus::kPending);
}

// Mended: a call that asked again while source 10 held the bus was stacked once more every round,
// past the 32 entries.
TEST(AudioBusTest, AFullStackDropsItsOldestEntry) {
    CAudioBus bus;
    Request(bus, 1);
    Request(bus, 11);
    for (int round = 0; round < 40; ++round) {
        Request(bus, 10);
        EXPECT_EQ(Request(bus, 11), CAudioBus::kPending);
        EXPECT_EQ(Release(bus, 10), 11u);
    }
    EXPECT_EQ(bus.Depth(), CAudioBus::kStackSize);
    for (int i = 0; i < CAudioBus::kStackSize; ++i)
        EXPECT_EQ(bus.StackAt(i), 11u) << i; // media, the oldest, went first
}
