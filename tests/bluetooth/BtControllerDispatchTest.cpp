// The road of an adapter event: the callback's copies, the post, the dispatcher's handler for every id,
// and that each record and copy is freed exactly once (the sanitizers check the frees).
#include <cstring>

#include "BtControllerFixture.h"

using Calls = std::vector<std::string>;

namespace {

// Builds a record for the lists. The texts are copied without terminators, which the zeroed record
// provides, so each has to be shorter than its field. An empty address is allowed and stays empty.
BtDeviceRecord Device(const char16_t* id, const char16_t* name, const char16_t* address, DWORD hfp) {
    BtDeviceRecord d{};
    std::memcpy(d.szID, id, 2 * std::char_traits<char16_t>::length(id));
    std::memcpy(d.szName, name, 2 * std::char_traits<char16_t>::length(name));
    std::memcpy(d.szAddress, address, 2 * std::char_traits<char16_t>::length(address));
    d.bHfpConnected = hfp;
    return d;
}

} // namespace

// The callback copies texts and records; the adapter's buffer may change at once after it returns.
TEST_F(BtControllerTest, EveryEventReachesItsHandlerWithItsOwnCopy) {
    CreateUp();
    WCHAR id[] = u"P1";
    // The length of a text is given in characters without the terminator, here 2, while records
    // further down pass their size in bytes.
    __CoCallBack(ZEL_BT_EVENT_HFP_CONNECT_STATE, 1, id, 2);
    // Each buffer is changed before Pump lets the handlers run. A handler reading the caller's
    // memory would find "P9", an empty version, cleared settings and a zero position.
    id[1] = u'9';
    WCHAR version[] = u"v2.1";
    __CoCallBack(ZEL_BT_EVENT_MODULE_INFO, 0, version, 4);
    version[0] = 0;
    BtSettingsBlock settings{1, 0, 1, {}, 0};
    __CoCallBack(ZEL_BT_EVENT_SETTINGS, 0, &settings, sizeof settings);
    settings = {};
    BtPlayPosition position{200000, 50000, 2};
    __CoCallBack(ZEL_BT_EVENT_PLAY_POSITION, 0, &position, sizeof position);
    position = {};
    Pump();
    EXPECT_EQ(std::u16string(wrapper->GetCurDeviceID()), u"P1");
    EXPECT_TRUE(wrapper->IsHFPConnected());
    EXPECT_EQ(std::u16string(wrapper->GetModuleVersion().GetBuffer()), u"v2.1");
    // The first three settings are packed into bits 0, 1 and 2: 1, 0, 1 gives 1 + 4 = 5, and the
    // block 1, 1, 0 in the table test gives 3.
    EXPECT_EQ(SettingNotices(2), std::vector<LPARAM>{5});
    EXPECT_EQ(SettingNotices(3).size(), 1u);
    EXPECT_EQ(a2dp.GetElapsedTime(), 50);
    EXPECT_EQ(a2dp.GetRemainingTime(), 150);
    EXPECT_EQ(a2dp.GetProgress(), 128);
    EXPECT_EQ(wrapper->GetPlayState(), 2);
}

TEST_F(BtControllerTest, DispatchTableOfEveryEvent) {
    // One controller goes through the whole table, so the order of the rows matters. Later rows
    // rely on earlier ones: the bond event expects the paired row that the list before it brought,
    // and the deinit event comes last because it ends the initialised state.
    CreateUp();
    BtRecordList<BtDeviceRecord> paired, inquired;
    paired.Add(Device(u"P1", u"Phone", u"AA:BB:CC:DD:EE:01", 1));
    // Addresses are compared without regard to case, so this entry is left out and one found row
    // remains of the two.
    inquired.Add(Device(u"I1", u"Near", u"aa:bb:cc:dd:ee:01", 0)); // the paired phone in other case
    inquired.Add(Device(u"I2", u"Other", u"AA:BB:CC:DD:EE:02", 0));
    BtRecordList<PhonebookContact> contacts;
    BtRecordList<BtCallLogEntry> log;
    // Sent twice in the table: with the value 1 the list is not shown and the rows stay empty,
    // with 0 the single entry appears.
    log.Add(BtCallLogEntry{0, 1, u"123", u"20260101", u"120000", u"Ann", 0});
    BtPairRequest pair{u"I2", u"Other", u"AA:BB:CC:DD:EE:02", u"123456"};
    BtCallRecord callRecord{0, 3, u"", u"5551234"};
    BtMediaInfo info{u"Song", u"Band", u"Album", 0};
    BtPlayPosition position{0, 0, 1};
    BtSettingsBlock settings{1, 1, 0, {}, 0};
    // For lists the length is the number of entries, for records the size in bytes. Where handled
    // just returns true, the row has no visible effect to check and only sends the event and its
    // copy along the whole way, as with the unknown id 0x7777.
    struct Case {
        DWORD id;
        int value;
        const void* data;
        int length;
        // Run right after its own event. It captures by reference and so sees the state as it is
        // at that moment.
        std::function<bool()> handled;
    } cases[] = {
        {3, 4, nullptr, 0, [&] { return true; }},
        {4, 2, nullptr, 0, [&] { return true; }},
        {ZEL_BT_EVENT_HFP_CONNECT_STATE, 1, u"P1", 2,
         [&] { return wrapper->IsHFPConnected() && main.IsModuleReady(); }},
        {ZEL_BT_EVENT_A2DPCONNECT_STATE, 1, nullptr, 0, [&] { return a2dp.IsConnected(); }},
        {10, 0, nullptr, 0, [&] { return PowerNotices().back() == 0; }},
        {11, 0, nullptr, 0, [&] { return PowerNotices().back() == 1; }},
        {12, 1, nullptr, 0, [&] { return true; }},
        {13, 0, u"Carrier", 7, [&] { return true; }},
        {14, 1, nullptr, 0, [&] { return true; }},
        {15, 1, nullptr, 0, [&] { return Messages(WM_MSG_RING_TONE).empty(); }},
        {15, 0, nullptr, 0, [&] { return Messages(WM_MSG_RING_TONE).size() == 1; }},
        {ZEL_BT_EVENT_PAIRED_LIST, 0, &paired, 1, [&] { return main.PairedRows().size() == 1; }},
        {ZEL_BT_EVENT_INQUIRY_DEVICE, 0, &inquired, 2,
         [&] { return main.FoundRows().size() == 1 && main.FoundRows()[0].szID == std::u16string(u"I2"); }},
        {ZEL_BT_EVENT_DEVICE_FOUND, 0, &inquired, 2, [&] { return main.FoundRows().size() == 1; }},
        {ZEL_BT_EVENT_PAIR_REQUEST, 0, &pair, sizeof pair,
         [&] { return Messages(WM_MSG_MESSAGE_BOX).size() == 1; }},
        {ZEL_BT_EVENT_BOND_STATE, 0, nullptr, 0, [&] { return main.PairedRows().size() == 1; }},
        {20, 0, u"x", 1, [&] { return true; }},
        {22, 0, u"x", 1, [&] { return main.PairedRows().size() == 1; }},
        {ZEL_BT_EVENT_CALL_STATUS, 0, &callRecord, sizeof callRecord,
         [&] { return wrapper->GetCallStatus() == 1; }},
        {ZEL_BT_EVENT_CALL_COUNT, 1, nullptr, 0, [&] { return call.GetCallCount() == 1; }},
        {ZEL_BT_EVENT_AUDIO_TRANSFER_MODE, 1, nullptr, 0, [&] { return call.GetAudioTransferMode() == 1; }},
        {ZEL_BT_EVENT_MIC_STATE, 0, nullptr, 0, [&] { return call.IsMicMuted(); }},
        {ZEL_BT_EVENT_CALL_COUNT, 0, nullptr, 0, [&] { return wrapper->GetCallStatus() == 0; }},
        {ZEL_BT_EVENT_PB_SYNC_STATE, 1, nullptr, 0, [&] { return main.IsDownloadShown(); }},
        {ZEL_BT_EVENT_PHONEBOOK_DOWNLOADED, 0, &contacts, 0, [&] { return !main.IsDownloadShown(); }},
        {ZEL_BT_EVENT_CALLLOG_DOWNLOADED, 1, &log, 1, [&] { return main.CallLogRows().empty(); }},
        {ZEL_BT_EVENT_CALLLOG_DOWNLOADED, 0, &log, 1, [&] { return main.CallLogRows().size() == 1; }},
        {ZEL_BT_EVENT_AUDIO_SOURCE_STATE, 3, nullptr, 1, [&] { return wrapper->GetA2dpAudioState() == 2; }},
        {ZEL_BT_EVENT_PLAY_STATUS, 2, nullptr, 0, [&] { return a2dp.GetPlayState() == 2; }},
        {ZEL_BT_EVENT_MEDIA_INFO, 0, &info, sizeof info,
         [&] { return a2dp.GetMediaInfo().szTitle == std::u16string(u"Song"); }},
        {ZEL_BT_EVENT_PLAY_POSITION, 0, &position, sizeof position, [&] { return a2dp.GetPlayState() == 1; }},
        {ZEL_BT_EVENT_MODULE_INFO, 0, u"1.0", 3,
         [&] { return wrapper->GetModuleVersion().GetLength() == 3; }},
        {ZEL_BT_EVENT_LOCAL_NAME, 0, u"Car", 3, [&] { return wrapper->GetLocalName().GetLength() == 3; }},
        {ZEL_BT_EVENT_SETTINGS, 0, &settings, sizeof settings, [&] { return SettingNotices(2).back() == 3; }},
        {83, 0, u"ignored", 7, [&] { return true; }},
        {112, 1, nullptr, 0, [&] { return true; }},
        {ZEL_BT_EVENT_SPP_DATA, 0, u"dropped", 7, [&] { return true; }},
        {0x7777, 5, u"unknown", 7, [&] { return true; }},
        {ZEL_BT_EVENT_DEINIT_STATUS, 1, nullptr, 0, [&] { return !wrapper->IsBTInitialized(); }},
    };
    for (const Case& c : cases) {
        Event(c.id, c.value, c.data, c.length);
        EXPECT_TRUE(c.handled()) << c.id << " " << c.value;
    }
    // The pairing row only counted its box. The contents are checked here: the device's name is
    // the title and the passkey the text.
    EXPECT_EQ(Messages(WM_MSG_MESSAGE_BOX)[0].title, u"Other");
    EXPECT_EQ(Messages(WM_MSG_MESSAGE_BOX)[0].text, u"123456");
}

TEST_F(BtControllerTest, RecordEventsWithoutDataReachTheirHandlersAsNothing) {
    CreateUp();
    // These ids normally bring a text, list or record. With a null pointer and length 0 their
    // handlers have to cope with having nothing to read, and no pairing box may open.
    for (DWORD id : {5u, 13u, 17u, 21u, 33u, 66u, 67u, 80u, 81u, 82u})
        Event(id, 0, nullptr, 0);
    // The connection itself still counts although no device is named: the state becomes connected
    // and the id stays empty.
    Event(ZEL_BT_EVENT_HFP_CONNECT_STATE, 1, nullptr, 0);
    EXPECT_EQ(std::u16string(wrapper->GetCurDeviceID()), u"");
    EXPECT_TRUE(Messages(WM_MSG_MESSAGE_BOX).empty());
    EXPECT_TRUE(wrapper->IsHFPConnected());
}

// The destructor clears the controller first: what the stack raises afterwards is dropped, and a
// record that cannot be posted is freed.
TEST_F(BtControllerTest, EventsWithoutAReceiverAreFreed) {
    CreateUp();
    BtCallRecord record{0, 3, u"", u"1"};
    // Posted but not pumped, so the message and its copy are still waiting when the window and the
    // controller go.
    __CoCallBack(ZEL_BT_EVENT_CALL_STATUS, 0, &record, sizeof record);
    DestroyWindow(m_hWnd); // as at the shell's end: the window goes before its panels
    delete wrapper;        // one record still waits in the queue, with its copy
    wrapper = nullptr;
    // The first window is gone, and g_hUIWnd has to name a living one again for the rest of the
    // test.
    m_hWnd = CreateWindow(u"BT_CONTROLLER_TEST_UI", u"Main UI Window", 0, 0, 0, 800, 480, nullptr, nullptr,
                          nullptr, nullptr);
    g_hUIWnd = m_hWnd;
    EXPECT_EQ(g_pBtWrapper.load(), nullptr);
    Pump();
    // Raised with no controller registered: the pointer is null by now, so nothing may reach a
    // handler even after the pump.
    __CoCallBack(ZEL_BT_EVENT_CALL_STATUS, 0, &record, sizeof record);
    Pump();
    EXPECT_TRUE(Messages(WM_MSG_PHONE_CALL_STATE).empty());

    Create(1);
    HWND other =
        CreateWindow(u"BT_CONTROLLER_TEST_UI", u"gone", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // Points the controller at a second window, which is destroyed before the event. The
    // controller exists this time, but the post has nowhere to go.
    wrapper->Initialize(0x4ffff, nullptr, &tex, nullptr, other, nullptr, nullptr, nullptr, 0);
    DestroyWindow(other);
    // The cast is needed because the callback takes a pointer to writable data; a literal must not
    // be written to, so this relies on the callback only reading it.
    __CoCallBack(ZEL_BT_EVENT_MODULE_INFO, 0, const_cast<char16_t*>(u"lost"), 4);
    EXPECT_EQ(wrapper->GetModuleVersion().GetLength(), 0);
}

TEST_F(BtControllerTest, DeviceListNamesTheConnectedPhoneLastOneWins) {
    CreateUp();
    BtRecordList<BtDeviceRecord> paired;
    paired.Add(Device(u"P1", u"One", u"AA:BB:CC:DD:EE:01", 1));
    // Connected as well, but without an address. The id of this later entry replaces P1, while the
    // address stays that of P1 because an empty one does not overwrite it.
    paired.Add(Device(u"P2", u"Two", u"", 1));
    paired.Add(Device(u"P3", u"Three", u"AA:BB:CC:DD:EE:03", 0));
    Event(ZEL_BT_EVENT_PAIRED_LIST, 0, &paired, 3);
    EXPECT_EQ(std::u16string(wrapper->GetConnectedDeviceID()), u"P2");
    // The stored address has dashes where the list has colons.
    EXPECT_EQ(std::u16string(wrapper->GetConnectedDevAddr()), u"AA-BB-CC-DD-EE-01");
    // Paired devices are looked up in either letter case and whether connected or not.
    EXPECT_TRUE(wrapper->IsDevicePaired(u"aa:bb:cc:dd:ee:03"));
    EXPECT_FALSE(wrapper->IsDevicePaired(u"AA:BB:CC:DD:EE:04"));
    // The new list replaces what was known: with P1 no longer connected, both the id and the
    // address become empty.
    paired.Clear();
    paired.Add(Device(u"P1", u"One", u"AA:BB:CC:DD:EE:01", 0));
    Event(ZEL_BT_EVENT_PAIRED_LIST, 0, &paired, 1);
    EXPECT_EQ(std::u16string(wrapper->GetConnectedDeviceID()), u"");
    EXPECT_EQ(std::u16string(wrapper->GetConnectedDevAddr()), u"");
}

TEST_F(BtControllerTest, PairingBoxAnswersAcceptOrReject) {
    CreateUp();
    BtPairRequest first{u"I1", u"First", u"AA:BB:CC:DD:EE:01", u"111111"};
    BtPairRequest second{u"I2", u"Second", u"AA:BB:CC:DD:EE:02", u"222222"};
    Record(ZEL_BT_EVENT_PAIR_REQUEST, first);
    // The second request opens a box of its own, and whatever is answered from then on applies to
    // I2.
    Record(ZEL_BT_EVENT_PAIR_REQUEST, second); // replaces the copy while the box is open
    auto boxes = Messages(WM_MSG_MESSAGE_BOX);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].wParam, 601u);
    // Only the answer 1 accepts. 2 rejects, and so does 0. Each answer is sent for I2 again, so an
    // answer does not use up the stored request.
    struct Case {
        int answer;
        const char* call;
    } cases[] = {{1, "PairDevice I2 1"}, {2, "PairDevice I2 2"}, {0, "PairDevice I2 2"}};
    for (const Case& c : cases) {
        // Stands in for the user: it calls the function carried by the box message, with the
        // context sent along.
        boxes[1].callback(601, c.answer, 0, 0, boxes[1].context);
        EXPECT_EQ(api.Take(), Calls{c.call}) << c.answer;
    }
    // Box 600 is not the pairing box, which is 601, so even the answer 1 does nothing.
    wrapper->HandleControlMSG(600, 1, 0, 0);
    EXPECT_TRUE(api.Take().empty());
}

// Only the phone that the Android Auto session named pairs unasked.
TEST_F(BtControllerTest, AndroidAutoAcceptsOnlyItsOwnPhone) {
    CreateUp();
    // Collects what the callback is told. The callback is a lambda without captures and gets this
    // object through the context pointer, so seen has to live as long as events are raised.
    struct Seen {
        std::vector<std::u16string> calls;
    } seen;
    wrapper->SetPairRequestCallback(
        [](const WCHAR* address, const WCHAR* passkey, void* context) {
            // A null address is noted as "-", which keeps passkey from being read when there is no
            // request.
            static_cast<Seen*>(context)->calls.push_back(address ? std::u16string(address) + u" " + passkey
                                                                 : u"-");
        },
        &seen);
    wrapper->OnAndriodAutoConnectStatus(1);
    // Named in lower case while the request below has capitals: the two have to match all the
    // same.
    wrapper->OnPairRequestFromAndroidAuto(u"aa:bb:cc:dd:ee:01");
    // Drops whatever the start of the session and the naming sent to the adapter.
    api.Take();
    BtPairRequest own{u"I1", u"Own", u"AA:BB:CC:DD:EE:01", u"111111"};
    BtPairRequest stranger{u"I2", u"Stranger", u"AA:BB:CC:DD:EE:02", u"222222"};
    Record(ZEL_BT_EVENT_PAIR_REQUEST, own);
    EXPECT_EQ(api.Take(), Calls{"PairDevice I1 1"});
    EXPECT_TRUE(Messages(WM_MSG_MESSAGE_BOX).empty());
    // Another address in the same session: no answer is sent and the user is asked.
    Record(ZEL_BT_EVENT_PAIR_REQUEST, stranger);
    EXPECT_TRUE(api.Take().empty());
    EXPECT_EQ(Messages(WM_MSG_MESSAGE_BOX).size(), 1u);
    BtRecordList<BtDeviceRecord> paired;
    // A paired list makes the callback run with a null address. It is told of both requests before
    // that, the one accepted unasked and the one shown in a box.
    Event(ZEL_BT_EVENT_PAIRED_LIST, 0, &paired, 0);
    EXPECT_EQ(seen.calls,
              (std::vector<std::u16string>{u"AA:BB:CC:DD:EE:01 111111", u"AA:BB:CC:DD:EE:02 222222", u"-"}));
    // The session ended: in the next one that phone is confirmed like any other until it is named again.
    wrapper->OnAndriodAutoConnectStatus(0);
    wrapper->OnAndriodAutoConnectStatus(1);
    api.Take();
    Record(ZEL_BT_EVENT_PAIR_REQUEST, own);
    EXPECT_TRUE(api.Take().empty());
    // The boxes are counted over the whole test: the stranger's and now this one.
    EXPECT_EQ(Messages(WM_MSG_MESSAGE_BOX).size(), 2u);
    wrapper->OnPairRequestFromAndroidAuto(u"AA:BB:CC:DD:EE:01");
    Record(ZEL_BT_EVENT_PAIR_REQUEST, own);
    EXPECT_EQ(api.Take(), Calls{"PairDevice I1 1"});
}

TEST_F(BtControllerTest, AndroidAutoPairRequestDisconnectsAnotherPhone) {
    CreateUp();
    BtRecordList<BtDeviceRecord> paired;
    // Connected, so this is the phone that would have to make way.
    paired.Add(Device(u"P1", u"One", u"AA:BB:CC:DD:EE:01", 1));
    Event(ZEL_BT_EVENT_PAIRED_LIST, 0, &paired, 1);
    // Android Auto names the phone that is already connected, so there is nothing to disconnect.
    wrapper->OnPairRequestFromAndroidAuto(u"AA:BB:CC:DD:EE:01");
    EXPECT_TRUE(api.Take().empty());
    // Its calls are not taken separately: the single disconnect below also proves that a null
    // address does nothing.
    wrapper->OnPairRequestFromAndroidAuto(nullptr);
    wrapper->OnPairRequestFromAndroidAuto(u"AA:BB:CC:DD:EE:09");
    EXPECT_EQ(api.Take(), Calls{"ConnectPairedDevice P1 0 0"});
    // The id is forgotten at once, without waiting for the adapter to report the disconnect.
    EXPECT_EQ(std::u16string(wrapper->GetConnectedDeviceID()), u"");
}
