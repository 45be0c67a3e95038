// The in-call screen: which call it shows, which buttons it offers for it, the commands its buttons
// send, the DTMF keypad, the talk time and its entry and exit.
#include "BtControllerFixture.h"
#include "gui/ControlNotifyCode.h"
#include "home/SmartBarPhone.h"

namespace {

using Calls = std::vector<std::string>;
using P = CPanelBluetoothCall;

// Builds one status record. The state numbers used in these tests are 0 active, 1 held, 2
// dialling, 3 incoming and 4 waiting. The empty braces zero both texts, which gives the unbounded
// copies their terminators.
BtCallRecord CallOf(DWORD index, DWORD state, const char16_t* number, const char16_t* name = u"") {
    BtCallRecord record{index, state, {}, {}};
    std::char_traits<char16_t>::copy(record.szNumber, number, std::char_traits<char16_t>::length(number));
    std::char_traits<char16_t>::copy(record.szName, name, std::char_traits<char16_t>::length(name));
    return record;
}

// Stands in for the phone bar and keeps the arguments of Show in call order, so a test can check
// how often it was asked to appear and with what timeout.
class RecordingPhoneBar : public CSmartBarPhone {
public:
    BOOL Show(BOOL bShow, DWORD timeoutMs) override {
        shows.emplace_back(bShow, timeoutMs);
        return TRUE;
    }
    std::vector<std::pair<BOOL, DWORD>> shows;
};

class InCallPanelTest : public BtControllerTest {
protected:
    void SetUp() override {
        BtControllerTest::SetUp();
        call.SetApi(&api);
    }
    // The call-control actions sent since the last call.
    std::vector<LPARAM> TakeActions() {
        std::vector<LPARAM> out;
        for (const UIMessage& m : Messages(WM_MSG_BT_COMMAND))
            if (m.wParam == BT_CMD_CALL_CONTROL)
                out.push_back(m.lParam);
        // Empties the log of all messages, so a test calls this before a click to drop what its
        // own setup sent.
        s_messages.clear();
        return out;
    }
    BOOL Shown(int id) { return call.GetButton(id).IsVisible(); }
    // One active call 0, then a second call 1 in the given state.
    void TwoCalls(DWORD secondState) {
        // The count is raised before the status of the new call arrives, and the tests here keep
        // to that order.
        call.SetCallCount(1);
        call.UpdateCallInfo(CallOf(0, 0, u"100"));
        call.SetCallCount(2);
        call.UpdateCallInfo(CallOf(1, secondState, u"200"));
    }
};

} // namespace

TEST_F(InCallPanelTest, CallerNameFallsBackToUnknownContactAndStateTextFollows) {
    // A name equal to the number tells the user nothing new and counts as no name. An empty number
    // with a name keeps the name.
    struct Case {
        const char16_t* name;
        const char16_t* number;
        DWORD state;
        const char16_t* shownName;
        const char16_t* stateText;
    } cases[] = {
        {u"Ann", u"555", 3, u"Ann", u"Incoming Call"},
        {u"", u"555", 2, u"Unknown Contact", u"Dialing"},
        {u"555", u"555", 0, u"Unknown Contact", u"Connected"}, // a name that is only the number
        {u"Bob", u"", 1, u"Bob", u"Hold"},
    };
    for (const Case& c : cases) {
        // The count stays at 1 and the index at 0 through the loop, so each status must replace
        // the name and state text of the one before.
        call.SetCallCount(1);
        call.UpdateCallInfo(CallOf(0, c.state, c.number, c.name));
        EXPECT_EQ(std::u16string(call.GetSlotName(0).GetBuffer()), c.shownName) << c.state;
        EXPECT_EQ(std::u16string(call.GetSlotStateText(0).GetBuffer()), c.stateText);
    }
}

TEST_F(InCallPanelTest, ButtonsOfTheShownCallFollowItsState) {
    // One column serves audio transfer and mute, which appear together. The keypad has two,
    // because a held or dialling call shows it disabled: it can be used in state 0 alone.
    struct Case {
        DWORD state;
        BOOL keypad, keypadEnabled, audioAndMute, answer;
    } cases[] = {
        {0, 1, 1, 1, 0}, // active
        {1, 1, 0, 1, 0}, // held
        {2, 1, 0, 1, 0}, // dialling
        {3, 0, 0, 0, 1}, // incoming
        {4, 0, 0, 1, 1}, // waiting
    };
    for (const Case& c : cases) {
        call.SetCallCount(1);
        call.UpdateCallInfo(CallOf(0, c.state, u"100"));
        EXPECT_EQ(Shown(P::IDC_KEYPAD), c.keypad) << c.state;
        EXPECT_EQ(call.GetButton(P::IDC_KEYPAD).IsEnabled(), c.keypadEnabled) << c.state;
        EXPECT_EQ(Shown(P::IDC_AUDIO_TRANSFER), c.audioAndMute) << c.state;
        EXPECT_EQ(Shown(P::IDC_MIC_MUTE), c.audioAndMute) << c.state;
        EXPECT_EQ(Shown(P::IDC_ANSWER_0), c.answer) << c.state;
        // Hang-up is offered in all five states, beside Answer where the call has not been taken
        // yet.
        EXPECT_TRUE(Shown(P::IDC_HANGUP_0));
        EXPECT_FALSE(Shown(P::IDC_ANSWER_1) || Shown(P::IDC_HANGUP_1)); // slot 1 is not shown
        EXPECT_FALSE(Shown(P::IDC_SELECT_0) || Shown(P::IDC_SELECT_1));
        // Ends the call, so the next state is met as a new call and not as a change of this one.
        call.SetCallCount(0);
    }
}

TEST_F(InCallPanelTest, WaitingSecondCallComesToTheFrontAndOnlyAnActiveCallIsSwapped) {
    TwoCalls(4);
    // A waiting call needs an answer, so it takes the view from the active call 0.
    EXPECT_EQ(call.GetSelectedCall(), 1u);
    EXPECT_TRUE(Shown(P::IDC_SELECT_0) && Shown(P::IDC_SELECT_1));
    EXPECT_EQ(call.GetButton(P::IDC_SELECT_1).GetStatus(), CButtonGL::kSelected);
    EXPECT_TRUE(Shown(P::IDC_ANSWER_1) && Shown(P::IDC_HANGUP_1));
    // Call 0 still exists, but answer and hang-up are offered for the shown call alone.
    EXPECT_FALSE(Shown(P::IDC_ANSWER_0) || Shown(P::IDC_HANGUP_0));
    // A later status of call 0 keeps the user's view.
    call.UpdateCallInfo(CallOf(0, 0, u"100"));
    EXPECT_EQ(call.GetSelectedCall(), 1u);
    TakeActions();
    call.HandleControlMSG(P::IDC_SELECT_0, NOTIFY_CLICK, 0, 0); // call 1 still waiting: no swap
    EXPECT_EQ(TakeActions(), std::vector<LPARAM>{});
    EXPECT_EQ(call.GetSelectedCall(), 0u);
    call.HandleControlMSG(P::IDC_SELECT_0, NOTIFY_CLICK, 0, 0); // already shown: nothing
    // The click before this one, on the call already shown, sends nothing, so the single 8 in the
    // check below comes from here.
    call.HandleControlMSG(P::IDC_SELECT_1, NOTIFY_CLICK, 0, 0); // call 0 is active: swapped first
    EXPECT_EQ(TakeActions(), std::vector<LPARAM>{8});
    EXPECT_EQ(call.GetSelectedCall(), 1u);
}

TEST_F(InCallPanelTest, CountFallingToOneHidesTheSelectButtonsAndShowsTheCallLeft) {
    TwoCalls(0);
    // Moves the view to call 0, so that the last check proves it went over to the remaining call
    // 1.
    call.HandleControlMSG(P::IDC_SELECT_0, NOTIFY_CLICK, 0, 0);
    EXPECT_EQ(call.GetSelectedCall(), 0u);
    // The count alone does not say which call is left; the status that follows does, and it moves
    // the view.
    call.SetCallCount(1);
    EXPECT_FALSE(Shown(P::IDC_SELECT_0) || Shown(P::IDC_SELECT_1));
    call.UpdateCallInfo(CallOf(1, 0, u"200"));
    EXPECT_EQ(call.GetSelectedCall(), 1u);
}

TEST_F(InCallPanelTest, EachButtonSendsItsCallControlAction) {
    // The action depends on the calls as well as on the button. Hang-up of slot 0 sends 2 with one
    // call and 6 with two; hang-up of slot 1 sends 7 while that call waits and 3 once it is
    // active. In rows with a count of 1 the second state is not used.
    struct Case {
        const char* what;
        DWORD count;
        DWORD secondState;
        int id;
        LPARAM action;
    } cases[] = {
        {"answer", 1, 5, P::IDC_ANSWER_0, 0},
        {"hang up the one call", 1, 5, P::IDC_HANGUP_0, 2},
        {"hang up with two calls", 2, 0, P::IDC_HANGUP_0, 6},
        {"audio transfer", 1, 5, P::IDC_AUDIO_TRANSFER, 4},
        {"answer the second", 2, 4, P::IDC_ANSWER_1, 8},
        {"reject the waiting second", 2, 4, P::IDC_HANGUP_1, 7},
        {"hang up the active second", 2, 0, P::IDC_HANGUP_1, 3},
        {"microphone", 1, 5, P::IDC_MIC_MUTE, 9},
    };
    for (const Case& c : cases) {
        call.SetCallCount(1);
        call.UpdateCallInfo(CallOf(0, 0, u"100"));
        if (c.count == 2) {
            call.SetCallCount(2);
            call.UpdateCallInfo(CallOf(1, c.secondState, u"200"));
        }
        TakeActions();
        // The message goes straight to the handler, whatever the screen shows: Answer sends its 0
        // here although an active call hides that button.
        call.HandleControlMSG(c.id, NOTIFY_CLICK, 0, 0);
        EXPECT_EQ(TakeActions(), std::vector<LPARAM>{c.action}) << c.what;
        // Without this the next case would start with the calls of this one.
        call.SetCallCount(0);
    }
    call.HandleControlMSG(600, NOTIFY_CLICK, 0, 0); // not one of its controls
    EXPECT_EQ(TakeActions(), std::vector<LPARAM>{});
}

TEST_F(InCallPanelTest, KeypadSendsEachDigitAndShowsTheLastElevenOn800Pixels) {
    call.SetCallCount(1);
    call.UpdateCallInfo(CallOf(0, 0, u"100"));
    call.HandleControlMSG(P::IDC_KEYPAD, NOTIFY_CLICK, 0, 0);
    ASSERT_TRUE(call.IsKeypadShown());
    EXPECT_TRUE(Shown(P::IDC_KEY_HASH));
    // Discards calls recorded so far, so the list below holds the tones alone.
    api.Take();
    // The ids run from 519 for 1 to 527 for 9, then 0, * and #. Three more keys make fifteen, four
    // more than the display holds.
    const int keys[] = {519, 520, 521, 522, 523, 524, 525, 526, 527, 528, 529, 530, 519, 520, 521};
    for (int id : keys)
        call.HandleControlMSG(id, NOTIFY_CLICK, 0, 0);
    EXPECT_EQ(std::u16string(call.GetDTMF().GetBuffer()), u"1234567890*#123");
    EXPECT_EQ(api.Take(),
              (Calls{"DTMF 1", "DTMF 2", "DTMF 3", "DTMF 4", "DTMF 5", "DTMF 6", "DTMF 7", "DTMF 8", "DTMF 9",
                     "DTMF 0", "DTMF *", "DTMF #", "DTMF 1", "DTMF 2", "DTMF 3"}));
    // Button 0 is the display. Fifteen digits less the first four leave eleven, while GetDTMF
    // keeps them all.
    EXPECT_EQ(std::u16string(call.GetButton(0).GetCaption()), u"567890*#123");
    call.HandleControlMSG(P::IDC_KEYPAD, NOTIFY_CLICK, 0, 0); // hiding clears the digits
    EXPECT_FALSE(Shown(P::IDC_KEY_1));
    EXPECT_EQ(call.GetDTMF().GetLength(), 0);
}

TEST_F(InCallPanelTest, AudioTransferAndMuteChangeTheirIcons) {
    // Mode 1 has the sound in the car, where muting the microphone makes sense; mode 0 has it in
    // the phone.
    call.SetAudioTransferMode(1);
    EXPECT_EQ(call.GetIconTexture(P::IDC_AUDIO_TRANSFER), 1106);
    EXPECT_TRUE(call.GetButton(P::IDC_MIC_MUTE).IsEnabled());
    call.SetMicMute(TRUE);
    EXPECT_EQ(call.GetIconTexture(P::IDC_MIC_MUTE), 1112);
    call.SetMicMute(FALSE);
    EXPECT_EQ(call.GetIconTexture(P::IDC_MIC_MUTE), 1111);
    call.SetAudioTransferMode(0); // in the phone the car microphone has nothing to mute
    EXPECT_EQ(call.GetIconTexture(P::IDC_AUDIO_TRANSFER), 1107);
    EXPECT_FALSE(call.GetButton(P::IDC_MIC_MUTE).IsEnabled());
}

TEST_F(InCallPanelTest, TalkTimeCountsFromTheFirstActiveStatus) {
    call.SetCallCount(1);
    call.UpdateCallInfo(CallOf(0, 2, u"100"));
    // A dialling call has no talk time yet, so the text is empty and not 00:00.
    EXPECT_EQ(call.GetTalkTimeText().GetLength(), 0);
    call.UpdateCallInfo(CallOf(0, 0, u"100"));
    // 30 s here and 35 s below make 65 s, shown as 01:05. Had the repeated status restarted the
    // count, the text would be 00:35.
    Run(30000);
    call.UpdateCallInfo(CallOf(0, 0, u"100")); // a repeated status does not restart it
    Run(35000);
    EXPECT_EQ(std::u16string(call.GetTalkTimeText().GetBuffer()), u"01:05");
}

TEST_F(InCallPanelTest, EnteringWithoutACallGoesHomeAndLeavingDuringOneShowsThePhoneBar) {
    RecordingPhoneBar bar;
    call.SetPhoneSmartBar(&bar);
    call.OnEnterPanel(0, 0, nullptr);
    EXPECT_EQ(TakePages(), std::vector<DWORD>{0x1ffff});
    call.SetCallCount(1);
    call.UpdateCallInfo(CallOf(0, 0, u"100"));
    call.OnEnterPanel(0, 0, nullptr);
    EXPECT_EQ(TakePages(), std::vector<DWORD>{});
    // Opens the keypad, so that leaving the screen has something to close.
    call.HandleControlMSG(P::IDC_KEYPAD, NOTIFY_CLICK, 0, 0);
    call.OnQuitPanel(0, 0, nullptr);
    EXPECT_FALSE(call.IsKeypadShown());
    // The whole list is compared, so it also shows that neither entry, with or without a call,
    // asked for the bar.
    EXPECT_EQ(bar.shows, (std::vector<std::pair<BOOL, DWORD>>{{1, 0xFFFFFFFF}}));
    // The bar is a local variable, so the panel must let go of it before the test returns.
    call.SetPhoneSmartBar(nullptr);
}
