// The phone screen's dial pad: the typed number and its shown tail, the long presses of 0 and *, the
// call key's dial and recall, the bound of what the adapter dials, and the call-back box.
#include "bluetooth/DialString.h"
#include "BtControllerFixture.h"
#include "gui/ControlNotifyCode.h"

namespace {

using Calls = std::vector<std::string>;
using P = CPanelBluetoothMain;

// Maps a null buffer to an empty string, because building a std::u16string from a null pointer is
// undefined behaviour.
std::u16string Text(const CWideString& s) {
    return s.GetBuffer() ? s.GetBuffer() : u"";
}

// The braces zero the entry and so supply the terminators: length() leaves the null out and the
// copies write characters alone. The copies check no field size, so a text must be shorter than
// its field.
BtCallLogEntry Entry(const char16_t* name, const char16_t* number) {
    BtCallLogEntry e{};
    std::char_traits<char16_t>::copy(e.szName, name, std::char_traits<char16_t>::length(name));
    std::char_traits<char16_t>::copy(e.szNumber, number, std::char_traits<char16_t>::length(number));
    return e;
}

class DialPadTest : public BtControllerTest {
protected:
    void SetUp() override {
        BtControllerTest::SetUp();
        main.SetApi(&api);
    }
    // Sends the press without a release or click, which is enough for a digit since digits type on
    // the press.
    void Press(int id) { main.HandleControlMSG(id, NOTIFY_PRESSED, 0, 0); }
};

} // namespace

TEST(DialString, ShowsTheTailAfterTypingDeletingAndSetting) {
    const std::u16string twentyFive = u"1234567890123456789012345";
    CDialString dial;
    // Typed one by one, because Append leaves a shorter tail on the display than Delete and Set
    // do.
    for (char16_t c : twentyFive)
        dial.Append(c);
    // 25 - 19 = 6, so the tail starts at the seventh digit: 7890123456789012345.
    EXPECT_EQ(Text(dial.GetDisplay()), twentyFive.substr(25 - 19)); // typed: the last 19
    dial.Delete(1);
    // 24 digits remain and 24 - 20 = 4, so the tail runs from the fifth digit up to the one before
    // the deleted 5.
    EXPECT_EQ(Text(dial.GetDisplay()), twentyFive.substr(24 - 20, 20)); // deleted: the last 20
    dial.Set(twentyFive.c_str());
    EXPECT_EQ(Text(dial.GetDisplay()), twentyFive.substr(5));
    // A count of 0 empties the whole number instead of deleting nothing; the panel tests use
    // DeleteDialChars(0) in the same way.
    dial.Delete(0);
    EXPECT_TRUE(dial.IsEmpty());
    EXPECT_EQ(Text(dial.GetDisplay()), u"");
    dial.Delete(3); // nothing to delete
    EXPECT_TRUE(dial.IsEmpty());
}

TEST(DialString, StopsAtTheLongestNumberTheAdapterDials) {
    CDialString dial;
    for (int i = 0; i < CDialString::kMaxLength; ++i)
        EXPECT_TRUE(dial.Append(u'5'));
    // A full number refuses the digit and stays as it was, so the length below is still 255.
    EXPECT_FALSE(dial.Append(u'6'));
    EXPECT_EQ(dial.GetNumber().GetLength(), 255);
    const std::u16string long300(300, u'7');
    // Set cuts where Append refuses: of 300 digits the first 255 fit.
    dial.Set(long300.c_str());
    EXPECT_EQ(dial.GetNumber().GetLength(), 255);
}

TEST_F(DialPadTest, HoldingZeroOrStarReplacesTheDigit) {
    const struct {
        int id;
        const char16_t* number;
    } cases[] = {{P::IDC_BT_BTN_DIAL_0, u"1+"}, {P::IDC_BT_BTN_DIAL_STAR, u"1,"}};
    for (const auto& c : cases) {
        // Drops the number the case before left. The 1 typed next shows that the long press
        // replaces the last character and not the whole number.
        main.DeleteDialChars(0);
        Press(P::IDC_BT_BTN_DIAL_1);
        Press(c.id);
        // The press has already typed its own character, so the number goes from 1 to 10 and then
        // to 1+.
        main.HandleControlMSG(c.id, NOTIFY_LONG_PRESS, 0, 0);
        EXPECT_EQ(Text(main.GetDial().GetNumber()), c.number);
    }
    main.HandleControlMSG(P::IDC_BT_BTN_DIAL_POUND, NOTIFY_LONG_PRESS, 0, 0); // # has no long press
    main.HandleControlMSG(P::IDC_BT_BTN_DIAL_1, NOTIFY_CLICK, 0, 0);          // digits type on the press only
    EXPECT_EQ(Text(main.GetDial().GetNumber()), u"1,");
    main.HandleControlMSG(P::IDC_BT_BTN_DIAL_DELETE, NOTIFY_CLICK, 0, 0);
    EXPECT_EQ(Text(main.GetDial().GetNumber()), u"1");
}

TEST_F(DialPadTest, CallKeyDialsAndAnEmptyNumberRecallsTheLastWithoutDialling) {
    // Counts up from the id of 1, so + 4 is the 5 key. The cast gives the list a single element
    // type, int, which the loop needs to deduce it.
    for (int id : {P::IDC_BT_BTN_DIAL_1 + 4, P::IDC_BT_BTN_DIAL_1 + 4, P::IDC_BT_BTN_DIAL_1 + 4,
                   static_cast<int>(P::IDC_BT_BTN_DIAL_0)})
        Press(id);
    main.HandleControlMSG(P::IDC_BT_BTN_CALL, NOTIFY_CLICK, 0, 0);
    EXPECT_EQ(api.Take(), Calls{"Dial 5550"});
    EXPECT_TRUE(main.GetDial().IsEmpty());
    // The first click emptied the number, so this one brings 5550 back to the display, and it
    // takes a third click to dial it.
    main.HandleControlMSG(P::IDC_BT_BTN_CALL, NOTIFY_CLICK, 0, 0);
    EXPECT_EQ(api.Take(), Calls{});
    EXPECT_EQ(Text(main.GetDial().GetDisplay()), u"5550");
    main.HandleControlMSG(P::IDC_BT_BTN_CALL, NOTIFY_CLICK, 0, 0);
    EXPECT_EQ(api.Take(), Calls{"Dial 5550"});
}

TEST_F(DialPadTest, CallBackDialsTheNumberTheBoxShowedEvenAfterTheLogChanged) {
    main.AddCallLogEntry(Entry(u"Ann", u"3012345678"));
    main.AddCallLogEntry(Entry(u"Bob", u"5550000"));
    main.HandleControlMSG(P::IDC_BT_LIST_CALL_LOG, NOTIFY_CLICK, 1, 0);
    auto boxes = Messages(WM_MSG_MESSAGE_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, u"Call Bob");
    EXPECT_EQ(boxes[0].text, u"5550000");
    // The download after a call refreshes the log while the box is open.
    main.ClearCallLogList();
    main.AddCallLogEntry(Entry(u"Cy", u"999"));
    // Answers Yes (1) for row 1 while the new log has row 0 alone. The number must therefore come
    // from what was kept when the box opened, not from the log.
    boxes[0].callback(P::IDC_CALL_BACK_ANSWER, 1, 0, 0, boxes[0].context);
    EXPECT_EQ(api.Take(), Calls{"Dial 5550000"});
    main.HandleControlMSG(P::IDC_BT_LIST_CALL_LOG, NOTIFY_CLICK, 0, 0);
    main.HandleControlMSG(P::IDC_CALL_BACK_ANSWER, 2, 0, 0); // No
    EXPECT_EQ(api.Take(), Calls{});
    main.HandleControlMSG(P::IDC_BT_LIST_CALL_LOG, NOTIFY_CLICK, 5, 0); // no such row
    // Two boxes in all, from the clicks on rows 1 and 0; row 5 opened none.
    EXPECT_EQ(Messages(WM_MSG_MESSAGE_BOX).size(), 2u);
}

TEST_F(DialPadTest, DownloadIsRefusedWhileASyncRunsAndCancelStopsIt) {
    main.OnDownloadStarted();
    main.HandleControlMSG(P::IDC_BT_BTN_DOWNLOAD_PB, NOTIFY_CLICK, 0, 0);
    EXPECT_TRUE(Messages(WM_MSG_BT_COMMAND).empty());
    // Until this notice the button is refused without a command; after it the same click sends one
    // and moves the phonebook state to 1.
    main.OnDownloadFinished();
    main.HandleControlMSG(P::IDC_BT_BTN_DOWNLOAD_PB, NOTIFY_CLICK, 0, 0);
    auto commands = Messages(WM_MSG_BT_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, 14u);
    EXPECT_EQ(main.GetPhonebookState(), 1);
    main.HandleControlMSG(P::IDC_BT_BTN_CANCEL_DOWNLOAD, NOTIFY_CLICK, 0, 0);
    EXPECT_EQ(api.Take(), Calls{"DownloadPB 0"});
    EXPECT_EQ(main.GetPhonebookState(), 0);
}
