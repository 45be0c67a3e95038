// Calls and Bluetooth music in the controller: the in-call screen, the phone-call state for the GUI
// controller, the call audio's direction, the keys and commands, the car's A2DP sound and the
// phone's play state and position.
#include <cstring>
#include <thread>

#include "BtControllerFixture.h"

using Calls = std::vector<std::string>;

namespace {

BtCallRecord CallRecord(DWORD index, DWORD state, const char16_t* number) {
    BtCallRecord r{index, state, {}, {}};
    // Copies the characters without their terminator; the zero-filled array supplies it, so the
    // number has to be shorter than szNumber.
    std::memcpy(r.szNumber, number, 2 * std::char_traits<char16_t>::length(number));
    return r;
}

// The A2DP sound switches the adapter was asked for.
Calls Sound(const Calls& calls) {
    Calls out;
    // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
    // test. Microphone and music requests are left out.
    for (const std::string& c : calls)
        if (c.rfind("A2DPSoundControl", 0) == 0)
            out.push_back(c);
    return out;
}

} // namespace

TEST_F(BtControllerTest, IncomingCallChoosesItsScreen) {
    // The starting panel and the phone link decide together. From home a plain call opens 0x40001,
    // Android Auto opens its own 0x17ffff instead, and CarPlay opens nothing. No page is asked for
    // when the right screen is already up or the launcher is shown.
    struct Case {
        const char* name;
        DWORD current;
        bool carPlay, androidAuto;
        std::vector<DWORD> pages;
    } cases[] = {
        {"home", 0x1ffff, false, false, {0x40001}},
        {"in-call already", 0x40001, false, false, {}},
        {"CarPlay", 0x1ffff, true, false, {}},
        {"Android Auto", 0x1ffff, false, true, {0x17ffff}},
        {"Android Auto shown", 0x17ffff, false, true, {}},
        {"launcher", 0x70000, false, false, {}},
    };
    for (const Case& c : cases) {
        CreateUp();
        SetCurPanel(c.current);
        if (c.carPlay)
            wrapper->OnCarPlayMsg(1, 1);
        if (c.androidAuto)
            wrapper->OnAndriodAutoConnectStatus(1);
        Event(ZEL_BT_EVENT_CALL_COUNT, 1);
        // The call count alone picks the screen; the ringing record comes only afterwards.
        EXPECT_EQ(TakePages(), c.pages) << c.name;
        // The state reaches the GUI controller in every case, sent before the handler goes on.
        BtCallRecord ring = CallRecord(0, 3, u"5551234");
        // Called directly and not through an event, so the state message has to be there as soon
        // as it returns. Record state 3, ringing, becomes call status 1.
        wrapper->OnNotifyCallStatus(&ring);
        auto states = Messages(WM_MSG_PHONE_CALL_STATE);
        ASSERT_EQ(states.size(), 1u) << c.name;
        EXPECT_EQ(states[0].wParam, 1u);
        EXPECT_EQ(states[0].lParam, 1);
        EXPECT_EQ(wrapper->GetCallStatus(), 1u);
        delete wrapper;
        wrapper = nullptr;
        // Messages pile up over the cases, and the check for exactly one state message needs an
        // empty list each time.
        s_messages.clear();
    }
}

TEST_F(BtControllerTest, CallStatesAndTheEndOfTheCall) {
    CreateUp();
    SetCurPanel(0x20000);
    // Sets the panel that the end of the call is expected to lead back to.
    call.SetPrevPanel(0x20000, 0);
    Event(ZEL_BT_EVENT_CALL_COUNT, 1);
    Record(ZEL_BT_EVENT_CALL_STATUS, CallRecord(0, 2, u"100")); // outgoing: posted
    Record(ZEL_BT_EVENT_CALL_STATUS, CallRecord(0, 0, u"100")); // active
    Record(ZEL_BT_EVENT_CALL_STATUS, CallRecord(1, 4, u"200")); // waiting: nothing sent
    Record(ZEL_BT_EVENT_CALL_STATUS, CallRecord(1, 0, u"200")); // the second call goes active
    Record(ZEL_BT_EVENT_CALL_STATUS, CallRecord(7, 0, u"300")); // no such index
    std::vector<std::pair<WPARAM, LPARAM>> states;
    for (const UIMessage& m : Messages(WM_MSG_PHONE_CALL_STATE))
        states.emplace_back(m.wParam, m.lParam);
    // Five records give three messages: outgoing is 2 and talking is 3, sent once for each call
    // that goes active. The waiting call and the record with index 7 add none.
    EXPECT_EQ(states, (std::vector<std::pair<WPARAM, LPARAM>>{{1, 2}, {1, 3}, {1, 3}}));
    // The car microphone is unmuted once per call series.
    EXPECT_EQ(api.Take(), (Calls{"A2DPSoundControl 0 -1", "MicControl 1"}));
    EXPECT_TRUE(
        Logged("ERR:[CPanelBluetoothWrapper::OnNotifyCallStatus]: !!! index:7 ERR !!! return !!!!\r\n"));
    // The refused index has left the slot of the second call as it was.
    EXPECT_EQ(std::u16string(call.GetSlot(1).szNumber), u"200");
    // Puts the user on the in-call screen, the one a plain call opens from home, before the count
    // drops to 0.
    SetCurPanel(0x40001);
    s_messages.clear();
    Event(ZEL_BT_EVENT_CALL_COUNT, 0);
    states.clear();
    for (const UIMessage& m : Messages(WM_MSG_PHONE_CALL_STATE))
        states.emplace_back(m.wParam, m.lParam);
    EXPECT_EQ(states, (std::vector<std::pair<WPARAM, LPARAM>>{{0, 0}}));
    EXPECT_EQ(Messages(WM_MSG_RING_TONE).size(), 1u);
    EXPECT_EQ(TakePages(), std::vector<DWORD>{0x20000}); // back where the call found the user
    EXPECT_EQ(call.GetSlot(0).state, 5u);
    // A new series after the count was 0: the microphone is unmuted once more. Only the last
    // adapter call is compared, whatever the count event asked for before it.
    Event(ZEL_BT_EVENT_CALL_COUNT, 1);
    Record(ZEL_BT_EVENT_CALL_STATUS, CallRecord(0, 0, u"100"));
    EXPECT_EQ(Calls{api.Take().back()}, Calls{"MicControl 1"});
}

TEST_F(BtControllerTest, PhoneKeysReachThePhone) {
    // Created but not initialised. The key is refused until the init event has come and the
    // start-up time has run; the adapter calls made on the way are then dropped.
    Create(1);
    EXPECT_FALSE(wrapper->OnKey(624, 1)); // not up yet: the key is someone else's
    Event(ZEL_BT_EVENT_INIT_STATUS, 1);
    Run(2000);
    api.Take();
    // Key 625 depends on the call: it answers a ringing one, hangs up an outgoing or active one
    // and does nothing when idle. The event code counts too: 624 answers on 1 but not on 2, and
    // 407 skips on 8 but not on 16.
    struct Case {
        int key, event;
        DWORD callState; // 0 idle, 1 incoming, 2 outgoing, 3 talking
        Calls calls;
    } cases[] = {
        {624, 1, 1, {"Answer"}},
        {625, 1, 1, {"Answer"}},
        {625, 1, 2, {"Hangup 0"}},
        {625, 1, 3, {"Hangup 0"}},
        {625, 1, 0, {}},
        {626, 1, 3, {"Hangup 0"}},
        {627, 1, 3, {"AudioTransfer 1"}},
        {624, 2, 1, {}},
        {407, 8, 0, {"MusicControl 3"}},
        {407, 16, 0, {}},
        {412, 8, 0, {"MusicControl 4"}},
        {128, 1, 0, {}},
        {999, 1, 0, {}},
    };
    // Turns the table's call state into the record's state, so 1 (incoming) is sent as 3. Entry 0
    // is not used, since idle is reached through the call count.
    const DWORD states[] = {0, 3, 2, 0};
    for (const Case& c : cases) {
        if (c.callState) {
            Record(ZEL_BT_EVENT_CALL_STATUS, CallRecord(0, states[c.callState], u"1"));
            api.Take();
        } else {
            // The adapter's calls are not dropped in this branch, so the comparison below also
            // shows that the end of a call asks nothing of the adapter here. With Bluetooth as the
            // source it would switch the sound on again.
            Event(ZEL_BT_EVENT_CALL_COUNT, 0);
        }
        // The key counts as taken even when no adapter call follows, as with 625 when idle or the
        // key 999.
        EXPECT_TRUE(wrapper->OnKey(c.key, c.event)) << c.key;
        EXPECT_EQ(api.Take(), c.calls) << c.key << " " << c.event << " " << c.callState;
    }
    // Key 627 asks for the opposite of the mode last reported: it sent 1 in the table and sends 0
    // once mode 1 has been announced.
    Event(ZEL_BT_EVENT_AUDIO_TRANSFER_MODE, 1);
    wrapper->OnKey(627, 1);
    EXPECT_EQ(api.Take(), Calls{"AudioTransfer 0"});
    EXPECT_EQ(a2dp.GetTrackSlides(), 0); // one next, one previous
}

TEST_F(BtControllerTest, CallCommandsNeedTheModuleAndPower) {
    CreateUp();
    // The parameter selects the action. 0 and 1 both answer, 2 and 3 hang up with 0 and 1, and the
    // multi-call actions are sent reduced by 5, so 5 becomes 0 and 8 becomes 3. 10 is outside the
    // range and ignored.
    struct Case {
        int param;
        Calls calls;
    } cases[] = {{0, {"Answer"}},
                 {1, {"Answer"}},
                 {2, {"Hangup 0"}},
                 {3, {"Hangup 1"}},
                 {4, {"AudioTransfer 1"}},
                 {5, {"MultiCallsControl 0"}},
                 {8, {"MultiCallsControl 3"}},
                 {9, {"MicControl 0"}},
                 {10, {}}};
    for (const Case& c : cases) {
        wrapper->OnBluetoothCommand(BT_CMD_CALL_CONTROL, c.param);
        EXPECT_EQ(api.Take(), c.calls) << c.param;
    }
    // The flag in the configuration is enough: with no power event raised, call and music commands
    // both stop reaching the adapter.
    config.GetData().bBluetoothPowerOn = 0;
    wrapper->OnBluetoothCommand(BT_CMD_CALL_CONTROL, 0);
    wrapper->OnBluetoothCommand(BT_CMD_MUSIC_CONTROL, 15);
    EXPECT_TRUE(api.Take().empty());
}

TEST_F(BtControllerTest, SettingsCommandsAndTheDeviceName) {
    CreateUp();
    for (auto [cmd, param] : std::vector<std::pair<int, int>>{
             {10, 1}, {11, 0}, {12, 7}, {13, 0}, {17, 0}, {18, 1}, {1, 1}, {19, 0}})
        wrapper->OnBluetoothCommand(cmd, param);
    // Eight commands lead to six adapter calls, in the order given. The parameter 7 does not reach
    // the adapter as a 7; the values sent are 0 or 1.
    EXPECT_EQ(api.Take(), (Calls{"SetIniSettingValue 1 1", "SetIniSettingValue 2 0", "SetIniSettingValue 0 1",
                                 "SetIniSettingValue 8 1", "LoadFactory", "EnableDebugLog 1"}));
    // The text travels as a pointer in the LPARAM, so it has to stay valid for the length of the
    // call.
    wrapper->OnBluetoothCommand(BT_CMD_SET_DEVICE_NAME, reinterpret_cast<LPARAM>(u"My Car"));
    EXPECT_EQ(api.Take(), Calls{"SetModuleName My Car"});
    // Read back at the next start.
    delete wrapper;
    wrapper = nullptr;
    CreateUp();
    EXPECT_TRUE(Logged("++++BT_SetModuleName My Car++++\r\n"));
    // Starts at 7 so that a 0 afterwards proves the query wrote its answer. The answer is stored
    // through the pointer before the command returns.
    DWORD answer = 7;
    wrapper->OnBluetoothCommand(BT_CMD_QUERY_PLAYING, reinterpret_cast<LPARAM>(&answer));
    EXPECT_EQ(answer, 0u);
    // The stream's on or off comes in the length argument, with no data behind it; the value 3 is
    // the same for both.
    Event(ZEL_BT_EVENT_AUDIO_SOURCE_STATE, 3, nullptr, 1);
    wrapper->OnBluetoothCommand(BT_CMD_QUERY_PLAYING, reinterpret_cast<LPARAM>(&answer));
    EXPECT_EQ(answer, 1u);
}

// Android Auto connected: a call that goes active keeps its audio in the car when the phone moves
// it to the handset within the first second.
TEST_F(BtControllerTest, AndroidAutoKeepsEarlyCallAudioInTheCar) {
    // One move of the audio inside the first second after the call went active and one after it.
    for (DWORD movedAfter : {300u, 1500u}) {
        CreateUp();
        wrapper->OnAndriodAutoConnectStatus(1);
        Record(ZEL_BT_EVENT_CALL_STATUS, CallRecord(0, 0, u"1"));
        Run(movedAfter);
        Event(ZEL_BT_EVENT_AUDIO_TRANSFER_MODE, 0);
        api.Take();
        if (movedAfter < 1000) {
            EXPECT_TRUE(Logged("auto switch to handfree because AAP connected"));
            // The switch back is not immediate: 490 ms after the move nothing has been sent yet.
            Run(490);
            EXPECT_TRUE(api.Take().empty());
            // The switch comes from another thread, so each turn lets real time pass as well.
            // Calls() only looks and leaves the entry for Take(). The loop gives up after 6000
            // turns, at least a minute of sleeping.
            for (int i = 0; i < 6000 && api.Calls().empty(); ++i) {
                Run(10);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            EXPECT_EQ(api.Take(), Calls{"AudioTransfer 1"});
        } else {
            EXPECT_FALSE(Logged("auto switch to handfree"));
            EXPECT_TRUE(Logged("m_bAudioDirChangeFlag = 0, mode=0"));
        }
        delete wrapper;
        wrapper = nullptr;
        // The log of the first round holds the very text that the second round expects to be
        // absent.
        TakeLog();
    }
}

// The thread outlives a controller that goes at once: it reads only what it shares and does nothing.
TEST_F(BtControllerTest, QuittingDuringACallLeavesTheAudioThreadHarmless) {
    CreateUp();
    wrapper->OnAndriodAutoConnectStatus(1);
    Record(ZEL_BT_EVENT_CALL_STATUS, CallRecord(0, 0, u"1"));
    // No time runs between this event and the delete, so the thread is still waiting when its
    // controller goes.
    Event(ZEL_BT_EVENT_AUDIO_TRANSFER_MODE, 0);
    delete wrapper;
    wrapper = nullptr;
    // Drops what the call itself asked for, so that the last check sees only what the thread does.
    api.Take();
    // Waits for the line the thread logs when it gives up. Checking the adapter any earlier would
    // pass simply because the thread had not decided yet.
    for (int i = 0; i < 6000 && !Logged("MSG:AutoChangeAudioDirThreadPro: skip"); ++i) {
        Run(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(Logged("MSG:AutoChangeAudioDirThreadPro: skip"));
    EXPECT_TRUE(api.Take().empty());
}

TEST_F(BtControllerTest, CarA2dpSoundFollowsSourceCallsAndTheMuteKey) {
    CreateUp();
    // With 0x40002 as the source the car plays the phone's sound. A call takes it away and the end
    // of the call brings it back, but only while the mute key has not switched it off.
    wrapper->OnSRCChanged(0x40002);
    EXPECT_EQ(Sound(api.Take()), Calls{"A2DPSoundControl 1 -1"});
    Event(ZEL_BT_EVENT_CALL_COUNT, 1);
    EXPECT_EQ(Sound(api.Take()), Calls{"A2DPSoundControl 0 -1"});
    Event(ZEL_BT_EVENT_CALL_COUNT, 0);
    EXPECT_EQ(Sound(api.Take()), Calls{"A2DPSoundControl 1 -1"});
    wrapper->OnKey(113, 1);
    EXPECT_EQ(Sound(api.Take()), Calls{"A2DPSoundControl 0 -1"});
    Event(ZEL_BT_EVENT_CALL_COUNT, 1);
    Event(ZEL_BT_EVENT_CALL_COUNT, 0); // muted by the key: stays off
    EXPECT_TRUE(Sound(api.Take()).empty());
    // The second press undoes the mute. The play state 2 reported next is what the change to the
    // radio finds, and the phone is paused before the sound goes off. The speech start adds no
    // adapter call.
    wrapper->OnKey(113, 1);
    wrapper->OnSpeechStart();
    Event(ZEL_BT_EVENT_PLAY_STATUS, 2);
    wrapper->OnSRCChanged(0x30000); // radio: pause the phone, sound off
    EXPECT_EQ(api.Take(), (Calls{"A2DPSoundControl 1 -1", "MusicControl 1", "A2DPSoundControl 0 -1"}));
}

TEST_F(BtControllerTest, PlayAndPauseAreSequencedTenMillisecondsLater) {
    CreateUp();
    // The commands and the adapter number these two the other way round: command 1 is play and is
    // sent as MusicControl 2, command 2 is pause and is sent as MusicControl 1. Neither goes out
    // at once, and the later one replaces the earlier.
    wrapper->OnBluetoothCommand(BT_CMD_MUSIC_CONTROL, 1);
    wrapper->OnBluetoothCommand(BT_CMD_MUSIC_CONTROL, 2);
    Event(ZEL_BT_EVENT_PLAY_STATUS, 2);
    api.Take();
    Run(10);
    EXPECT_EQ(api.Take(), Calls{"MusicControl 1"}); // only the pause
    Event(ZEL_BT_EVENT_PLAY_STATUS, 1);
    wrapper->OnBluetoothCommand(BT_CMD_MUSIC_CONTROL, 1);
    EXPECT_TRUE(api.Take().empty()); // the sound is on already
    Run(10);
    EXPECT_EQ(api.Take(), Calls{"MusicControl 2"});
    auto fades = Messages(WM_MSG_MUTE);
    ASSERT_FALSE(fades.empty());
    // Only the low 16 bits are compared; the upper part of the parameter may hold something else.
    EXPECT_EQ(fades.back().lParam & 0xffff, 1600);
    // Keys: play asks for the media source first.
    wrapper->OnKey(207, 1);
    EXPECT_EQ(Messages(WM_MSG_SWITCH_AUDIO_SRC).size(), 1u);
    // The skips are sent at once while the play from the key still waits its ten milliseconds, so
    // play comes last although it was asked for first.
    wrapper->OnBluetoothCommand(BT_CMD_MUSIC_CONTROL, 3);
    wrapper->OnBluetoothCommand(BT_CMD_MUSIC_CONTROL, 4);
    Run(10);
    EXPECT_EQ(api.Take(), (Calls{"MusicControl 3", "MusicControl 4", "MusicControl 2"}));
}

TEST_F(BtControllerTest, A2dpConnectionOffersTheSourceAndPositionsShowOnTheMusicPanel) {
    CreateUp();
    Event(ZEL_BT_EVENT_A2DPCONNECT_STATE, 1);
    auto offers = Messages(WM_MSG_AVAILABLE_SOURCE_CHANGED);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].wParam, 11u);
    EXPECT_EQ(offers[0].lParam, 1);
    EXPECT_TRUE(a2dp.IsConnected());
    // Times come in milliseconds and are shown in whole seconds. 50000 of 200000 gives 50 s gone,
    // 150 s left and a progress of 128. A total of 0 or under a second, or a position past the
    // end, gives zeros throughout.
    struct Case {
        DWORD total, position;
        int elapsed, remaining, progress;
    } cases[] = {{200000, 50000, 50, 150, 128}, {0, 0, 0, 0, 0}, {1000, 5000, 0, 0, 0}, {999, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        // A value no case expects, so a progress of 0 has to come from the event itself.
        a2dp.SetProgress(-1);
        Record(ZEL_BT_EVENT_PLAY_POSITION, BtPlayPosition{c.total, c.position, 1});
        EXPECT_EQ(a2dp.GetElapsedTime(), c.elapsed) << c.total;
        EXPECT_EQ(a2dp.GetRemainingTime(), c.remaining) << c.total;
        EXPECT_EQ(a2dp.GetProgress(), c.progress) << c.total;
    }
    // While the user drags the slider its value is left alone, but the play state in the same
    // record is still taken over.
    a2dp.SetDraggingForTest(1);
    a2dp.SetProgress(77);
    Record(ZEL_BT_EVENT_PLAY_POSITION, BtPlayPosition{200000, 50000, 2});
    EXPECT_EQ(a2dp.GetProgress(), 77);
    EXPECT_EQ(wrapper->GetPlayState(), 2);
    // Losing the connection resets the play state to 0 and withdraws the source with a 0 in the
    // same message that offered it.
    Event(ZEL_BT_EVENT_A2DPCONNECT_STATE, 0);
    EXPECT_EQ(wrapper->GetPlayState(), 0);
    EXPECT_EQ(Messages(WM_MSG_AVAILABLE_SOURCE_CHANGED).back().lParam, 0);
}

// On a phone-link screen the phone's stream takes the source, and gives it back when it stops soon.
TEST_F(BtControllerTest, StreamOnAPhoneLinkScreenBorrowsTheSource) {
    // The border lies between the two: a stream that ends after 5 seconds returns the source, one
    // that lasted 25 seconds keeps it.
    for (DWORD closedAfter : {5000u, 25000u}) {
        CreateUp();
        // This is the source that has to come back later, so it is set before the stream starts.
        config.GetData().idCurSRC = 0x30000; // the radio plays
        s_playing = 1;
        SetCurPanel(0x16ffff);
        Event(ZEL_BT_EVENT_AUDIO_SOURCE_STATE, 3, nullptr, 1);
        EXPECT_TRUE(wrapper->IsA2dpVolumeOn());
        auto classes = Messages(WM_MSG_SWITCH_MEDIA_CLASS_SRC);
        ASSERT_EQ(classes.size(), 1u);
        // The source is requested under the id of the panel on screen, not under the Bluetooth
        // source's id.
        EXPECT_EQ(classes[0].wParam, 0x16ffffu);
        EXPECT_EQ(Messages(WM_MSG_SWITCH_AUDIO_SRC).size(), 1u);
        Run(closedAfter);
        // Leaves only the messages that the end of the stream causes.
        s_messages.clear();
        Event(ZEL_BT_EVENT_AUDIO_SOURCE_STATE, 3, nullptr, 0);
        classes = Messages(WM_MSG_SWITCH_MEDIA_CLASS_SRC);
        if (closedAfter < 20000) {
            ASSERT_EQ(classes.size(), 1u);
            EXPECT_EQ(classes[0].wParam, 0x30000u);
        } else {
            EXPECT_TRUE(classes.empty());
        }
        delete wrapper;
        wrapper = nullptr;
    }
}
