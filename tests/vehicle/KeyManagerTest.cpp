#include <gtest/gtest.h>

#include "vehicle/KeyManager.h"
#include "vehicle/PostTarget.h"

namespace {

constexpr UINT kKeyMessage = 0x8973;

// The key events posted to a window of our own, as (idKey, event) pairs.
class KeyManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        keys->SetNotifyWindow(m_window.Hwnd(), kKeyMessage);
        const KeyDef table[] = {{0x20, 114, 0, 0x07, 150, 600, 0, nullptr, nullptr},
                                {0x51, 119, 0, 0x03, 0, 0, 0, nullptr, nullptr},
                                {0x3D, 114, 0, 0x02, 150, 600, 0, nullptr, nullptr}};
        keys->RegisterKeys(table, 3);
    }
    void TearDown() override {
        keys->SetNotifyWindow(nullptr, 0);
        keys->RegisterKeys(nullptr, 0);
    }
    PostedPairs TakePosted() { return m_window.Take(kKeyMessage); }

    CKeyManager* keys = CKeyManager::GetInstance();
    PostTarget m_window;
};

using Posted = PostedPairs;

} // namespace

TEST_F(KeyManagerTest, KeepsTheNotifyWindowAndTheTable) {
    EXPECT_EQ(keys, CKeyManager::GetInstance());
    EXPECT_EQ(keys->GetNotifyWindow(), m_window.Hwnd());
    EXPECT_EQ(keys->GetNotifyMessage(), kKeyMessage);
    EXPECT_EQ(keys->GetKeyCount(), 3);
    keys->RegisterKeys(nullptr, 5);
    EXPECT_EQ(keys->GetKeyCount(), 0) << "a null table leaves none";
}

TEST_F(KeyManagerTest, PostsTheEventsTheEntryAsksFor) {
    keys->OnKeyDown(0x51);
    keys->OnKeyUp(0x51, FALSE);
    EXPECT_EQ(TakePosted(), (Posted{{119, 2}, {119, 1}}));
    keys->OnKeyDown(0x3D);
    keys->OnKeyUp(0x3D, FALSE);
    EXPECT_EQ(TakePosted(), (Posted{{114, 2}})) << "an entry without the up event gets no up";
    keys->OnKeyDown(0x99);
    keys->OnKeyUp(0x99, FALSE);
    EXPECT_TRUE(TakePosted().empty()) << "a raw code without an entry";
}

TEST_F(KeyManagerTest, ASecondDownWithoutAnUpIsNoNewPress) {
    keys->OnKeyDown(0x20);
    keys->OnKeyDown(0x20);
    keys->OnKeyUp(0x20, FALSE);
    keys->OnKeyDown(0x20);
    EXPECT_EQ(TakePosted(), (Posted{{114, 2}, {114, 1}, {114, 2}}));
}

TEST_F(KeyManagerTest, ACancelledReleasePostsNoUp) {
    keys->OnKeyDown(0x51);
    keys->OnKeyUp(0x51, TRUE);
    keys->OnKeyDown(0x51);
    EXPECT_EQ(TakePosted(), (Posted{{119, 2}, {119, 2}})) << "the cancel still ends the press";
}

TEST_F(KeyManagerTest, AnUpWithoutADownIsStillPosted) {
    keys->OnKeyUp(0x51, FALSE);
    EXPECT_EQ(TakePosted(), (Posted{{119, 1}}));
}
