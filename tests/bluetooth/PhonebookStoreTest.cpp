// A phone's stored ".pb" phonebook: its bytes field by field, reading it back up to any damage, the
// number rule that names callers, and the download sequence that the controller's timers drive.
#include <cstring>
#include <fstream>

#include "bluetooth/PhonebookRecordCodec.h"
#include "bluetooth/PhoneNumberMatch.h"
#include "BtControllerFixture.h"

using Calls = std::vector<std::string>;

namespace {

// Cuts a name to 31 units and a number to 19, so the last unit of the 32- and 20-unit arrays stays
// free for the terminator. Numbers get the kinds 1, 2 and so on in the order given.
PhonebookContact Contact(const char16_t* name, std::initializer_list<const char16_t*> numbers) {
    PhonebookContact c;
    std::memcpy(c.szName, name, 2 * std::min<size_t>(31, std::char_traits<char16_t>::length(name)));
    DWORD kind = 1;
    for (const char16_t* n : numbers) {
        PhonebookNumber number{kind++, {}};
        std::memcpy(number.szNumber, n, 2 * std::min<size_t>(19, std::char_traits<char16_t>::length(n)));
        c.numbers.push_back(number);
    }
    c.numberCount = static_cast<DWORD>(c.numbers.size());
    return c;
}

// Builds the value lowest byte first, so the check depends neither on the host's byte order nor on
// the alignment of the offset.
DWORD U32(const std::vector<BYTE>& b, size_t at) {
    return DWORD(b[at]) | DWORD(b[at + 1]) << 8 | DWORD(b[at + 2]) << 16 | DWORD(b[at + 3]) << 24;
}

std::u16string Text(const std::vector<BYTE>& b, size_t at, size_t chars) {
    std::u16string out;
    for (size_t i = 0; i < chars && (b[at + 2 * i] | b[at + 2 * i + 1]); ++i)
        out += static_cast<char16_t>(b[at + 2 * i] | b[at + 2 * i + 1] << 8);
    return out;
}

std::vector<PhonebookContact> Decode(const std::vector<BYTE>& bytes, bool* whole = nullptr) {
    std::vector<PhonebookContact> out;
    bool ok = CPhonebookRecordCodec::Decode(bytes.data(), bytes.size(), &out);
    if (whole)
        *whole = ok;
    return out;
}

} // namespace

// A contact takes 156 bytes and each of its numbers 44 right behind it: a 4-byte kind and 20 units
// of text. Ann with two numbers fills 156 + 88 = 244 bytes, so Bob's record starts at 244 and,
// having no numbers, ends the buffer at 400.
TEST(PhonebookRecordCodec, WritesEveryFieldInPlace) {
    PhonebookContact ann =
        Contact(u"Ann Émile Long Name That Is Over Thirty-One", {u"+4930123456", u"030123456"});
    ann.id = 7;
    ann.numberCount = 99; // what is written is the list's own count
    ann.dwReserved = 0;
    std::vector<BYTE> b;
    CPhonebookRecordCodec::Append(ann, &b);
    CPhonebookRecordCodec::Append(Contact(u"Bob", {}), &b);
    ASSERT_EQ(b.size(), 156u + 2 * 44 + 156);
    EXPECT_EQ(U32(b, 0), 7u);
    EXPECT_EQ(Text(b, 4, 32), std::u16string(u"Ann Émile Long Name That Is Ove"));
    EXPECT_EQ(b[4 + 62] | b[4 + 63], 0); // ends inside its array
    EXPECT_EQ(Text(b, 68, 32), u"");
    EXPECT_EQ(U32(b, 132), 2u);
    EXPECT_EQ(U32(b, 136), 0u);
    EXPECT_EQ(std::vector<BYTE>(b.begin() + 140, b.begin() + 156), std::vector<BYTE>(16, 0));
    EXPECT_EQ(U32(b, 156), 1u);
    EXPECT_EQ(Text(b, 160, 20), u"+4930123456");
    EXPECT_EQ(U32(b, 200), 2u);
    EXPECT_EQ(Text(b, 204, 20), u"030123456");
    EXPECT_EQ(Text(b, 244 + 4, 32), u"Bob");
    EXPECT_EQ(U32(b, 244 + 132), 0u);
}

// Damage ends the reading but does not discard what was read: earlier contacts stay, and the last
// one keeps its whole numbers, with numberCount corrected to match.
TEST(PhonebookRecordCodec, ReadsUpToTheEndOrTheDamage) {
    std::vector<BYTE> b;
    CPhonebookRecordCodec::Append(Contact(u"Ann", {u"1", u"2"}), &b);
    CPhonebookRecordCodec::Append(Contact(u"Bob", {}), &b); // ends exactly at the end
    bool whole = false;
    auto contacts = Decode(b, &whole);
    EXPECT_TRUE(whole);
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(std::u16string(contacts[0].numbers[1].szNumber), u"2");
    EXPECT_EQ(contacts[1].numbers.size(), 0u);

    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        size_t contacts;
        size_t lastNumbers;
    } cases[] = {
        {"100 bytes", std::vector<BYTE>(100, 0x41), 0, 0},
        {"count runs past the end", {}, 2, 1},
        {"cut inside a number", {}, 1, 1},
        {"a tail shorter than a contact", {}, 2, 0},
    };
    cases[1].bytes = b;
    // Bob starts at 244, so the low byte of his count is at 244 + 132 = 376.
    cases[1].bytes[156 + 2 * 44 + 132] = 0xff; // Bob claims 255 numbers…
    CPhonebookRecordCodec::Append(Contact(u"Cy", {}), &cases[1].bytes);
    // Leaves 44 of Cy's 156 bytes, 444 in all. Bob's claimed numbers take them as one record,
    // hence two contacts and one number.
    cases[1].bytes.resize(cases[1].bytes.size() - 156 + 44); // …and one whole record follows
    // Ann's head and first number are whole; only 20 of the 44 bytes of her second follow, so one
    // contact with one number remains.
    cases[2].bytes.assign(b.begin(), b.begin() + 156 + 44 + 20);
    cases[3].bytes = b;
    // One byte short of the 156 a contact needs, so only the tail is lost.
    cases[3].bytes.insert(cases[3].bytes.end(), 155, 0);
    for (const Case& c : cases) {
        auto got = Decode(c.bytes, &whole);
        EXPECT_FALSE(whole) << c.name;
        ASSERT_EQ(got.size(), c.contacts) << c.name;
        if (!got.empty()) {
            EXPECT_EQ(got.back().numbers.size(), c.lastNumbers) << c.name;
            EXPECT_EQ(got.back().numberCount, c.lastNumbers) << c.name;
        }
    }
}

// A call matches when the strings are equal, or when it begins with '+', is 3 to 5 characters
// longer than the stored number and contains it. The rule is one-way: a stored international
// number does not match a national call. An empty stored number would pass the length and
// containment tests against "+49", yet it must not match.
TEST(PhoneNumberMatch, EqualOrInternationalFormOfTheStoredNumber) {
    struct Case {
        const char16_t* call;
        const char16_t* stored;
        bool match;
    } cases[] = {
        {u"5551234", u"5551234", true},
        {u"5551234", u"5551235", false},             // same length, one digit off
        {u"+493012345678", u"3012345678", true},     // 13 against 10: difference 3
        {u"+4930123456789", u"30123456789", true},   // 14 against 11
        {u"+4930123456789", u"030123456789", false}, // leading 0: difference 2
        {u"+49301234567", u"301234567", true},
        {u"+12343012345", u"3012345", true},      // difference 5
        {u"+123453012345", u"3012345", false},    // difference 6
        {u"004930123456", u"30123456", false},    // no '+'
        {u"+493099999999", u"3012345678", false}, // right length, not inside
        {u"3012345678", u"+493012345678", false}, // the stored one is the long one
        {u"", u"", true},
        {u"+49", u"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PhoneNumbersMatch(c.call, c.stored), c.match ? TRUE : FALSE)
            << std::string(c.call, c.call + std::char_traits<char16_t>::length(c.call));
}

class PhonebookControllerTest : public BtControllerTest {
protected:
    static constexpr const char16_t* kAddress = u"AA:BB:CC:DD:EE:01";
    std::filesystem::path FileOf(const std::string& name) {
        return m_root / "ResidentFlash" / "Phonebook" / name;
    }
    // A missing file reads as empty, so a comparison with expected bytes also proves that the file
    // exists.
    std::vector<BYTE> ReadFile(const std::string& name) {
        std::ifstream in(FileOf(name), std::ios::binary);
        return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
    }
    // An ofstream creates no directories, hence the first step. The stream is a temporary that
    // closes at the end of its statement, so the bytes are written out before a test goes on to
    // connect.
    void WriteFile(const std::string& name, const std::vector<BYTE>& bytes) {
        std::filesystem::create_directories(FileOf(name).parent_path());
        std::ofstream(FileOf(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The phone connects: hands-free first, then the device list that names it.
    void ConnectPhone() {
        Event(ZEL_BT_EVENT_HFP_CONNECT_STATE, 1, u"P1", 2);
        BtDeviceRecord phone{u"P1", u"Phone", {}, 1, 0, 0, 0, {}, 0};
        std::memcpy(phone.szAddress, kAddress, 2 * 17);
        paired.Clear();
        paired.Add(phone);
        Event(ZEL_BT_EVENT_PAIRED_LIST, 0, &paired, 1);
        Event(ZEL_BT_EVENT_A2DPCONNECT_STATE, 1); // no A2DP retries in the way
    }
    // The list is a member because the event passes its address and callers are still looked up in
    // it after this returns.
    void Deliver(std::initializer_list<PhonebookContact> list) {
        delivered.Clear();
        for (const PhonebookContact& c : list)
            delivered.Add(c);
        Event(ZEL_BT_EVENT_PHONEBOOK_DOWNLOADED, 0, &delivered, static_cast<int>(list.size()));
    }
    // Returns the name the first call slot shows after the event. An empty name makes the
    // controller look the number up. Neither text is cut, so both must fit their arrays with a
    // terminator.
    std::u16string CallerOf(const char16_t* number, const char16_t* name = u"") {
        BtCallRecord record{0, 3, {}, {}};
        std::memcpy(record.szNumber, number, 2 * std::char_traits<char16_t>::length(number));
        std::memcpy(record.szName, name, 2 * std::char_traits<char16_t>::length(name));
        Record(ZEL_BT_EVENT_CALL_STATUS, record);
        return call.GetSlot(0).szName;
    }
    BtRecordList<BtDeviceRecord> paired;
    BtRecordList<PhonebookContact> delivered;
};

// The first half uses the fresh download; the second, with the delivered list emptied, must live
// from the file alone. Both contacts hold 3012345678, which makes the list order visible.
TEST_F(PhonebookControllerTest, AskedDownloadIsStoredAndNamesCallersAtTheNextConnection) {
    CreateUp();
    ConnectPhone();
    EXPECT_EQ(wrapper->GetStoredContactCount(), 0);
    wrapper->OnBluetoothCommand(BT_CMD_DOWNLOAD_PHONEBOOK, 0);
    main.RequestPhonebookReload(); // the user's download: the state is pending
    api.Take();
    PhonebookContact ann = Contact(u"Ann", {u"3012345678"});
    PhonebookContact bob = Contact(u"Bob", {u"5550000", u"3012345678"});
    Deliver({ann, bob});
    std::vector<BYTE> expected;
    CPhonebookRecordCodec::Append(ann, &expected);
    CPhonebookRecordCodec::Append(bob, &expected);
    EXPECT_EQ(ReadFile("AA-BB-CC-DD-EE-01.pb"), expected);
    EXPECT_FALSE(std::filesystem::exists(FileOf("AA-BB-CC-DD-EE-01.pb.new")));
    EXPECT_EQ(main.ContactRows().size(), 2u);
    EXPECT_TRUE(Logged("*************end SavePhonebook.cnt=2, take "));
    // The call log follows a second later.
    Run(1000);
    EXPECT_EQ(api.Take(), Calls{"GetCallLog 0"});
    // The delivered list names callers until the next connection.
    EXPECT_EQ(CallerOf(u"+493012345678"), u"Ann");

    Event(ZEL_BT_EVENT_HFP_CONNECT_STATE, 0, u"P1", 2);
    delivered.Clear(); // a disconnection empties the adapter's list
    ConnectPhone();
    EXPECT_EQ(wrapper->GetStoredContactCount(), 2);
    EXPECT_TRUE(main.HasStoredPhonebook());
    EXPECT_EQ(CallerOf(u"5550000"), u"Bob");
    EXPECT_EQ(CallerOf(u"3012345678"), u"Ann"); // the first in list order
    EXPECT_EQ(CallerOf(u"3012345679"), u"");
    EXPECT_EQ(CallerOf(u"5550000", u"Boss"), u"Boss"); // a name of its own: no lookup
    EXPECT_TRUE(Logged("####Search name for number=5550000, ret=Bob,search_cnt=2, take "));
    // A stored phonebook and no automatic download: the timer refreshes it after 10 s.
    api.Take();
    Run(10000);
    EXPECT_EQ(api.Take(), Calls{"DownloadPB 1"});
}

// A list arriving unasked is neither stored nor shown. An asked one without contacts leaves no
// file either, but still ends the pending state.
TEST_F(PhonebookControllerTest, UnaskedOrEmptyDownloadsStoreNothing) {
    CreateUp();
    ConnectPhone();
    Deliver({Contact(u"Ann", {u"1"})});
    EXPECT_FALSE(std::filesystem::exists(FileOf("AA-BB-CC-DD-EE-01.pb")));
    EXPECT_TRUE(main.ContactRows().empty());
    main.RequestPhonebookReload();
    Deliver({});
    EXPECT_FALSE(std::filesystem::exists(FileOf("AA-BB-CC-DD-EE-01.pb")));
    EXPECT_EQ(main.GetPhonebookState(), 0);
}

// The old 5000 bytes are longer than Cy's 156 + 44 = 200, so writing over them in place would
// leave 4800 behind. They are put there after connecting, so the load at connection does not meet
// them.
TEST_F(PhonebookControllerTest, ASaveReplacesTheOldFileWhole) {
    CreateUp();
    ConnectPhone();
    WriteFile("AA-BB-CC-DD-EE-01.pb", std::vector<BYTE>(5000, 0x55));
    main.RequestPhonebookReload();
    PhonebookContact cy = Contact(u"Cy", {u"42"});
    Deliver({cy});
    std::vector<BYTE> expected;
    CPhonebookRecordCodec::Append(cy, &expected);
    EXPECT_EQ(ReadFile("AA-BB-CC-DD-EE-01.pb"), expected);
}

// What can be read before the damage is kept and used: Bob is found by his second number, which
// lies behind the false count.
TEST_F(PhonebookControllerTest, ADamagedFileLoadsUpToTheDamage) {
    std::vector<BYTE> bytes;
    CPhonebookRecordCodec::Append(Contact(u"Ann", {u"1"}), &bytes);
    CPhonebookRecordCodec::Append(Contact(u"Bob", {u"2", u"3"}), &bytes);
    // Ann fills 200 bytes, so Bob's count is at 332; 0x40 makes it 64 where two numbers follow.
    bytes[156 + 44 + 132] = 0x40; // Bob's count runs far past the end
    WriteFile("AA-BB-CC-DD-EE-01.pb", bytes);
    CreateUp();
    ConnectPhone();
    EXPECT_EQ(wrapper->GetStoredContactCount(), 2);
    EXPECT_EQ(CallerOf(u"3"), u"Bob");
    EXPECT_TRUE(Logged("ERROR: phonebook file damaged after 2 contacts,"));
    Run(10000); // the refresh of the loaded phonebook
    api.Take();

    // Too short for one 156-byte contact, so the file exists but yields nothing. It must be in
    // place before the reconnection, which reads it.
    WriteFile("AA-BB-CC-DD-EE-01.pb", std::vector<BYTE>(100, 0));
    Event(ZEL_BT_EVENT_HFP_CONNECT_STATE, 0, u"P1", 2);
    ConnectPhone();
    EXPECT_EQ(wrapper->GetStoredContactCount(), 0);
    EXPECT_FALSE(main.HasStoredPhonebook());
    api.Take();
    Run(10000); // nothing stored: no refresh
    EXPECT_EQ(api.Take(), Calls{});
}

// With automatic download on, the third settings field, the user's command is held back early in a
// connection: 3 s after connecting it sends nothing, at 7 s it goes out. The limit lies somewhere
// between.
TEST_F(PhonebookControllerTest, UserDownloadWaitsForTheAdaptersOwn) {
    CreateUp();
    BtSettingsBlock settings{1, 0, 1, {}, 0};
    Record(ZEL_BT_EVENT_SETTINGS, settings);
    ConnectPhone();
    api.Take();
    Run(3000);
    wrapper->OnBluetoothCommand(BT_CMD_DOWNLOAD_PHONEBOOK, 0);
    EXPECT_EQ(api.Take(), Calls{});
    Run(4000);
    wrapper->OnBluetoothCommand(BT_CMD_DOWNLOAD_PHONEBOOK, 0);
    wrapper->OnBluetoothCommand(BT_CMD_DOWNLOAD_CALLLOG, 0);
    // One DownloadPB although the command was given twice: the early one was dropped, not put off.
    EXPECT_EQ(api.Take(), (Calls{"DownloadPB 1", "GetCallLog 0"}));
    // Neither started: the pending state and the display end after 5 s.
    main.RequestPhonebookReload();
    main.OnDownloadStarted();
    Run(5000);
    EXPECT_EQ(main.GetPhonebookState(), 0);
    EXPECT_FALSE(main.IsDownloadShown());
    // Automatic download off: at once, whatever the time.
    Record(ZEL_BT_EVENT_SETTINGS, BtSettingsBlock{1, 0, 0, {}, 0});
    // Connects anew so that the command comes with no time passed since, earlier than the 3 s at
    // which it was held back above.
    ConnectPhone();
    api.Take();
    wrapper->OnBluetoothCommand(BT_CMD_DOWNLOAD_PHONEBOOK, 0);
    EXPECT_EQ(api.Take(), Calls{"DownloadPB 1"});
}

// No reload is requested here, yet the delivery is stored. The GetCallLog that otherwise follows a
// save after 1 s must stay away.
TEST_F(PhonebookControllerTest, SavingWithAutomaticDownloadLeavesTheCallLogToTheAdapter) {
    CreateUp();
    Record(ZEL_BT_EVENT_SETTINGS, BtSettingsBlock{1, 0, 1, {}, 0});
    ConnectPhone();
    api.Take();
    main.OnDownloadStarted();
    Deliver({Contact(u"Ann", {u"1"})});
    EXPECT_TRUE(std::filesystem::exists(FileOf("AA-BB-CC-DD-EE-01.pb")));
    Run(1000);
    EXPECT_TRUE(api.Take().empty());
    EXPECT_FALSE(main.IsDownloadShown());
}

// Clearing the shown rows does not lose the log: the reload command brings both back in their
// order without a second download event. No phone has to be connected.
TEST_F(PhonebookControllerTest, CallLogFillsTheListAndCommandSixteenRefillsIt) {
    CreateUp();
    BtRecordList<BtCallLogEntry> log;
    log.Add(BtCallLogEntry{0, 1, u"1", u"", u"", u"A", 0});
    log.Add(BtCallLogEntry{0, 2, u"2", u"", u"", u"B", 0});
    Event(ZEL_BT_EVENT_CALLLOG_DOWNLOADED, 0, &log, 2);
    EXPECT_EQ(main.CallLogRows().size(), 2u);
    main.ClearCallLogList();
    wrapper->OnBluetoothCommand(BT_CMD_RELOAD_CALLLOG, 0);
    ASSERT_EQ(main.CallLogRows().size(), 2u);
    EXPECT_EQ(std::u16string(main.CallLogRows()[1].szName), u"B");
}
