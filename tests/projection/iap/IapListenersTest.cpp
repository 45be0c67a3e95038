// The listeners' WM_MSG_IPOD_EVENT messages as a recording UI window sees them (values, texts and
// records read while each is handled), the browser's list counting, the shuffle and repeat
// translation, the log lines, and the client's forwarders once the session is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/ShellTestRoot.h"
#include "projection/iap/CIapClient.h"
#include "projection/iap/IapBrowserListener.h"
#include "projection/iap/IapPlayerListener.h"
#include "projection/iap/IapRemoteControlListener.h"
#include "shell/UIWndProcMessages.h"

namespace {

using Lines = std::vector<std::string>;

// Global because a window procedure is a plain function with no test object at hand. SetUp clears
// it and Events() empties it.
Lines g_events;

// Turns a message into a line such as "24 1:second". Codes 4, 5 and 7 carry a text, 22 and 23 two
// numbers, 24 a record, and the rest a plain value. Pointers are followed here, while the message
// is being handled, since the sender's memory need not last longer.
std::string Decode(WPARAM subCode, LPARAM value) {
    const std::string code = std::to_string(subCode) + " ";
    switch (subCode) {
    case 4:
    case 5:
    case 7:
        return code + reinterpret_cast<const char*>(value);
    case 22:
    case 23: {
        const auto* pair = reinterpret_cast<const uint32_t*>(value);
        return code + std::to_string(pair[0]) + "," + std::to_string(pair[1]);
    }
    case 24: {
        const auto* record = reinterpret_cast<const IapBrowserRecord*>(value);
        return code + std::to_string(record->index) + ":" + record->name;
    }
    default:
        // Artwork, code 6, also ends up here, so its line shows the record's address as a number.
        return code + std::to_string(value);
    }
}

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MSG_IPOD_EVENT) {
        g_events.push_back(Decode(wParam, lParam));
        return 0;
    }
    // Everything else needs the default handling, the messages of window creation included.
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class IapListenersTest : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        WNDCLASS wc = {};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = u"IAP_LISTENER_WINDOW";
        // The result isn't checked, because TearDown destroys only the window and the class may
        // still be registered from an earlier test. The assertion on the window covers both steps.
        RegisterClass(&wc);
        m_window = CreateWindowEx(0, u"IAP_LISTENER_WINDOW", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                  nullptr);
        ASSERT_NE(m_window, nullptr);
        g_events.clear();
    }
    void TearDown() override {
        DestroyWindow(m_window);
        ShellTestRoot::TearDown();
    }
    // What reached the window, posted messages handled in their place.
    Lines Events() {
        MSG msg;
        // Sent messages are in g_events already, while posted ones still wait in the queue and are
        // dispatched before the list is taken.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        // Leaves the list empty, so each comparison sees only what came since the one before.
        return std::exchange(g_events, {});
    }

    HWND m_window = nullptr;
};

TEST_F(IapListenersTest, TheBrowserListenerCountsItemsAndEndsTheListAtTheTotal) {
    IapBrowserListener browser(m_window);
    browser.onNotifyItemCount(3);
    EXPECT_EQ(Events(), (Lines{"21 3"}));
    std::string name = "Ünïcødé 音楽 🎵";
    browser.onNotifyRecord(0, name.c_str());
    // Overwrites the text behind the pointer given for record 0. Its line must still show the
    // first name, so the listener can't rely on the caller's buffer after it returns.
    name = "second";
    browser.onNotifyRecord(1, name.c_str());
    browser.onNotifyRecord(2, "");
    // The third record completes the count of 3 and brings "25 0"; an empty name counts like any
    // other.
    EXPECT_EQ(Events(), (Lines{"24 0:Ünïcødé 音楽 🎵", "24 1:second", "24 2:", "25 0"}));

    // Root entries and menu rows count as well; a new count starts over.
    browser.onNotifyItemCount(2);
    EXPECT_EQ(Events(), (Lines{"21 2"}));
    browser.onNotifyRootItem(0, 0);
    browser.onNotifyRootItem(1, 1);
    EXPECT_EQ(Events(), (Lines{"22 0,0", "22 1,1", "25 0"}));
    browser.onNotifyItemCount(8);
    Events();
    // Row 7 is the last index of 8, yet no "25 0" follows: the listener counts the items that came
    // and doesn't look at their indexes.
    browser.onNotifyMenuRow(7, 7);
    EXPECT_EQ(Events(), (Lines{"23 7,7"}));

    // A count of 0: no item ends it.
    browser.onNotifyItemCount(0);
    EXPECT_EQ(Events(), (Lines{"21 0"}));
    // With nothing expected, a late record is passed on but can't end the list a second time.
    browser.onNotifyRecord(0, "stray");
    EXPECT_EQ(Events(), (Lines{"24 0:stray"}));

    browser.onNotifyExtendedMode(1);
    browser.onApplicationLaunched(0);
    // Only the extended mode reaches the window; the application launch is just logged.
    EXPECT_EQ(Events(), (Lines{"20 1"}));
    EXPECT_TRUE(Logged("###<IapBrowserListener::onApplicationLaunched> isApplicationLaunched=0\r\n"));
}

TEST_F(IapListenersTest, ThePlayerListenerSendsItsSubCodesAndTranslatesShuffle) {
    IapPlayerListener player(m_window);
    player.onNotifyPlayStatus(2);
    player.onNotifyTrackAlbum("album");
    player.onNotifyTrackArtist("artist");
    player.onNotifyTrackTitle("title");
    player.onNotifyTrackIndex(9);
    player.onNotifyTrackLength(215);
    player.onNotifyTrackPosition(61);
    player.onNotifyArtworkAvailable(1);
    // The listener passes this address on without a copy, so the array must live until Events()
    // has run.
    const BYTE record[17] = {};
    player.onNotifyArtwork(record);
    EXPECT_EQ(Events(), (Lines{"3 2", "4 album", "5 artist", "7 title", "9 9", "10 215", "13 61", "14 1",
                               "6 " + std::to_string(reinterpret_cast<LPARAM>(record))}));

    // Modes 1 and 2 change places on the way to the window, 0 stays, and 3 and 255 send nothing.
    for (uint32_t mode : {0u, 1u, 2u, 3u, 255u})
        player.onNotifyShuffle(mode);
    EXPECT_EQ(Events(), (Lines{"12 0", "12 2", "12 1"}));
    // Repeat keeps its numbers 0 to 2, and 3 is dropped.
    for (uint32_t mode : {0u, 1u, 2u, 3u})
        player.onNotifyRepeat(mode);
    EXPECT_EQ(Events(), (Lines{"11 0", "11 1", "11 2"}));

    // Lyrics are only logged, so the next line's "26 42" is the sole message of this pair.
    player.onNotifyTrackLyric("la la");
    player.onNofityPlayingTrackNum(42);
    EXPECT_EQ(Events(), (Lines{"26 42"}));
    EXPECT_TRUE(Logged("###<IapPlayerListener::onNotifyTrackLyric>###\r\n"));
    EXPECT_TRUE(Logged("###<IapPlayerListener::onNofityPlayingTrackNum> trackNum=42\r\n"));
}

TEST_F(IapListenersTest, TheRemoteControlListenerOnlyLogs) {
    IapRemoteControlListener remote(m_window);
    remote.onNotifyAccessoryRegisterHID(1, 3);
    remote.onNotifyAccessoryUnregisterHID(0);
    remote.onNotifyiPodHIDReport(7);
    remote.onNotifyVoiceOverparameter(50, 2);
    remote.onNotifyVoiceOverItemProperty(4);
    remote.onNotifyVoiceOverStatus(1);
    // Events() drains the queue as well, so a posted message would be noticed just like a sent
    // one.
    EXPECT_TRUE(Events().empty());
    for (const char* line : {
             "###<IapRemoteControlListener::onNotifyAccessoryRegisterHID> succeed=1, index=3\r\n",
             "###<IapRemoteControlListener::onNotifyAccessoryUnregisterHID> succeed=0\r\n",
             "###<IapRemoteControlListener::onNotifyiPodHIDReport> report=7\r\n",
             "###<IapRemoteControlListener::onNotifyVoiceOverparameter> volume=50,speakingrate=2\r\n",
             "###<IapRemoteControlListener::onNotifyVoiceOverItemProperty> cmd=4\r\n",
             "###<IapRemoteControlListener::onNotifyVoiceOverStatus> enable=1\r\n",
         })
        EXPECT_TRUE(Logged(line)) << line;
}

// The player's requests as a fake sees them.
struct RecordingPlayer : IIapPlayer {
    Lines calls;
    // Starts without a known format, which is what makes the client hold back its first artwork
    // request.
    DWORD format = kNoArtworkFormat;
    void RequestTrackTitle(DWORD track) override { calls.push_back("title " + std::to_string(track)); }
    DWORD GetArtworkFormatId(DWORD) override { return format; }
    void RequestArtwork(DWORD track, DWORD id) override {
        calls.push_back("artwork " + std::to_string(track) + " " + std::to_string(id));
    }
};

TEST_F(IapListenersTest, TheClientAsksForArtworkOnlyInAKnownFormatAndNothingAfterDetach) {
    CIapClient client;
    RecordingPlayer player;
    client.UseLingoObjects(nullptr, nullptr, &player);
    // No format is known yet, so track 4 never shows up in the calls. Once the fake answers 2,
    // track 5 goes out as "artwork 5 2".
    client.RequestArtwork(4);
    player.format = 2;
    client.RequestArtwork(5);
    client.RequestTitle(6);
    EXPECT_EQ(player.calls, (Lines{"artwork 5 2", "title 6"}));
    // The fake player is still alive, so a request forwarded after this would be recorded; the
    // count has to stay at 2.
    client.Detach();
    client.RequestTitle(7);
    client.RequestArtwork(7);
    EXPECT_EQ(player.calls.size(), 2u);
    EXPECT_EQ(client.GetPlayState(), IIapPlayer::kPlayStateUnknown);
}

} // namespace
