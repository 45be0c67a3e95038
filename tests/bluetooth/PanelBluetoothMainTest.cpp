// The phone screen on a real GL ES frame with injected touches and the manual clock: its tabs and
// pages, the rows the controller hands it, device search, pairing, connecting and deleting, the first
// call-log download, the contact search, the number popup and the phonebook sync.
#include <filesystem>
#include <fstream>

#include "BtControllerFixture.h"
#include "gui/ControlNotifyCode.h"
#include "gui/GlScreen.h"
#include "gui/ListItemGL.h"
#include "gui/TextGL.h"

namespace {

using Calls = std::vector<std::string>;
using P = CPanelBluetoothMain;

// Turns a null text into an empty string, so that captions and tags which were never set can be
// compared.
std::u16string Text(const WCHAR* s) {
    return s ? s : u"";
}

// N is deduced from the field, and the copy stops there. A text of N characters or more fills the
// field without a terminator; a shorter one relies on the zeros already in the record.
template <size_t N> void Put(WCHAR (&field)[N], const char16_t* text) {
    std::char_traits<char16_t>::copy(field, text, std::min(N, std::char_traits<char16_t>::length(text)));
}

// The three connection flags default to 0, so a device made from three texts is one that is not
// connected.
BtDeviceRecord Device(const char16_t* id, const char16_t* name, const char16_t* address, DWORD hfp = 0,
                      DWORD a2dp = 0, DWORD spp = 0) {
    BtDeviceRecord d{};
    Put(d.szID, id);
    Put(d.szName, name);
    Put(d.szAddress, address);
    d.bHfpConnected = hfp;
    d.bA2dpConnected = a2dp;
    d.bSppConnected = spp;
    return d;
}

PhonebookContact Contact(DWORD id, const char16_t* name,
                         std::vector<std::pair<DWORD, const char16_t*>> numbers) {
    PhonebookContact c;
    c.id = id;
    Put(c.szName, name);
    for (auto [type, text] : numbers) {
        PhonebookNumber n{};
        n.type = type;
        Put(n.szNumber, text);
        c.numbers.push_back(n);
    }
    // Taken from the vector after the loop, so the count and the numbers agree, also for a contact
    // without numbers.
    c.numberCount = static_cast<DWORD>(c.numbers.size());
    return c;
}

BtCallLogEntry Call(DWORD type, const char16_t* name, const char16_t* number) {
    BtCallLogEntry e{};
    e.callType = type;
    Put(e.szName, name);
    Put(e.szNumber, number);
    Put(e.szDate, u"2026-12-01");
    Put(e.szTime, u"10:00");
    return e;
}

// Drives the panel in two ways: by touches at screen places, which need drawn frames and a moving
// clock, and by control messages or the controller's notices sent directly. Commands for the
// controller are read from the message log, adapter calls from api.
class PhonePanelTest : public BtControllerTest {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, since the touch tests depend on
        // drawn frames.
        ASSERT_TRUE(screen.IsReady());
        BtControllerTest::SetUp();
        main.SetApi(&api);
        main.OnEnterPanel(0, 0, nullptr);
        Frames(2);
    }
    // Does not advance the clock itself, so a test decides separately how many frames are drawn
    // and how much time passes.
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            screen.BeginFrame();
            main.Render();
        }
    }
    // Frames until the lists rest (a list takes taps only then).
    void Settle() {
        // The limit of 100 frames keeps a list that never comes to rest from hanging the test; the
        // loop then simply ends and the tap goes ahead.
        for (int i = 0; i < 100 && !(main.IsReady() && main.List(P::IDC_BT_LIST_PAGES).IsReady() &&
                                     main.List(P::IDC_BT_LIST_DEVICES).IsReady());
             ++i)
            Frames();
    }
    // A tap where the README says the control is drawn, and the frames after it.
    void Tap(int x, int y) {
        Settle();
        TouchPoint pt = {x, y};
        main.OnTouchDown(&pt);
        // A tap moves the clock by 20 ms while the finger is down and 10 ms after the frames, 30
        // ms in all. Tests of the time limits have to allow for that.
        velmora::Clock::Advance(20);
        main.OnTouchUp(&pt);
        Frames(2);
        velmora::Clock::Advance(10);
    }
    // The module came up long ago, and the phone is listed.
    void ModuleUp() {
        // Status 1 starts the period in which device taps are ignored; the clock then passes its
        // end by 1 ms.
        main.OnIniStatus(1);
        velmora::Clock::Advance(P::kModuleSettleMs + 1);
    }
    void ConnectPhone() {
        // Starts from an empty list, so the phone is row 0, and lists it before the connect notice
        // arrives.
        main.ClearDeviceList();
        main.AddPairedDevice(Device(u"P0", u"Pixel", u"AB:CD:EF:12:34:56", 1, 1));
        main.OnHfpConnected(1);
        Frames();
    }
    std::vector<WPARAM> Commands() {
        std::vector<WPARAM> out;
        for (const UIMessage& m : Messages(WM_MSG_BT_COMMAND))
            out.push_back(m.wParam);
        // Removes the Bluetooth commands and leaves other messages in the log, so keyboard, media
        // and setting messages can still be checked later.
        std::erase_if(s_messages, [](const UIMessage& m) { return m.message == WM_MSG_BT_COMMAND; });
        return out;
    }
    BOOL Shown(int id) { return main.GetButton(id).IsVisible(); }
    BOOL ListShown(int id) { return main.GetList(id).IsVisible(); }
    std::u16string Caption(int id) { return Text(main.GetButton(id).GetCaption()); }
    std::vector<std::u16string> Rows(int id) {
        std::vector<std::u16string> out;
        const CListBoxGL& list = main.GetList(id);
        for (int i = 0; i < list.GetItemCount(); ++i)
            out.push_back(Text(list.GetItemText(i)));
        return out;
    }

    // The tap coordinates in this file assume this size.
    GlScreen screen{800, 480};
};

// Screen places of the README: Home, the tab rows, the device rows, Search, the contact rows.
constexpr int kTabX = 110;
// Rows are 80 pixels apart: Device at 160, History at 240, Contact at 320 and Dial at 400.
int TabY(int row) {
    return 160 + 80 * row;
}
constexpr int kContentX = 500;
// Row 0 is tapped at y 100 and row 1 at 180.
int DeviceRowY(int row) {
    return 100 + 80 * row;
}

} // namespace

TEST_F(PhonePanelTest, WithoutAPhoneOnlyTheDeviceTabAndItsPageShow) {
    EXPECT_EQ(Rows(P::IDC_BT_LIST_PAGES), std::vector<std::u16string>{u"Device"});
    EXPECT_EQ(main.GetPage(), 1);
    EXPECT_TRUE(ListShown(P::IDC_BT_LIST_DEVICES));
    EXPECT_FALSE(Shown(P::IDC_BT_BTN_SEARCH_DEVICE)) << "not before the module is up";
    // The search button waits for the module, while the device list above is shown without it.
    main.OnIniStatus(1);
    EXPECT_TRUE(Shown(P::IDC_BT_BTN_SEARCH_DEVICE));
    EXPECT_EQ(Caption(P::IDC_BT_BTN_SEARCH_DEVICE), u"Search");
    for (int id : {P::IDC_BT_BTN_CALL, P::IDC_BT_BTN_DIAL_1, P::IDC_BT_BTN_SYNC, P::IDC_BT_BTN_DOWNLOAD_PB})
        EXPECT_FALSE(Shown(id)) << id;
}

TEST_F(PhonePanelTest, EachPageShowsItsControls) {
    ModuleUp();
    ConnectPhone();
    EXPECT_EQ(Rows(P::IDC_BT_LIST_PAGES),
              (std::vector<std::u16string>{u"Device", u"History", u"Contact", u"Dial"}));
    EXPECT_EQ(main.GetPage(), 4) << "a connected phone opens the dial pad";
    // The phonebook state is 0 with no phonebook, 1 during a download and 2 once loaded. It
    // changes page 3 alone: Download in state 0, Cancel in 1, the contacts with Sync and their
    // search in 2.
    struct Case {
        int page, phonebookState;
        BOOL search, devices, callLog, contacts, download, cancel, sync, keys;
    } cases[] = {
        {1, 0, 1, 1, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 1, 0, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0, 1, 0, 0, 0},
        {3, 1, 0, 0, 0, 0, 0, 1, 0, 0}, {3, 2, 0, 0, 0, 1, 0, 0, 1, 0}, {4, 2, 0, 0, 0, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // Reaches the state through the panel's own calls: a count of 1 gives state 2, a count of
        // 0 gives state 0, and the reload request below turns that into 1.
        main.OnPhonebookLoaded(c.phonebookState == 2 ? 1 : 0);
        if (c.phonebookState == 1)
            main.RequestPhonebookReload();
        main.SelectPage(c.page);
        EXPECT_EQ(main.GetEnterParam(), c.page);
        EXPECT_EQ(Shown(P::IDC_BT_BTN_SEARCH_DEVICE), c.search) << c.page;
        EXPECT_EQ(ListShown(P::IDC_BT_LIST_DEVICES), c.devices) << c.page;
        EXPECT_EQ(ListShown(P::IDC_BT_LIST_CALL_LOG), c.callLog) << c.page;
        EXPECT_EQ(ListShown(P::IDC_BT_LIST_CONTACTS), c.contacts) << c.page << c.phonebookState;
        EXPECT_EQ(Shown(P::IDC_BT_BTN_DOWNLOAD_PB), c.download) << c.page << c.phonebookState;
        EXPECT_EQ(Shown(P::IDC_BT_BTN_CANCEL_DOWNLOAD), c.cancel) << c.page << c.phonebookState;
        EXPECT_EQ(Shown(P::IDC_BT_BTN_SYNC), c.sync) << c.page << c.phonebookState;
        EXPECT_EQ(Shown(P::IDC_BT_BTN_SEARCH_CONTACT), c.sync) << c.page << c.phonebookState;
        EXPECT_EQ(Shown(P::IDC_BT_BTN_DIAL_1) && Shown(P::IDC_BT_BTN_CALL), c.keys) << c.page;
        EXPECT_FALSE(Shown(P::IDC_BT_BTN_DIAL_DELETE)) << "no number typed";
    }
    // The loop ended on the dial page, so a single digit is enough to bring up the delete key.
    main.AppendDialChar(u'5');
    EXPECT_TRUE(Shown(P::IDC_BT_BTN_DIAL_DELETE));
    main.SelectPage(2);
    EXPECT_FALSE(Shown(P::IDC_BT_BTN_DIAL_DELETE));
    // 0 and 5 lie just outside the pages 1 to 4 and are ignored, so page 2 stays.
    main.SelectPage(0); // not a page
    main.SelectPage(5);
    EXPECT_EQ(main.GetPage(), 2);
}

TEST_F(PhonePanelTest, TheEnterParameterChoosesThePageAndRecordsTheMusicTile) {
    ModuleUp();
    ConnectPhone();
    // The low word, 1, chooses the page and the high word, 2, is kept as the source of the entry.
    // Without it the connected phone would open page 4.
    main.OnEnterPanel(0x20001, 0, nullptr);
    EXPECT_EQ(main.GetPage(), 1);
    EXPECT_EQ(main.GetEnterSource(), 2);
    main.OnA2dpConnected(1); // the music tile asked for the phone: its music is chosen once it is there
    auto media = Messages(WM_MSG_MEDIA_COMMAND);
    ASSERT_EQ(media.size(), 1u);
    EXPECT_EQ(media[0].wParam, 2u);
    EXPECT_EQ(media[0].lParam, 11);
    // The request is used up by the first A2DP connection, so a later one does not choose the
    // music again.
    EXPECT_EQ(main.GetEnterSource(), 0);
    // A parameter of 0 names no page, so the choice falls to the dial pad of the connected phone.
    main.OnEnterPanel(0, 0, nullptr);
    EXPECT_EQ(main.GetPage(), 4);
}

TEST_F(PhonePanelTest, DeviceRowsSayHowThePhoneIsConnected) {
    // The key is 2 for a connected phone, 1 for a paired one and 0 for one just found. A device
    // without a name shows its address, and a found one has no tag.
    struct Case {
        BtDeviceRecord device;
        BOOL paired;
        const char16_t *caption, *tag;
        int key;
    } cases[] = {
        {Device(u"P0", u"Pixel", u"AB:CD:EF:12:34:56", 1, 1), 1, u"Pixel", u"Connected HFP A2DP AVRCP", 2},
        {Device(u"P1", u"Moto", u"AB:CD:EF:12:34:57", 0, 0, 1), 1, u"Moto", u"Paired, Click to connect", 1},
        {Device(u"I0", u"", u"11:22:33:44:55:66"), 0, u"11:22:33:44:55:66", u"", 0},
    };
    for (const Case& c : cases) {
        main.ClearDeviceList();
        // Takes row 0, so the device under test is row 1 and a selection left at 0 cannot pass for
        // the right one.
        main.AddFoundDevice(Device(u"I9", u"Other", u"99:99:99:99:99:99"));
        if (c.paired)
            main.AddPairedDevice(c.device);
        else
            main.AddFoundDevice(c.device);
        const CListBoxGL& list = main.GetList(P::IDC_BT_LIST_DEVICES);
        CListItemGL* row = list.GetItem(1);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(Text(row->GetText()), c.caption);
        EXPECT_EQ(Text(row->GetTagText()), c.tag);
        EXPECT_EQ(row->GetID(), c.key);
        EXPECT_EQ(list.GetCurSel() == 1, c.key == 2) << "the connected phone's row is selected";
        EXPECT_EQ(main.IsDeviceConnected(), c.key == 2) << "SPP alone is no connection";
    }
}

TEST_F(PhonePanelTest, SearchThenATapPairsAndATapInTheFirstSecondsDoesNothing) {
    main.OnIniStatus(1);
    Frames();
    Tap(kContentX, 430); // Search
    EXPECT_EQ(api.Take(), Calls{"InquiryDevice 1"});
    EXPECT_TRUE(main.IsSearching());
    EXPECT_EQ(Caption(P::IDC_BT_BTN_SEARCH_DEVICE), u"Cancel");
    main.ClearDeviceList();
    main.AddFoundDevice(Device(u"I0", u"", u"11:22:33:44:55:66"));
    // The end of the search turns the button from Cancel back to Search without another tap.
    main.OnInquiryFinished();
    EXPECT_EQ(Caption(P::IDC_BT_BTN_SEARCH_DEVICE), u"Search");
    Frames();
    Tap(kContentX, DeviceRowY(0)); // within 4 s of the module coming up
    EXPECT_EQ(api.Take(), Calls{});
    // The time the taps took is added to this, so the settle time is certainly over.
    velmora::Clock::Advance(P::kModuleSettleMs);
    Tap(kContentX, DeviceRowY(0));
    EXPECT_EQ(api.Take(), Calls{"PairDevice I0 0"});
    EXPECT_EQ(Text(main.GetList(P::IDC_BT_LIST_DEVICES).GetSelectedTagText()), u"Pairing and Connecting...");
    // List and button stay disabled while the pairing runs, so no second device can be chosen
    // meanwhile.
    EXPECT_FALSE(main.GetList(P::IDC_BT_LIST_DEVICES).IsEnabled());
    EXPECT_FALSE(main.GetButton(P::IDC_BT_BTN_SEARCH_DEVICE).IsEnabled());
    // Frees the list again; the tap that follows is refused for its time alone.
    main.OnDeviceStateChanged();
    Frames();
    Tap(kContentX, DeviceRowY(0)); // within 2 s of the last tap
    EXPECT_EQ(api.Take(), Calls{});
    velmora::Clock::Advance(P::kDeviceTapGapMs);
    Tap(kContentX, DeviceRowY(0));
    EXPECT_EQ(api.Take(), Calls{"PairDevice I0 0"});
}

TEST_F(PhonePanelTest, RowTapsConnectDisconnectOrGiveWayToTheConnectedPhone) {
    ModuleUp();
    struct Case {
        // The calls are what the panel asks of the adapter itself, the commands what it sends to
        // the controller. In ConnectPairedDevice the first number is 1 to connect and 0 to
        // disconnect, so a tap on the connected P0 gives 0 and on the idle P1 gives 1.
        std::vector<BtDeviceRecord> rows;
        int row;
        Calls calls;
        std::vector<WPARAM> commands;
    } cases[] = {
        {{Device(u"P0", u"Pixel", u"AB:CD:EF:12:34:56", 1, 0)}, 0, {"ConnectPairedDevice P0 0 0"}, {}},
        {{Device(u"P1", u"Moto", u"AB:CD:EF:12:34:57")}, 0, {"ConnectPairedDevice P1 1 0"}, {}},
        // Another phone is connected: a found one is not paired, the connected one is let go.
        {{Device(u"P0", u"Pixel", u"AB:CD:EF:12:34:56", 1, 0), Device(u"I0", u"New", u"11:22:33:44:55:66")},
         1,
         {},
         {BT_CMD_DISCONNECT_DEVICE}},
    };
    for (const Case& c : cases) {
        main.ClearDeviceList();
        for (const BtDeviceRecord& d : c.rows)
            d.szID[0] == u'P' ? main.AddPairedDevice(d) : main.AddFoundDevice(d);
        // The tap of the case before may have left the list disabled; this notice frees it, and
        // the clock then passes the gap between taps.
        main.OnDeviceStateChanged();
        Frames();
        velmora::Clock::Advance(P::kDeviceTapGapMs + 1);
        Tap(kContentX, DeviceRowY(c.row));
        EXPECT_EQ(api.Take(), c.calls) << c.row;
        EXPECT_EQ(Commands(), c.commands) << c.row;
    }
    // Looks at the rows of the last case, where the phone is still listed as connected and no
    // Pairing text was set.
    EXPECT_EQ(Text(main.GetList(P::IDC_BT_LIST_DEVICES).GetItem(0)->GetTagText()), u"Connected HFP")
        << "a refused pairing leaves the rows as they were";
}

TEST_F(PhonePanelTest, TheDeleteIconRemovesThePhoneAndItsStoredPhonebook) {
    ModuleUp();
    std::filesystem::create_directories(m_root.string() + "/ResidentFlash/Phonebook");
    // The file is named after the phone's address, with dashes in place of the colons.
    const std::string book = m_root.string() + "/ResidentFlash/Phonebook/AB-CD-EF-12-34-56.pb";
    const std::string other = m_root.string() + "/ResidentFlash/Phonebook/AB-CD-EF-12-34-57.pb";
    std::ofstream(book) << "x";
    std::ofstream(other) << "x";
    main.AddPairedDevice(Device(u"P0", u"Pixel", u"AB:CD:EF:12:34:56", 1, 1));
    main.AddPairedDevice(Device(u"P1", u"Moto", u"AB:CD:EF:12:34:57"));
    Frames();
    Tap(760, DeviceRowY(0)); // the icon at the row's right end
    // A connected phone is disconnected before it is deleted. P1 below is not connected, so the
    // deletion is its only call.
    EXPECT_EQ(api.Take(), (Calls{"ConnectPairedDevice P0 0 0", "DeletePairedDevice P0"}));
    EXPECT_FALSE(std::filesystem::exists(book));
    // The two addresses differ in their last digit alone, so this shows that no more than the one
    // file is removed.
    EXPECT_TRUE(std::filesystem::exists(other));
    // The delete icon is held to the same gap between taps as the rest of the row.
    velmora::Clock::Advance(P::kDeviceTapGapMs + 1);
    Tap(760, DeviceRowY(1));
    EXPECT_EQ(api.Take(), Calls{"DeletePairedDevice P1"});
    EXPECT_FALSE(std::filesystem::exists(other));
    // An address that is no address names no file.
    std::ofstream(m_root.string() + "/ResidentFlash/x.pb") << "x";
    // Taken as a file name, ..\x would lead from the Phonebook folder up to the x.pb just created,
    // which has to survive.
    BtDeviceRecord odd = Device(u"P2", u"Odd", u"..\\x");
    main.DeleteStoredPhonebook(&odd);
    EXPECT_TRUE(std::filesystem::exists(m_root.string() + "/ResidentFlash/x.pb"));
}

TEST_F(PhonePanelTest, HistoryDownloadsOnItsFirstOpeningAndShowsTheCalls) {
    ModuleUp();
    ConnectPhone();
    Tap(kTabX, TabY(1)); // History
    EXPECT_EQ(main.GetPage(), 2);
    EXPECT_EQ(Commands(), std::vector<WPARAM>{BT_CMD_DOWNLOAD_CALLLOG});
    EXPECT_EQ(SettingNotices(5), std::vector<LPARAM>{0});
    EXPECT_TRUE(main.IsCallLogDownloading());
    // Plays the controller's part in a download: empty the list, add the calls, report the end.
    // The rows keep the order in which they were added.
    main.ClearCallLogList();
    main.AddCallLogEntry(Call(3, u"Ann", u"3012345678"));
    main.AddCallLogEntry(Call(1, u"Bob", u"5550000"));
    main.OnDownloadFinished();
    Frames();
    EXPECT_TRUE(ListShown(P::IDC_BT_LIST_CALL_LOG));
    EXPECT_EQ(Rows(P::IDC_BT_LIST_CALL_LOG), (std::vector<std::u16string>{u"Ann", u"Bob"}));
    // The tag joins the date and the time of the call with a space.
    EXPECT_EQ(Text(main.GetList(P::IDC_BT_LIST_CALL_LOG).GetItem(0)->GetTagText()), u"2026-12-01 10:00");
    // Opened again, or with a phonebook download running, it does not ask again.
    Tap(kTabX, TabY(3));
    Tap(kTabX, TabY(1));
    // Empties the log, so that on the last opening it is the running phonebook download, not a
    // filled list, that could hold a new request back.
    main.ClearCallLogList();
    Tap(kTabX, TabY(3));
    main.RequestPhonebookReload();
    // Drops the commands sent so far, so the last check sees what the tab alone sends.
    Commands();
    Tap(kTabX, TabY(1));
    EXPECT_EQ(Commands(), std::vector<WPARAM>{});
}

TEST_F(PhonePanelTest, ContactsSortSearchInAnyCaseAndDialOneNumberAtOnce) {
    ModuleUp();
    ConnectPhone();
    main.SelectPage(3);
    Frames();
    EXPECT_TRUE(Shown(P::IDC_BT_BTN_DOWNLOAD_PB));
    // Added out of order and in mixed case: compared by character code, the small j would also
    // come last, but Ann has to move ahead of Carl.
    main.AddContact(Contact(1, u"Carl", {{4, u"111"}}));
    main.AddContact(Contact(2, u"joanna", {{2, u"222"}, {4, u"333"}}));
    main.AddContact(Contact(3, u"Ann", {}));
    main.OnPhonebookLoaded(3);
    EXPECT_EQ(Rows(P::IDC_BT_LIST_CONTACTS), (std::vector<std::u16string>{u"Ann", u"Carl", u"joanna"}));
    // The next frame shows the buttons, with no time gone by: they wait on no start time.
    Frames();
    EXPECT_TRUE(Shown(P::IDC_BT_BTN_SYNC) && Shown(P::IDC_BT_BTN_SEARCH_CONTACT));
    EXPECT_TRUE(ListShown(P::IDC_BT_LIST_CONTACTS));
    EXPECT_FALSE(Shown(P::IDC_BT_BTN_DOWNLOAD_PB));
    main.HandleControlMSG(P::IDC_BT_BTN_SEARCH_CONTACT, NOTIFY_CLICK, 0, 0);
    auto keyboards = Messages(WM_MSG_SHOW_KEYBOARD);
    ASSERT_EQ(keyboards.size(), 1u);
    // The keyboard hands its text over as a pointer in lParam.
    main.HandleControlMSG(P::IDC_KEYBOARD_SEARCH_CONTACT, NOTIFY_CLICK, 0, reinterpret_cast<LPARAM>(u"an"));
    EXPECT_TRUE(main.IsSearchMode());
    // The text may stand anywhere in the name: an begins Ann and lies inside joanna.
    EXPECT_EQ(Rows(P::IDC_BT_LIST_SEARCH_RESULT), (std::vector<std::u16string>{u"Ann", u"joanna"}));
    EXPECT_EQ(Caption(P::IDC_BT_BTN_SEARCH_CONTACT), u"AN");
    // During a search the Sync button serves as Back, so a press there must not start a download.
    EXPECT_EQ(Caption(P::IDC_BT_BTN_SYNC), u"Back");
    EXPECT_EQ(main.SearchContacts(u"zz"), 0);
    // Also replaces the result list, leaving Carl in row 0 for the click below.
    EXPECT_EQ(main.SearchContacts(u"C"), 1) << "the initials count too";
    api.Take();
    main.HandleControlMSG(P::IDC_BT_LIST_SEARCH_RESULT, NOTIFY_CLICK, 0, 0); // Carl: one number
    EXPECT_EQ(api.Take(), Calls{"Dial 111"});
    EXPECT_FALSE(ListShown(P::IDC_BT_LIST_NUMBERS));
    // Back leaves the search without a download.
    main.HandleControlMSG(P::IDC_BT_BTN_SYNC, NOTIFY_CLICK, 0, 0);
    EXPECT_FALSE(main.IsSearchMode());
    EXPECT_EQ(Caption(P::IDC_BT_BTN_SYNC), u"Sync");
    EXPECT_EQ(Commands(), std::vector<WPARAM>{});
    EXPECT_TRUE(Rows(P::IDC_BT_LIST_CONTACTS).empty());
}

TEST_F(PhonePanelTest, SeveralNumbersOpenThePopupWhichClosesTenSecondsAfterItsLastTouch) {
    ModuleUp();
    ConnectPhone();
    main.AddContact(Contact(2, u"Joanna", {{2, u"222"}, {4, u"333"}}));
    main.OnPhonebookLoaded(1);
    main.SelectPage(3);
    Frames();
    main.HandleControlMSG(P::IDC_BT_LIST_CONTACTS, NOTIFY_CLICK, 0, 0);
    // With two numbers nothing is dialled until one is chosen; Carl's single number in the test
    // above needed no popup.
    EXPECT_EQ(api.Take(), Calls{});
    EXPECT_TRUE(ListShown(P::IDC_BT_LIST_NUMBERS));
    EXPECT_EQ(Rows(P::IDC_BT_LIST_NUMBERS), (std::vector<std::u16string>{u"222", u"333"}));
    Frames();
    EXPECT_FALSE(main.GetList(P::IDC_BT_LIST_CONTACTS).IsNotifyEnabled()) << "the popup takes the touches";
    velmora::Clock::Advance(6000);
    main.HandleControlMSG(P::IDC_BT_LIST_NUMBERS, NOTIFY_VALUE_CHANGED, 0, 0); // scrolled: still in use
    // 12 s since the popup opened but 6 s since it was scrolled, so it stays.
    velmora::Clock::Advance(6000);
    Frames();
    EXPECT_TRUE(ListShown(P::IDC_BT_LIST_NUMBERS));
    // 6000 + 4001 = 10001 ms since the scroll, just past the limit.
    velmora::Clock::Advance(4001);
    Frames();
    EXPECT_FALSE(ListShown(P::IDC_BT_LIST_NUMBERS));
    EXPECT_TRUE(main.GetList(P::IDC_BT_LIST_CONTACTS).IsNotifyEnabled());
    // A null list opens no popup, whatever the count says.
    main.ShowNumberList(1, nullptr); // nothing to show
    EXPECT_FALSE(ListShown(P::IDC_BT_LIST_NUMBERS));
}

TEST_F(PhonePanelTest, SyncDownloadsUnlessASyncRunsOrTheLetterPadIsOpen) {
    ModuleUp();
    ConnectPhone();
    main.AddContact(Contact(1, u"Ann", {{4, u"111"}}));
    main.OnPhonebookLoaded(1);
    main.SelectPage(3);
    main.OnDownloadStarted();
    EXPECT_FALSE(main.GetButton(P::IDC_BT_BTN_SYNC).IsEnabled());
    // Sent directly, since a disabled button takes no touch; the handler itself must refuse while
    // a sync runs.
    main.HandleControlMSG(P::IDC_BT_BTN_SYNC, NOTIFY_CLICK, 0, 0);
    EXPECT_EQ(Commands(), std::vector<WPARAM>{});
    EXPECT_TRUE(Rows(P::IDC_BT_LIST_CONTACTS).empty()) << "a sync's press only empties the list";
    main.OnDownloadFinished();
    // Filled again, because the refused press above emptied the list.
    main.AddContact(Contact(1, u"Ann", {{4, u"111"}}));
    main.List(P::IDC_BT_LIST_CONTACTS).SetLetterPad(TRUE, nullptr);
    Frames();
    EXPECT_EQ(Caption(P::IDC_BT_BTN_SYNC), u"Back");
    Tap(kTabX, TabY(1)); // the tab column waits while the pad is open; the pad takes the touch
    EXPECT_EQ(main.GetPage(), 3);
    // The tap above went to the pad, so it is opened once more to make sure there is one to close.
    main.List(P::IDC_BT_LIST_CONTACTS).SetLetterPad(TRUE, nullptr);
    // With the pad open the press does no more than close it; the same press below then starts the
    // download.
    main.HandleControlMSG(P::IDC_BT_BTN_SYNC, NOTIFY_CLICK, 0, 0);
    EXPECT_FALSE(main.GetList(P::IDC_BT_LIST_CONTACTS).IsLetterPadShown());
    EXPECT_EQ(Commands(), std::vector<WPARAM>{});
    main.HandleControlMSG(P::IDC_BT_BTN_SYNC, NOTIFY_CLICK, 0, 0);
    EXPECT_EQ(Commands(), std::vector<WPARAM>{BT_CMD_DOWNLOAD_PHONEBOOK});
    EXPECT_EQ(main.GetPhonebookState(), 1);
    Frames();
    EXPECT_TRUE(Shown(P::IDC_BT_BTN_CANCEL_DOWNLOAD));
    EXPECT_EQ(main.GetFrameInterval(), 30u) << "the spinner turns";
}

TEST_F(PhonePanelTest, DisconnectingThePhoneTakesItsTabsAndListsAway) {
    ModuleUp();
    ConnectPhone();
    main.AddContact(Contact(1, u"Ann", {{4, u"111"}}));
    main.AddCallLogEntry(Call(1, u"Bob", u"5550000"));
    // Set so that the disconnection has a stored-phonebook flag to clear, as it does the contacts
    // and calls.
    main.SetStoredPhonebookFlag(1);
    main.SelectPage(3);
    main.OnHfpConnected(0);
    EXPECT_EQ(Rows(P::IDC_BT_LIST_PAGES), std::vector<std::u16string>{u"Device"});
    // Page 3 was open and its tab is gone, so the panel falls back to the device page.
    EXPECT_EQ(main.GetPage(), 1);
    EXPECT_TRUE(main.ContactRows().empty() && main.CallLogRows().empty());
    EXPECT_TRUE(Rows(P::IDC_BT_LIST_CONTACTS).empty() && Rows(P::IDC_BT_LIST_CALL_LOG).empty());
    EXPECT_EQ(main.GetPhonebookState(), 0);
    EXPECT_FALSE(main.HasStoredPhonebook());
    main.OnHfpConnected(1);
    main.OnHfpConnected(1);
    EXPECT_EQ(Rows(P::IDC_BT_LIST_PAGES).size(), 4u) << "a repeated notice adds no second set of tabs";
}

TEST_F(PhonePanelTest, DialKeysTypeByTouchAndHoldingZeroGivesPlus) {
    ModuleUp();
    ConnectPhone();
    Frames();
    // Centres of the keys by column and row: 1 at (365, 166), 9 at (645, 298) and 0 at (505, 364).
    const int keyX[3] = {365, 505, 645}, keyY[4] = {166, 232, 298, 364};
    Tap(keyX[0], keyY[0]); // 1
    Tap(keyX[2], keyY[2]); // 9
    TouchPoint zero = {keyX[1], keyY[3]};
    main.OnTouchDown(&zero);
    // Eight steps of 100 ms hold the key for 800 ms, with a frame after each, so the panel can
    // notice the long press while the finger is still down.
    for (int i = 0; i < 8; ++i) {
        velmora::Clock::Advance(100);
        Frames();
    }
    main.OnTouchUp(&zero);
    Frames();
    // The touch first types the 0 and the hold replaces it, so the number is 19+ and not 190+.
    EXPECT_EQ(Text(main.GetDial().GetNumber().GetBuffer()), u"19+");
    EXPECT_EQ(Caption(0), u"19+") << "the display";
    Tap(505, 445); // call
    EXPECT_EQ(api.Take(), Calls{"Dial 19+"});
}
// A GL error left pending by a frame's drawing would be taken for the read-back's when the frame is
// captured: every page draws with the default skin and the text object without one.
TEST_F(PhonePanelTest, EveryPageDrawsWithoutAGlError) {
    std::filesystem::create_directories(m_root / "ResidentFlash");
    std::filesystem::copy_file(VELMORA_DEFAULT_SKIN, m_root / "ResidentFlash/skin.skn");
    // This test builds a panel of its own, because the skin and the text object are handed over in
    // Initialize.
    CTexManagerGL skin{nullptr, &config};
    ASSERT_TRUE(skin.LoadSkin(u"\\ResidentFlash\\skin.skn"));
    CTextGL text;
    ASSERT_TRUE(text.Initialize(nullptr, 6, 1.0f));
    // Declared after the skin and the text, so it is destroyed before the objects it was given.
    CPanelBluetoothMain phone;
    phone.Initialize(0x40000, nullptr, &skin, &text, m_hWnd, nullptr, nullptr, nullptr, 0);
    phone.OnEnterPanel(0, 0, nullptr);
    phone.AddPairedDevice(Device(u"P0", u"Pixel", u"AB:CD:EF:12:34:56", 1, 1));
    phone.OnHfpConnected(1);
    phone.AddContact(Contact(1, u"Ann", {{4, u"111"}}));
    phone.AddCallLogEntry(Call(3, u"Bob", u"5550000"));
    // One call returns one pending error, so the loop runs until none is left. An error from the
    // setup would otherwise be blamed on page 1.
    while (glGetError() != GL_NO_ERROR) {
    }
    for (int page = 1; page <= 4; ++page) {
        phone.SelectPage(page);
        screen.BeginFrame();
        phone.Render();
        // Checked after each page, so the failure names the page that caused it and clears the
        // error before the next.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << page;
    }
}

// A phone may number its cards alike: each row still opens its own contact's numbers.
TEST_F(PhonePanelTest, ContactRowsByTouchOpenTheirOwnNumbersAlsoWithTheSameId) {
    ModuleUp();
    ConnectPhone();
    Tap(kTabX, TabY(2));
    Tap(kContentX, 200); // Download
    EXPECT_EQ(Commands(), std::vector<WPARAM>{BT_CMD_DOWNLOAD_PHONEBOOK});
    // Repeats the order of a real download: started, list emptied, contacts added, finished, then
    // the count loaded.
    main.OnDownloadStarted();
    main.ClearContactList();
    // Both contacts get the id 0, so looking the contact up by id would open Ann's number for
    // Bob's row.
    main.AddContact(Contact(0, u"Ann", {{4, u"3012345678"}}));
    main.AddContact(Contact(0, u"Bob", {{2, u"5550000"}, {3, u"5550001"}}));
    main.OnDownloadFinished();
    main.OnPhonebookLoaded(2);
    // Two numbers open the popup; had the row led to Ann, her single number would have been
    // dialled at once.
    Tap(kContentX, 250); // Bob
    EXPECT_EQ(Rows(P::IDC_BT_LIST_NUMBERS), (std::vector<std::u16string>{u"5550000", u"5550001"}));
    Tap(kContentX, 165); // the popup's first row
    EXPECT_EQ(api.Take(), Calls{"Dial 5550000"});
    // Choosing a number dials it and closes the popup without waiting for its ten seconds.
    EXPECT_FALSE(ListShown(P::IDC_BT_LIST_NUMBERS));
}
