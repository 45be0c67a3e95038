// The controller's ring tone: WM_MSG_RING_TONE makes one sound player over the media controller's
// engine and plays or stops it; what the player asks of the engine is recorded by a fake engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fixtures/PumpUntil.h"
#include "fixtures/ShellTestRoot.h"
#include "LendingMediaWrapper.h"
#include "media/PanelMediaWrapper.h"
#include "media/SndPlayer.h"
#include "shell/GUI_Quillon.h"
#include "shell/PanelClasses.h"
#include "shell/StringTable.h"
#include "shell/UIWndProc.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "ShellInstance.h"
#include "vehicle/AppConfigProxy.h"
#include "winstring.h"

namespace {

// What the engine's objects were asked, in order, from any thread.
class EngineCalls {
public:
    // The text is formatted before the lock is taken, and snprintf cuts it at 199 characters; the
    // arguments must match the format's types exactly.
    void Add(const char* format, auto... args) {
        char text[200];
        std::snprintf(text, sizeof text, format, args...);
        std::lock_guard<std::mutex> g(m_lock);
        m_calls.push_back(text);
    }
    // Empties the list, so each comparison covers just the calls made since the previous Take.
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> g(m_lock);
        return std::exchange(m_calls, {});
    }
    // Looks without removing, so that PumpUntil can poll it and a later Take still returns the
    // whole sequence.
    bool Has(const std::string& call) {
        std::lock_guard<std::mutex> g(m_lock);
        return std::find(m_calls.begin(), m_calls.end(), call) != m_calls.end();
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_calls;
};

// One object serves the player, notification and audio interfaces with a single reference count,
// so "player gone" is recorded only when the references to all three have been released.
class FakePlayer final : public IMediaPlayer, public IMediaEventNotify, public IMediaAudio {
public:
    explicit FakePlayer(EngineCalls* calls) : m_calls(calls) {}
    // A refused interface leaves null in ppv and takes no reference; a granted one is counted, and
    // the caller must release it.
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (IsEqualIID(riid, IID_IMediaEventNotify))
            *ppv = static_cast<IMediaEventNotify*>(this);
        else if (IsEqualIID(riid, IID_IMediaAudio) && !m_bNoAudio)
            *ppv = static_cast<IMediaAudio*>(this);
        else
            return *ppv = nullptr, E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    // The count is kept in a local because the members no longer exist after the delete. The
    // decrement is atomic, so just one thread can see zero.
    ULONG Release() override {
        ULONG left = --m_refs;
        if (left == 0) {
            m_calls->Add("player gone");
            delete this;
        }
        return left;
    }
    HRESULT Open(const WCHAR* path) override {
        m_calls->Add("open %s", velmora::Utf16ToUtf8(path).c_str());
        return S_OK;
    }
    HRESULT Close() override { return S_OK; }
    // The comma operator records the call first and then yields the result.
    HRESULT Play() override { return m_calls->Add("play"), S_OK; }
    HRESULT Pause() override { return m_calls->Add("pause"), S_OK; }
    HRESULT GetDuration(LONG* ms) override { return *ms = 2000, S_OK; }
    HRESULT GetPosition(LONG* ms) override { return *ms = 0, S_OK; }
    HRESULT SetPosition(LONG ms) override { return m_calls->Add("position %ld", ms), S_OK; }
    HRESULT SetNotifyWindow(HWND hWnd, UINT message, LPARAM lParam) override {
        m_hNotify = hWnd;
        // The window is recorded as a word, since its handle value can differ from run to run.
        m_calls->Add("notify %s %x %ld", hWnd ? "window" : "none", message, long(lParam));
        return S_OK;
    }
    HRESULT SetAudioSetting(DWORD setting) override {
        return m_calls->Add("audio setting %lu", setting), S_OK;
    }
    HRESULT SetVolume(DWORD volume) override { return m_calls->Add("volume %lx", volume), S_OK; }

    // FakeEngine::Send posts to this window; atomic because the player may be told its window on
    // another thread.
    std::atomic<HWND> m_hNotify{nullptr};
    BOOL m_bNoAudio = 0; // the audio interface is refused

private:
    // Private, so that the object can end only through Release.
    ~FakePlayer() = default;
    // The first reference belongs to the caller of CreatePlayer.
    std::atomic<ULONG> m_refs{1};
    EngineCalls* m_calls;
};

class FakeEngine final : public IMediaEngine {
public:
    HRESULT QueryInterface(REFIID, void** ppv) override { return *ppv = nullptr, E_NOINTERFACE; }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override { return --m_refs; } // the test's, never deleted
    // Frees the record that Send allocated, so each event must be given back exactly once.
    HRESULT ReleaseEvent(MediaEventRecord* record) override {
        calls.Add("event back %lu %lu", record->id, record->value);
        delete record;
        return S_OK;
    }
    HRESULT CreatePlayer(IMediaPlayer** player) override {
        calls.Add("create player");
        // The engine keeps a plain pointer without a reference of its own, so Send may be used
        // only after a player was made and while its owner still holds it.
        m_player = new FakePlayer(&calls);
        m_player->m_bNoAudio = m_bNoAudio;
        *player = m_player;
        return S_OK;
    }
    HRESULT CreateMediaInfo(IMediaInfo** info) override { return *info = nullptr, E_NOTIMPL; }

    // An engine event to the window the player was told.
    void Send(DWORD id, DWORD value) {
        // Ownership of the record travels with the message in wParam and ends in ReleaseEvent.
        PostMessage(m_player->m_hNotify, WM_MSG_MEDIA_ENGINE_EVENT,
                    reinterpret_cast<WPARAM>(new MediaEventRecord{id, value}), 0);
    }
    ULONG Refs() const { return m_refs; }

    EngineCalls calls;
    BOOL m_bNoAudio = 0;

private:
    std::atomic<ULONG> m_refs{1};
    FakePlayer* m_player = nullptr;
};

// Sets up only an app config and the window handle, in place of the controller's Initialize.
class RingController : public CGUI_Quillon {
public:
    RingController() {
        m_pAppConfig = new CAppConfigProxy();
        m_hWnd = g_hUIWnd;
    }
    ~RingController() override {
        // The base destructor runs after this body and finds both flags already changed.
        m_bInitDone = 0;
        m_bShutdownPrepared = 1;
    }
    void AddMediaController(IMediaEngine* pEngine) {
        m_pMediaWrapper = new LendingMediaWrapper(pEngine);
        m_listPanel.Add(m_pMediaWrapper, static_cast<int>(kMediaWrapperId));
    }
    CSndPlayer* RingPlayer() const { return m_pRingPlayer; }
};

class RingToneTest : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        RegisterStringTable();
        ASSERT_EQ(InitInstance(GetModuleHandle(nullptr)), 1) << Log();
        gui = new RingController();
        g_pGUI = gui;
    }
    void TearDown() override {
        // Cleared before the delete, so that g_pGUI never points at a destroyed controller. A test
        // that deleted the controller itself left gui null, and the delete does nothing.
        g_pGUI = nullptr;
        delete gui;
        EndShellInstance();
        ShellTestRoot::TearDown();
    }
    static void Ring(WPARAM wParam, LPARAM lParam = 0) {
        // Calls the window procedure directly, so a stop is complete on return; a start may go on
        // in the player's thread, which is why the tests wait for "play".
        UIWndProc(g_hUIWnd, WM_MSG_RING_TONE, wParam, lParam);
    }

    RingController* gui = nullptr;
    // A member of the fixture, so it outlives the controller that TearDown deletes.
    FakeEngine engine;
};

using Calls = std::vector<std::string>;

} // namespace

TEST_F(RingToneTest, PlaysTheRingFileOnTheMediaControllersEngine) {
    gui->AddMediaController(&engine);
    Ring(1);
    ASSERT_TRUE(PumpUntil([&] { return engine.calls.Has("play"); }));
    // "play" is the last call of a start, so once it has been seen the whole sequence is in the
    // list.
    EXPECT_EQ(engine.calls.Take(),
              (Calls{"create player", "notify window 891f 0", "audio setting 1", "volume ffffffff",
                     "open \\ResidentFlash\\VelmoraUI\\Ring\\Ring.wav", "play"}));
    ASSERT_NE(gui->RingPlayer(), nullptr);
    Ring(0);
    EXPECT_EQ(engine.calls.Take(), (Calls{"position 0", "pause"}));
    Ring(0);
    EXPECT_EQ(engine.calls.Take(), Calls{}) << "a stopped tone stops once";
    // The navigation's guidance voice rings with (0x10000, 0xFFFF): the same player plays again.
    CSndPlayer* player = gui->RingPlayer();
    Ring(0x10000, 0xFFFF);
    ASSERT_TRUE(PumpUntil([&] { return engine.calls.Has("play"); }));
    // No create, notify or open this time: the stopped player keeps its file, and just the volume
    // is set again.
    EXPECT_EQ(engine.calls.Take(), (Calls{"volume ffffffff", "play"}));
    EXPECT_EQ(gui->RingPlayer(), player);
    // Teardown while it rings: the player's objects go before the media controller's engine.
    delete gui;
    // Keeps TearDown from deleting the controller a second time.
    gui = nullptr;
    g_pGUI = nullptr;
    // Notification is switched off first, then the sounding tone is paused, and the last release
    // comes at the end.
    EXPECT_EQ(engine.calls.Take(), (Calls{"notify none 0 0", "pause", "player gone"}));
    EXPECT_EQ(engine.Refs(), 1u) << "the controller gave its reference back";
}

TEST_F(RingToneTest, TheEndOfTheToneRewindsWithoutAPause) {
    gui->AddMediaController(&engine);
    Ring(1);
    ASSERT_TRUE(PumpUntil([&] { return engine.calls.Has("play"); }));
    // Drops the calls of the start, so that the list below holds only what the two events cause.
    engine.calls.Take();
    engine.Send(CM_EVENT_STATE_CHANGED, CM_STATE_PLAYING);
    engine.Send(CM_EVENT_COMPLETE, 0);
    ASSERT_TRUE(PumpUntil([&] { return engine.calls.Has("event back 1 0"); }));
    // The numbers are the event's id and value: 7 4 is the state change to playing, 1 0 the
    // completion. The rewind stands before "event back 1 0" because the record is returned after
    // its handling.
    EXPECT_EQ(engine.calls.Take(), (Calls{"event back 7 4", "position 0", "event back 1 0"}));
    // The end of the tone leaves the player marked as playing.
    EXPECT_TRUE(gui->RingPlayer()->IsPlaying());
    EXPECT_TRUE(Logged("MSG:[CSndPlayer::OnPlayerMsg]: ----CM_EVENT_STATE_CHANGED:4----\r\n"));
    EXPECT_TRUE(Logged("MSG:[CSndPlayer::OnPlayerMsg]: ----CM_EVENT_COMPLETE----\r\n"));
}

TEST_F(RingToneTest, NeedsTheMediaControllerAndSoundsOnlyWithItsEngine) {
    Ring(1);
    EXPECT_EQ(gui->RingPlayer(), nullptr) << "no media controller, no player";
    // A media controller without an engine is enough to get a player, but nothing can sound.
    gui->AddMediaController(nullptr);
    Ring(1);
    ASSERT_NE(gui->RingPlayer(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Logged("MSG:[CSndPlayer::playThreadPro]: ++\r\n"); }));
    // The mark follows the ring request, not the sound: it is set although there is no engine to
    // play on.
    EXPECT_TRUE(gui->RingPlayer()->IsPlaying());
    Ring(0);
    EXPECT_FALSE(gui->RingPlayer()->IsPlaying());
    EXPECT_EQ(engine.calls.Take(), Calls{});
}

TEST_F(RingToneTest, APlayerLeftWithoutItsAudioControlsStillTakesTheNextRing) {
    // Must be set before the first ring, because CreatePlayer copies it into the new player.
    engine.m_bNoAudio = 1;
    gui->AddMediaController(&engine);
    Ring(1);
    // The first run ends at the refused interface, with the player made.
    ASSERT_TRUE(PumpUntil([&] { return engine.calls.Has("notify window 891f 0"); }));
    Ring(0);
    Ring(1);
    ASSERT_TRUE(PumpUntil([&] { return engine.calls.Has("play"); }));
    // One "create player" for two rings: the second takes over the player of the first. Without
    // the audio interface there is no audio setting or volume call.
    EXPECT_EQ(engine.calls.Take(),
              (Calls{"create player", "notify window 891f 0", "position 0", "pause", "play"}));
}
