// The iPod controller and its two screens on the test thread's own UI window and the manual clock: the
// client's lingo objects are recording fakes, the link's start and end are the test's to say, every
// message to the UI window and every home media tile operation is recorded (MediaScreenTest).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "home/SmartBarMedia.h"
#include "media/MediaScreenFixture.h"
#include "projection/PaneliPodLibrary.h"
#include "projection/PaneliPodMain.h"
#include "projection/PaneliPodWrapper.h"

namespace ipod_test {

using CallLog = std::vector<std::string>;

// Lets a test drive the iPod wrapper and its two screens with no device behind them. The three
// fakes write their commands into one shared log, so the order of calls across player, browser and
// general can be checked, while their getters answer from fields or constants without logging.
// iPodTest wires screens, wrapper and fakes together in SetUp; a test then calls Start, feeds
// events straight into the wrapper with Event or Text, and reads the outcome from Calls.
class FakePlayer : public IIapPlayer {
public:
    explicit FakePlayer(CallLog* log) : m_log(log) {}
    void Start() override { m_log->push_back("PlayerStart"); }
    void PlaySelection(DWORD kind, DWORD record) override {
        m_log->push_back("PlaySelection " + std::to_string(kind) + " " + std::to_string(record));
    }
    void Play() override { m_log->push_back("Play"); }
    void Pause() override { m_log->push_back("Pause"); }
    void NextTrack() override { m_log->push_back("NextTrack"); }
    void PreviousTrack() override { m_log->push_back("PreviousTrack"); }
    void StartFastForward() override { m_log->push_back("StartFastForward"); }
    void StartRewind() override { m_log->push_back("StartRewind"); }
    void EndFastForwardRewind() override { m_log->push_back("EndFastForwardRewind"); }
    DWORD GetPlayState() override { return state; }
    void SetShuffle(BYTE mode) override { m_log->push_back("SetShuffle " + std::to_string(mode)); }
    void SetRepeat(BYTE mode) override { m_log->push_back("SetRepeat " + std::to_string(mode)); }
    DWORD GetArtworkFormatId(DWORD) override { return 0; }
    void RequestTrackTitle(DWORD t) override { m_log->push_back("RequestTitle " + std::to_string(t)); }
    void RequestTrackArtist(DWORD t) override { m_log->push_back("RequestArtist " + std::to_string(t)); }
    void RequestTrackAlbum(DWORD t) override { m_log->push_back("RequestAlbum " + std::to_string(t)); }
    // The second argument is left out of the line, so a test sees the track asked for but not the
    // format.
    void RequestArtwork(DWORD t, DWORD) override { m_log->push_back("RequestArtwork " + std::to_string(t)); }
    void RequestCurrentTrackIndex() override { m_log->push_back("RequestCurrentTrackIndex"); }
    void RequestPlayStatus() override { m_log->push_back("RequestPlayStatus"); }
    void RequestNumPlayingTracks() override { m_log->push_back("RequestNumPlayingTracks"); }

    // What GetPlayState answers; no command changes it, so a test that needs another state after
    // Play or Pause sets it itself.
    DWORD state = 2;

private:
    CallLog* m_log;
};

class FakeBrowser : public IIapBrowser {
public:
    explicit FakeBrowser(CallLog* log) : m_log(log) {}
    void Start() override { m_log->push_back("BrowserStart"); }
    // Only the index is logged; the second argument is dropped.
    void Select(DWORD index, DWORD) override { m_log->push_back("BrowserSelect " + std::to_string(index)); }
    void Back() override { m_log->push_back("BrowserBack"); }
    void GoRoot() override { m_log->push_back("BrowserGoRoot"); }
    void GetRecords(DWORD first, DWORD count) override {
        m_log->push_back("GetRecords " + std::to_string(first) + " " + std::to_string(count));
    }
    BOOL IsLeaf() override { return leaf; }
    BOOL IsTrack() override { return track; }
    BYTE GetHierarchy() override { return 1; }

    // Set by the test to choose what kind of level the browser claims to be on; Select and Back
    // leave both flags alone.
    BOOL leaf = FALSE;
    BOOL track = TRUE;

private:
    CallLog* m_log;
};

class FakeGeneral : public IIapGeneral {
public:
    explicit FakeGeneral(CallLog* log) : m_log(log) {}
    void StartIDPS() override { m_log->push_back("StartIDPS"); }

private:
    CallLog* m_log;
};

// The link's start answers bStartOk; its end is bLinkGone.
class TestWrapper : public CPaneliPodWrapper {
public:
    BOOL bStartOk = TRUE;
    BOOL bLinkGone = TRUE;
    int starts = 0;

protected:
    // Counts every attempt, including those answered with FALSE, so retries show in starts.
    BOOL StartLink() override { return ++starts, bStartOk; }
    BOOL IsLinkGone() override { return bLinkGone; }
};

// Members are destroyed in reverse order, so the wrapper goes before the screens and fakes it was
// given, and calls, which the fakes point to, goes last.
class iPodTest : public MediaScreenTest {
protected:
    void SetUp() override {
        MediaScreenTest::SetUp();
        // Each test on a clock of its own: the key beep's gap is counted from the last beep of any.
        static DWORD s_start = 20000;
        // The static outlives each fixture object: the first test starts at 1020000, the second at
        // 2020000.
        s_start += 1000000;
        velmora::Clock::UseManual(s_start);
        library.Initialize(0xd0001, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        main.Initialize(0xd0000, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        main.SetMediaSmartBar(&bar);
        wrapper.Initialize(0xdffff, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        // The wrapper is handed the screens after all three are initialized, and the fakes before
        // any test can start the client.
        wrapper.SetChildPanels(&main, &library);
        wrapper.GetClient()->UseLingoObjects(&general, &browser, &player);
        // Drops what the set-up itself recorded, so a test finds only its own operations and
        // messages.
        gui.Take();
        s_messages.clear();
    }
    void TearDown() override {
        // Detaches the bar before the base class tears down what the screens were set up on.
        main.SetMediaSmartBar(nullptr);
        MediaScreenTest::TearDown();
    }
    AppConfigData& Data() { return config.GetData(); }
    // The first remote key starts the client; what the start did is dropped.
    void Start() {
        // A failed assertion below leaves only this helper, not the calling test. The log is
        // emptied before Pump and the messages after it, so a lingo call made while pumping stays
        // in calls.
        wrapper.OniPodCommand(2, 1);
        ASSERT_TRUE(wrapper.IsStarted());
        calls.clear();
        Pump();
        s_messages.clear();
    }
    // Reading empties the log: a second call straight after returns nothing, and each check covers
    // only what happened since the last.
    CallLog Calls() { return std::exchange(calls, {}); }
    void Event(WPARAM subCode, LPARAM value) { wrapper.OniPodMsg(subCode, value); }
    // The pointer itself travels as the LPARAM, so the text must stay valid while the wrapper
    // handles the event.
    void Text(WPARAM subCode, const char* text) { Event(subCode, reinterpret_cast<LPARAM>(text)); }
    std::u16string Caption(int id) { return main.GetCaption(id); }

    CallLog calls;
    FakePlayer player{&calls};
    FakeBrowser browser{&calls};
    FakeGeneral general{&calls};
    CSmartBarMedia bar;
    CPaneliPodLibrary library;
    CPaneliPodMain main;
    TestWrapper wrapper;
};

} // namespace ipod_test
