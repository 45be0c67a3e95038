// The connection test, the iperf client chooser and the server page with a fake adapter, and the
// settings container's numbers for the five pages.
#include "factory/NetworkTestPages.h"
#include "NetworkTestPagesFixture.h"

namespace {

int Lines(const std::u16string& text) {
    // One more than the line breaks: "a\nb\nc" has two breaks and three lines, while an empty text
    // has none.
    return text.empty() ? 0 : 1 + static_cast<int>(std::count(text.begin(), text.end(), u'\n'));
}

} // namespace

TEST_F(NetworkTestPagesTest, ConnectTestShowsTheReportOrTheError) {
    CPanelSettingConnectTest page;
    Make(page, 23);
    Enter(page);
    struct Case {
        std::string report;
        int result;
        std::u16string shown;
    };
    // An empty report with result 0 is a success and shows nothing. A result other than 0 counts
    // as an error whatever its sign, and its number is shown in place of the report.
    const Case cases[] = {
        {"link ok\nphone 1\nusb 2.0", 0, u"link ok\nphone 1\nusb 2.0"},
        {"", 0, u""},
        {"", -5, u"Error : -5"},
        {"", 7, u"Error : 7"},
    };
    for (const Case& c : cases) {
        adapter.testerReport = c.report;
        adapter.testerResult = c.result;
        page.HandleControlMSG(CPanelSettingConnectTest::IDC_SETTING_BTN_START_CONNECT_TEST, 4, 0, 0);
        EXPECT_EQ(page.GetResult(), c.shown);
    }
    EXPECT_EQ(Beeps(), 0u); // the test button gives no click
    adapter.testerReport = "a\nb\nc";
    adapter.testerResult = 0;
    page.HandleControlMSG(CPanelSettingConnectTest::IDC_SETTING_BTN_START_CONNECT_TEST, 4, 0, 0);
    EXPECT_EQ(Lines(page.GetResult()), 3);
    Frames(page, 2);
    // Entering the page again has to clear the last result, or an old report would pass for a new
    // one.
    Enter(page);
    EXPECT_TRUE(page.GetResult().empty());
    Tap(page, page.GetTestButton()); // a tap runs it as the click does
    // Four calls from the cases, one for the three-line report and one from the tap.
    EXPECT_EQ(adapter.testerCalls, 6);
    Tap(page, page.GetBackButton());
    EXPECT_EQ(PagesRequested(), (std::vector<int>{16}));
    // The tap on the test button adds no beep, so the single one belongs to the back button.
    EXPECT_EQ(Beeps(), 1u);
}

// A report that fills the whole buffer without its NUL is read only within the buffer.
TEST_F(NetworkTestPagesTest, ConnectTestReadsNoFurtherThanTheBuffer) {
    CPanelSettingConnectTest page;
    Make(page, 23);
    Enter(page);
    // The fake copies no more than the length it is given and adds a NUL only if there is room.
    // With ten bytes too many there is none, so the page has to stop at the buffer's size by
    // itself.
    adapter.testerReport = std::string(CPanelSettingConnectTest::kReportBytes + 10, 'r');
    page.HandleControlMSG(CPanelSettingConnectTest::IDC_SETTING_BTN_START_CONNECT_TEST, 4, 0, 0);
    EXPECT_EQ(page.GetResult().size(), size_t(CPanelSettingConnectTest::kReportBytes));
}

TEST_F(NetworkTestPagesTest, ChooserOffersRunTestsOnlyForAnAddressThatParses) {
    CPanelSettingIperfClient page;
    Make(page, 20);
    Enter(page);
    EXPECT_TRUE(page.GetPlaceholder().IsVisible());
    EXPECT_FALSE(page.GetEraseKey().IsVisible());
    EXPECT_FALSE(page.GetRunButton().IsEnabled());
    page.HandleControlMSG(CPanelSettingIperfClient::IDC_SETTING_BTN_IPERF_ERASE, 4, 0,
                          0); // on empty: no change
    EXPECT_TRUE(page.GetPlaceholder().IsVisible());
    struct Step {
        WCHAR key;
        bool valid;
    };
    // 1 2 7 . 0 . 0 . 2 then "." breaks the form again
    const Step steps[] = {{u'1', false}, {u'2', false}, {u'7', false}, {u'.', false}, {u'0', true},
                          {u'.', false}, {u'0', true},  {u'.', false}, {u'2', true}};
    for (const Step& s : steps) {
        // The key's control id is looked up through KeyChar, so the test does not depend on the
        // order of the keys; 0 remains if no key gives the character.
        int id = 0;
        for (int k = CPanelSettingIperfClient::IDC_SETTING_BTN_IPERF_KEY_FIRST;
             k <= CPanelSettingIperfClient::IDC_SETTING_BTN_IPERF_KEY_LAST; ++k)
            if (CPanelSettingIperfClient::KeyChar(k) == s.key)
                id = k;
        page.HandleControlMSG(id, 4, 0, 0);
        EXPECT_EQ(bool(page.GetRunButton().IsEnabled()), s.valid) << char(s.key);
    }
    EXPECT_EQ(adapter.address, u"127.0.0.2");
    EXPECT_FALSE(page.GetPlaceholder().IsVisible());
    EXPECT_TRUE(page.GetEraseKey().IsVisible());
    // The chooser starts on TCP, so the first run asks for page 21; after the switch to UDP the
    // same button asks for page 22.
    page.HandleControlMSG(CPanelSettingIperfClient::IDC_SETTING_BTN_IPERF_RUN, 4, 0, 0);
    page.HandleControlMSG(CPanelSettingIperfClient::IDC_SETTING_BTN_IPERF_UDP, 4, 0, 0);
    page.HandleControlMSG(CPanelSettingIperfClient::IDC_SETTING_BTN_IPERF_RUN, 4, 0, 0);
    EXPECT_EQ(PagesRequested(), (std::vector<int>{21, 22}));
    Enter(page); // the choice survives a return
    EXPECT_TRUE(page.IsUDP());
}

TEST_F(NetworkTestPagesTest, ChooserShowsTheEndOfALongAddress) {
    CPanelSettingIperfClient page;
    Make(page, 20);
    // The address sits in the adapter before the page is entered, so the page must take it from
    // there and not from its own keys.
    adapter.address = u"fe80:0000:0000:0000:0211:22ff:fe33:4455%12";
    Enter(page);
    const std::u16string shown = Text(page.GetAddressField().GetCaption());
    EXPECT_EQ(shown.size(), size_t(CPanelSettingIperfClient::kShownChars));
    // The address has 42 characters, so the first 14 are cut and the field shows
    // ":0000:0211:22ff:fe33:4455%12". The run button still depends on the whole address.
    EXPECT_EQ(shown, adapter.address.substr(adapter.address.size() - 28));
    EXPECT_TRUE(page.GetRunButton().IsEnabled());
    adapter.address.clear();
    page.OnCarPlayMsg(2); // a session change refreshes at once
    EXPECT_TRUE(page.GetPlaceholder().IsVisible());
}

TEST_F(NetworkTestPagesTest, ServerPageShowsTheUnitsAddressAndFollowsTheSession) {
    CPanelSettingIperfServer page;
    Make(page, 19);
    adapter.serverAddress = "127.0.0.1";
    Enter(page);
    EXPECT_EQ(Text(page.GetAddressField().GetCaption()), u"127.0.0.1");
    EXPECT_EQ(Text(page.GetTCPClientCommand().GetCaption()),
              u"iperf -c 127.0.0.1 \n-w 128k -t 10.0 -i 1.0 -p 5001 -V");
    EXPECT_EQ(Text(page.GetUDPClientCommand().GetCaption()),
              u"iperf -c 127.0.0.1 \n-w 128k -t 10.0 -i 1.0 -p 5001 -V -l 1448 -u -b 100m");
    adapter.serverAddress.clear();
    page.OnCarPlayMsg(2);
    // Unlike the chooser, this page leaves its captions alone when the message arrives and reads
    // the address again on the next frame.
    EXPECT_EQ(Text(page.GetAddressField().GetCaption()), u"127.0.0.1"); // until the next frame
    Frames(page, 1);
    EXPECT_EQ(Text(page.GetAddressField().GetCaption()), u"");
    EXPECT_EQ(Text(page.GetTCPClientCommand().GetCaption()), u"");
    // A find result of 0 means the caption begins with this text.
    EXPECT_EQ(Text(page.GetInstruction().GetCaption()).find(u"No network interfaces"), 0u);
}

TEST(NetworkTestPages, ContainerNumbersOfThePages) {
    CNetworkTestPages pages;
    EXPECT_EQ(pages.Page(19), &pages.Server());
    EXPECT_EQ(pages.Page(20), &pages.Client());
    EXPECT_EQ(pages.Page(21), &pages.TCP());
    EXPECT_EQ(pages.Page(22), &pages.UDP());
    EXPECT_EQ(pages.Page(23), &pages.ConnectTest());
    // The numbers just outside 19 to 23 give a null pointer, so a caller must check the result
    // before using it.
    EXPECT_EQ(pages.Page(18), nullptr);
    EXPECT_EQ(pages.Page(24), nullptr);
}
