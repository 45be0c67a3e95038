// The simulated host stack, loaded as the adapter loads it, against the simulator's phones.
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "sim/bt/PasskeyText.h"
#include "sim/bt/PhoneFrame.h"
#include "sim/frame/SimulatorProcess.h"
#include "SimTestRoot.h"
#include "velmora/Clock.h"
#include "windebug.h"
#include "winlib.h"
#include "wrenbtsdk.h"

using namespace velmora::sim;
namespace fs = std::filesystem;

namespace {

// This text and kPhoneAddr name the same phone and have to change together: the simulator's
// commands take this form, the stack's calls take the bytes.
const char kPhone[] = "AB:CD:EF:12:34:56";
// Stored lowest byte first, so address[0] is 0x56, the last pair of the text, and address[5] is
// 0xAB, the first.
const BtStackAddr kPhoneAddr{{0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB}};

// Prints from address[5] down to address[0], so that kPhoneAddr comes out exactly as kPhone and an
// event line can be compared with a string built from it.
std::string Hex(const BtStackAddr* a) {
    // Six pairs of digits and five colons make 17 characters, and the terminator is the
    // eighteenth.
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", a->address[5], a->address[4],
                  a->address[3], a->address[2], a->address[1], a->address[0]);
    return text;
}

// What the stack reported, one line an event, in order.
struct Events {
    // Guards lines, since a callback may add on another thread than the one that waits or takes.
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::string> lines;

    // Wakes the waiters on every line, not just a matching one; each looks through the whole list
    // again.
    void Add(std::string line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(std::move(line));
        cv.notify_all();
    }
    // Matches a whole line anywhere in the list and leaves it there, so an older equal line
    // satisfies the wait at once. A test that expects the same event twice has to call Take in
    // between. The limit of one minute runs in real time, also while velmora::Clock is manual;
    // past it the result is false.
    bool WaitFor(const std::string& line) {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::minutes(1),
                           [&] { return std::find(lines.begin(), lines.end(), line) != lines.end(); });
    }
    // Copies and empties under one lock, so a line added meanwhile lands either in this result or
    // in the next, never in neither.
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(lines, {});
    }
};

// Global because the callbacks are plain functions without a context argument. It outlives each
// test, which is why SetUp empties it.
Events g_events;

void OnDiscovery(int32_t state) {
    g_events.Add("discovery " + std::to_string(state));
}
void OnFound(const BtStackFoundDevice* d, int32_t) {
    g_events.Add("found " + Hex(&d->address) + " " + d->name);
}
// The passkey is written as a number, without leading zeros: 000007 would read "7".
void OnSsp(const BtStackAddr* a, const char*, int32_t, int32_t, int32_t passkey) {
    g_events.Add("ssp " + Hex(a) + " " + std::to_string(passkey));
}
void OnPin(const BtStackAddr* a, const char*, int32_t) {
    g_events.Add("pin " + Hex(a));
}
void OnBond(int32_t, const BtStackAddr* a, int32_t state) {
    g_events.Add("bond " + Hex(a) + " " + std::to_string(state));
}
// Only the first number, the position in the list of bonds, goes into the line; the second is
// dropped.
void OnPaired(int32_t index, int32_t, const BtStackAddr* a, const char*) {
    g_events.Add("paired " + std::to_string(index) + " " + Hex(a));
}
void OnHfp(int32_t state, const BtStackAddr* a) {
    g_events.Add("hfp " + Hex(a) + " " + std::to_string(state));
}
void OnA2dp(int32_t state, const BtStackAddr* a) {
    g_events.Add("a2dp " + Hex(a) + " " + std::to_string(state));
}
void OnA2dpAudio(int32_t state, const BtStackAddr* a) {
    g_events.Add("a2dp-audio " + Hex(a) + " " + std::to_string(state));
}
void OnAvrcp(int32_t state, const BtStackAddr* a) {
    g_events.Add("avrcp " + Hex(a) + " " + std::to_string(state));
}
void OnPlayStatus(int32_t status) {
    g_events.Add("play-status " + std::to_string(status));
}
void OnGetPlayStatus(int32_t status, int32_t position, int32_t total) {
    g_events.Add("get-play-status " + std::to_string(status) + " " + std::to_string(position) + " " +
                 std::to_string(total));
}
void OnPbap(int32_t state, const BtStackAddr* a) {
    g_events.Add("pbap " + Hex(a) + " " + std::to_string(state));
}
void OnCall(int32_t state) {
    g_events.Add("call " + std::to_string(state));
}
// Reports one call a line: n is how many calls there are, c the one described. With two calls up,
// two lines begin with "current 2". An ended call comes with state 0 and no number, so its line
// ends in a space.
void OnCurrent(int32_t n, const BtStackCurrentCall* c) {
    g_events.Add("current " + std::to_string(n) + " " + std::to_string(c->callId) + " " +
                 std::to_string(c->state) + " " + c->number);
}
// The brackets keep an empty text visible, as in "2=[]", and show spaces at either end.
void OnTrack(const BtStackElementAttr* attributes, int32_t count) {
    std::string line = "track";
    for (int32_t i = 0; i < count; ++i)
        line += " " + std::to_string(attributes[i].attributeId) + "=[" + attributes[i].text + "]";
    g_events.Add(line);
}
void OnRing(int32_t n) {
    g_events.Add("ring " + std::to_string(n));
}
// An entry gives its properties as "id=text", such as "download 1 0 0=Smith 1=John". The report
// that ends a pull has no entry and stays at status and type, as in "download 0 0".
void OnDownload(int32_t status, int32_t, int32_t type, int32_t, int32_t, const BtStackPbapEntry* e) {
    std::string line = "download " + std::to_string(status) + " " + std::to_string(type);
    // The entry is tested before its count is read, because e is null in a report without a card.
    for (uint32_t i = 0; e && i < e->propertyCount; ++i)
        line += " " + std::to_string(e->properties[i].id) + "=" + e->properties[i].text;
    // callTime is null for a card without a call time. Of the time only element 6, the year, is
    // written: 20240102T030405 gives "year=2024".
    if (e && e->callTime)
        line += " year=" + std::to_string(e->callTime[6]);
    g_events.Add(line);
}

// Nothing checks Fn against the export: a wrong type compiles and fails only in the call.
// GetProcAddress gives null for a name the module lacks.
template <typename Fn> Fn Bind(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(GetProcAddress(module, name));
}

} // namespace

// Gives each test its own root directory, running simulator and loaded stack, with the callbacks
// above feeding g_events. Helpers drive both ends: Phone and Records act on the simulated phone
// through the command line, Fn, AddrFn and Bind call the stack.
class HostStackTest : public SimTestRoot {
protected:
    void SetUp() override {
        SimTestRoot::SetUp();
        fs::create_directories(m_root + "/ResidentFlash/BT");
        // The copy has to be in place before the load below, which asks for the same name by its
        // device path and with the ending .dll.
        fs::copy_file(VELMORA_HOST_STACK, m_root + "/ResidentFlash/BT/wrenbt_sdk.so");
        std::string error;
        // Started before the stack is loaded and enabled, so the stack finds its other end
        // running.
        ASSERT_TRUE(m_sim.Start(m_root, &error)) << error;
        m_stack = LoadLibrary(u"\\ResidentFlash\\BT\\wrenbt_sdk.dll");
        ASSERT_NE(m_stack, nullptr);
        // The tables are static because the stack is handed their addresses: they stay valid after
        // SetUp returns, whether or not the stack copies them. The braces leave every callback not
        // set here null.
        static BtStackAdapterCallbacks adapter{};
        adapter.discoveryStateChanged = OnDiscovery;
        adapter.deviceFound = OnFound;
        adapter.sspRequest = OnSsp;
        adapter.pinRequest = OnPin;
        adapter.bondStateChanged = OnBond;
        adapter.pairedDevice = OnPaired;
        static BtStackHfpCallbacks hfp{};
        hfp.connectionState = OnHfp;
        hfp.call = OnCall;
        hfp.currentCalls = OnCurrent;
        hfp.ringtone = OnRing;
        static BtStackPbapCallbacks pbap{OnPbap, OnDownload};
        // Filled by position: the middle callback stays null, and the audio state comes third.
        static BtStackA2dpCallbacks a2dp{OnA2dp, nullptr, OnA2dpAudio};
        static BtStackAvrcpCallbacks avrcp{};
        avrcp.connectionState = OnAvrcp;
        avrcp.playStatus = OnPlayStatus;
        avrcp.getPlayStatus = OnGetPlayStatus;
        avrcp.getElementAttr = OnTrack;
        ASSERT_EQ(Bind<BtStackFnInit>(m_stack, "init")(1, 63), BT_STATUS_SUCCESS);
        // The string has to match the export letter for letter, so its spelling stays as it is.
        ASSERT_EQ(Bind<BtStackFnTable>(m_stack, "resigter_callback")(&adapter), BT_STATUS_SUCCESS);
        Bind<BtStackFnTable>(m_stack, "register_hfp_callback")(&hfp);
        Bind<BtStackFnTable>(m_stack, "register_pbap_callback")(&pbap);
        Bind<BtStackFnTable>(m_stack, "register_a2dp_callback")(&a2dp);
        Bind<BtStackFnTable>(m_stack, "register_avrcp_callback")(&avrcp);
        // Comes after all the registrations, so that no event of the enabled stack finds its
        // callback unset.
        ASSERT_EQ(Fn("enable")(), BT_STATUS_SUCCESS);
        // Drops what enabling reported and what an earlier test in this process left behind, so
        // each test starts from an empty list.
        g_events.Take();
        // The hook keeps this and writes to m_log, so it must be gone before the fixture is. It
        // takes its own lock because debug output can come from other threads.
        m_hook = velmora::AddDebugHook([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(m_logMutex);
            m_log += line;
        });
    }
    // GoogleTest runs this also after a fatal failure in SetUp or in the test, so the hook, the
    // clock and the simulator are put back in either case.
    void TearDown() override {
        velmora::RemoveDebugHook(m_hook);
        // The clock is shared by the whole process. Left manual, it would stand still for the next
        // test too.
        if (velmora::Clock::IsManual())
            velmora::Clock::UseReal();
        // Undoes SetUp in reverse: the simulator stops before the base class deals with the root
        // it ran in.
        m_sim.Stop();
        SimTestRoot::TearDown();
    }

    BtStackFn Fn(const char* name) { return Bind<BtStackFn>(m_stack, name); }
    BtStackFnAddr AddrFn(const char* name) { return Bind<BtStackFnAddr>(m_stack, name); }
    // Runs one "phone" command and expects exit code 0. ASSERT leaves only this helper, so after a
    // failure the test itself goes on with its next line.
    void Phone(std::vector<std::string> words) {
        words.insert(words.begin(), "phone");
        auto r = Cli(words);
        ASSERT_EQ(r.code, 0) << r.err;
    }
    // What the phone noted, one line an action in the order it saw them; empty if nothing reached
    // it.
    std::string Records() { return Cli({"phone", "records", kPhone}).out; }

    // Pairs from the unit's side up to the finished bond. Pass false if the test has added the
    // phone itself without a passkey: the request then shows 123456 in place of 4242.
    void Bond(bool addPhone = true) {
        if (addPhone)
            Phone({"add", kPhone, "Pixel", "--passkey", "4242"});
        // The 30000 is the time the pairing may take, in milliseconds of velmora::Clock. Under the
        // real clock the reply below comes long before.
        ASSERT_EQ(Bind<BtStackFnAddrInt>(m_stack, "create_bond")(&kPhoneAddr, 30000), BT_STATUS_SUCCESS);
        ASSERT_TRUE(g_events.WaitFor(std::string("ssp ") + kPhone + (addPhone ? " 4242" : " 123456")));
        // Sent only after the request has been seen, since there is nothing to answer before. The
        // third argument is the answer: 1 accepts, 0 refuses.
        Bind<BtStackFnSspReply>(m_stack, "ssp_reply")(&kPhoneAddr, 2, 1, 0);
        // Bond state 1 is reported on the way, 2 means bonded, and 0 means the pairing failed.
        ASSERT_TRUE(g_events.WaitFor(std::string("bond ") + kPhone + " 2"));
    }

    // The phone holds the book; the stack connects to it and pulls the phonebook to its end.
    void PullPhonebook(const std::string& book) {
        Bond();
        Phone({"phonebook", kPhone, book});
        AddrFn("connect_hfp")(&kPhoneAddr);
        ASSERT_TRUE(g_events.WaitFor(std::string("hfp ") + kPhone + " 1"));
        AddrFn("connect_pbap")(&kPhoneAddr);
        ASSERT_TRUE(g_events.WaitFor(std::string("pbap ") + kPhone + " 1"));
        // From here on only the pull adds lines, so the caller's Take holds the cards and the
        // closing line alone.
        g_events.Take();
        // The second argument is the type that comes back in each "download" line, here 0.
        Bind<BtStackFnPbapDownload>(m_stack, "start_download_pbap")(0, 0, 10000, 0);
        // Status 0 without an entry closes the pull, so every card has been reported by then.
        ASSERT_TRUE(g_events.WaitFor("download 0 0"));
    }
    // The debug output so far.
    std::string Log() {
        // Returns a copy, so the caller can search it while the hook goes on appending.
        std::lock_guard<std::mutex> lock(m_logMutex);
        return m_log;
    }

    SimulatorProcess m_sim;
    HMODULE m_stack = nullptr;
    std::mutex m_logMutex;
    std::string m_log;
    // Stays -1 if SetUp fails before the hook is added; TearDown passes it on as it is.
    int m_hook = -1;
};

// An export that does nothing still has to exist and answer BT_STATUS_UNSUPPORTED, so that looking
// it up never gives null.
TEST_F(HostStackTest, ExportsEveryNameAndAnswersUnsupportedForWhatTheAdapterNeverCalls) {
    for (const char* name :
         {"init", "get_pairied_device", "send_dtmf", "add_uuid128b_eir", "deinit_map", "play_item"})
        EXPECT_NE(GetProcAddress(m_stack, name), nullptr) << name;
    EXPECT_EQ(Fn("get_message")(), BT_STATUS_UNSUPPORTED);
    EXPECT_EQ(Fn("deinit")(), BT_STATUS_UNSUPPORTED);
}

TEST_F(HostStackTest, DiscoveryFindsThePhonesInRange) {
    // The name is given as two words and comes back joined by a space, "Pixel 7".
    Phone({"add", kPhone, "Pixel", "7"});
    Fn("start_discovery")();
    // "discovery 0" is the last event of a search. Waiting for it first lets the comparison below
    // cover the whole list, so a second find or a stray event fails.
    ASSERT_TRUE(g_events.WaitFor("discovery 0"));
    EXPECT_EQ(g_events.Take(),
              (std::vector<std::string>{"discovery 1", std::string("found ") + kPhone + " Pixel 7",
                                        "discovery 0"}));
}

TEST_F(HostStackTest, BondsOnlyAfterTheUnitAcceptsAndKeepsTheBondInItsFile) {
    Bond();
    EXPECT_EQ(Records(), "bond request\npairing accepted\n");
    std::ifstream info(m_root + "/ResidentFlash/BT/BTTemp/btinfo.dat");
    std::string line;
    std::getline(info, line);
    // The line begins with kPhone without its colons. A missing file leaves the line empty, which
    // fails the comparison without throwing.
    EXPECT_EQ(line.substr(0, 12), "ABCDEF123456");
    Fn("get_pairied_device")();
    EXPECT_TRUE(g_events.WaitFor(std::string("paired 0 ") + kPhone));

    // The files gone, the bond is gone.
    fs::remove_all(m_root + "/ResidentFlash/BT/BTTemp");
    g_events.Take();
    // The stack is still running and bonded a moment ago, so a refusal shows that it goes by the
    // files at the time of connecting and not by what it remembers.
    AddrFn("connect_hfp")(&kPhoneAddr);
    EXPECT_TRUE(g_events.WaitFor(std::string("hfp ") + kPhone + " 0"));
}

TEST_F(HostStackTest, ARefusedOrUnansweredPairingDoesNotBond) {
    Phone({"add", kPhone, "Pixel"});
    Bind<BtStackFnAddrInt>(m_stack, "create_bond")(&kPhoneAddr, 30000);
    ASSERT_TRUE(g_events.WaitFor(std::string("ssp ") + kPhone + " 123456"));
    // The third argument 0 is the unit's refusal; the phone notes it as "pairing refused".
    Bind<BtStackFnSspReply>(m_stack, "ssp_reply")(&kPhoneAddr, 2, 0, 0);
    ASSERT_TRUE(g_events.WaitFor(std::string("bond ") + kPhone + " 0"));
    EXPECT_EQ(Records(), "bond request\npairing refused\n");

    // Manual time starts at the present moment, so it does not jump, and it is set before the
    // request so that the deadline is counted from a clock that stands still.
    velmora::Clock::UseManual(velmora::Clock::NowMs());
    // Without this the wait for the second request would be met by the line of the first.
    g_events.Take();
    Phone({"pair", kPhone}); // the phone asks; nobody answers
    // Time may move only once the request is there; advanced earlier, the 30000 would pass before
    // the wait for an answer had begun.
    ASSERT_TRUE(g_events.WaitFor(std::string("ssp ") + kPhone + " 123456"));
    g_events.Take();
    velmora::Clock::Advance(30000);
    EXPECT_TRUE(g_events.WaitFor(std::string("bond ") + kPhone + " 0"));
    // Neither the refused nor the expired pairing may leave a bond file.
    EXPECT_FALSE(fs::exists(m_root + "/ResidentFlash/BT/BTTemp/btinfo.dat"));
}

TEST(PasskeyText, TakesOneToSixDecimalDigitsOnly) {
    // The value counts only where ok is true; the 0 in the refused rows is filler. The bounds are
    // the number of digits and not the value alone: "000007" passes as 7, "1000000" has seven
    // digits and fails, and the row of twenty nines is past 64 bits, so it must not wrap into
    // range.
    struct Case {
        const char* text;
        bool ok;
        uint32_t passkey;
    } cases[] = {
        {"424242", true, 424242},
        {"000007", true, 7},
        {"0", true, 0},
        {"999999", true, 999999},
        {"1000000", false, 0},
        {"", false, 0},
        {"-1", false, 0},
        {"12a", false, 0},
        {" 12", false, 0},
        {"+12", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        uint32_t passkey = 0;
        EXPECT_EQ(PasskeyText::Parse(c.text, &passkey), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(passkey, c.passkey) << c.text;
        }
    }
}

TEST_F(HostStackTest, APasskeyThatIsNoPasskeyFailsThePairingWithALogLine) {
    // 4294967295 is the largest 32-bit number: it would fit the type of a passkey, but it has ten
    // digits.
    Phone({"add", kPhone, "Pixel", "--passkey", "4294967295"});
    Bind<BtStackFnAddrInt>(m_stack, "create_bond")(&kPhoneAddr, 30000);
    EXPECT_TRUE(g_events.WaitFor(std::string("bond ") + kPhone + " 0"));
    const std::string log = Log();
    // No "ssp" line stands between the two states: the unit is never asked about a passkey that
    // cannot be shown.
    EXPECT_EQ(g_events.Take(), (std::vector<std::string>{"bond " + std::string(kPhone) + " 1",
                                                         "bond " + std::string(kPhone) + " 0"}));
    EXPECT_NE(log.find("[WRENBT] SSP request refused: its passkey is not six decimal digits\r\n"),
              std::string::npos);
    // The log says why the pairing failed but does not repeat the value it was given.
    EXPECT_EQ(log.find("4294967295"), std::string::npos);
}

TEST_F(HostStackTest, APinPhoneIsReportedButNeverBonds) {
    // Set before the bond is asked for, so that the advance of 30000 below covers exactly the time
    // create_bond was given.
    velmora::Clock::UseManual(velmora::Clock::NowMs());
    Phone({"add", kPhone, "Old", "--pin"});
    Bind<BtStackFnAddrInt>(m_stack, "create_bond")(&kPhoneAddr, 30000);
    // The "pin" event is all the unit gets; the test sends no answer, and the pairing ends only
    // when its time is up.
    ASSERT_TRUE(g_events.WaitFor(std::string("pin ") + kPhone));
    velmora::Clock::Advance(30000);
    EXPECT_TRUE(g_events.WaitFor(std::string("bond ") + kPhone + " 0"));
}

TEST_F(HostStackTest, ProfilesConnectOnlyToBondsAnUnansweredAttemptFailsAndALostLinkTimesOut) {
    Phone({"add", kPhone, "Pixel"});
    AddrFn("connect_hfp")(&kPhoneAddr);
    ASSERT_TRUE(g_events.WaitFor(std::string("hfp ") + kPhone + " 0"));
    // Still empty: the stack refused by itself and nothing was sent to the phone.
    EXPECT_EQ(Records(), "");

    // The phone was added above, so Bond must not add it again.
    Bond(false);
    AddrFn("connect_hfp")(&kPhoneAddr);
    ASSERT_TRUE(g_events.WaitFor(std::string("hfp ") + kPhone + " 1"));
    AddrFn("disconnect_hfp")(&kPhoneAddr);
    ASSERT_TRUE(g_events.WaitFor(std::string("hfp ") + kPhone + " 0"));

    // Up, then out of range: the hands-free link times out (3).
    g_events.Take();
    // The Take before this matters: an earlier "hfp 1" is in the list and would end the next wait
    // too soon.
    AddrFn("connect_hfp")(&kPhoneAddr);
    ASSERT_TRUE(g_events.WaitFor(std::string("hfp ") + kPhone + " 1"));
    g_events.Take();
    Phone({"remove", kPhone});
    EXPECT_TRUE(g_events.WaitFor(std::string("hfp ") + kPhone + " 3"));
    g_events.Take();
    // No phone answers now: the attempt fails (0) once its time is up.
    velmora::Clock::UseManual(velmora::Clock::NowMs());
    // The attempt starts under the stopped clock, so its whole time of 10000 lies in the advance
    // that follows.
    AddrFn("connect_hfp")(&kPhoneAddr);
    velmora::Clock::Advance(10000);
    EXPECT_TRUE(g_events.WaitFor(std::string("hfp ") + kPhone + " 0"));
    // Exactly one line: an attempt nobody answers ends with 0 alone, with neither a 1 nor the 3 of
    // a lost link.
    EXPECT_EQ(g_events.Take(), (std::vector<std::string>{std::string("hfp ") + kPhone + " 0"}));
}

// Music without hands-free: AVRCP reaches the phone that has it, and a phone that drops A2DP while it
// streams has its stream reported closed before the link.
TEST_F(HostStackTest, MusicNeedsOnlyA2dpAndAvrcpAndALostLinkClosesItsStream) {
    // Only the bond is made; hands-free stays unconnected for the whole test, which is what makes
    // hangup_call answer BT_STATUS_NOT_READY.
    Bond();
    AddrFn("connect_a2dp")(&kPhoneAddr);
    AddrFn("connect_avrcp")(&kPhoneAddr);
    // The two links may come up in either order, because WaitFor searches the whole list. What the
    // phone saw first is checked in its records at the end.
    ASSERT_TRUE(g_events.WaitFor(std::string("avrcp ") + kPhone + " 1"));
    ASSERT_TRUE(g_events.WaitFor(std::string("a2dp ") + kPhone + " 1"));
    g_events.Take();
    auto avrcp = Bind<BtStackFnInt>(m_stack, "avrcp_control_request");
    // Request 1 arrives at the phone as "avrcp play" and request 3 as "avrcp next", as the records
    // show.
    EXPECT_EQ(avrcp(1), BT_STATUS_SUCCESS);
    ASSERT_TRUE(g_events.WaitFor("play-status 1"));
    EXPECT_EQ(Fn("get_play_status")(), BT_STATUS_SUCCESS);
    // Playing, at position 0 of length 0, since no track has been set on this phone.
    ASSERT_TRUE(g_events.WaitFor("get-play-status 1 0 0"));
    EXPECT_EQ(avrcp(3), BT_STATUS_SUCCESS);
    EXPECT_EQ(Fn("hangup_call")(), BT_STATUS_NOT_READY) << "no hands-free phone";

    // Drops the "play-status 1" that the request caused, so that the one awaited below has to come
    // from the stream.
    g_events.Take();
    Phone({"play", kPhone, "pattern"});
    ASSERT_TRUE(g_events.WaitFor(std::string("a2dp-audio ") + kPhone + " 2"));
    ASSERT_TRUE(g_events.WaitFor("play-status 1")) << "the stream's status follows it";
    g_events.Take();
    Phone({"disconnect", kPhone, "a2dp"});
    ASSERT_TRUE(g_events.WaitFor(std::string("a2dp ") + kPhone + " 0"));
    // The order is part of the check: first the stream closes, then the link goes down.
    EXPECT_EQ(g_events.Take(), (std::vector<std::string>{std::string("a2dp-audio ") + kPhone + " 0",
                                                         std::string("a2dp ") + kPhone + " 0"}));
    // A stream that closes again says nothing more; AVRCP still reaches the phone.
    Phone({"pause", kPhone});
    EXPECT_EQ(avrcp(1), BT_STATUS_SUCCESS);
    ASSERT_TRUE(g_events.WaitFor("play-status 1"));
    // The pause adds its play status 2 but no second "a2dp-audio 0", since the stream was already
    // reported closed.
    EXPECT_EQ(g_events.Take(), (std::vector<std::string>{"play-status 2", "play-status 1"}));
    AddrFn("disconnect_avrcp")(&kPhoneAddr);
    ASSERT_TRUE(g_events.WaitFor(std::string("avrcp ") + kPhone + " 0"));
    EXPECT_EQ(avrcp(2), BT_STATUS_NOT_READY);
    EXPECT_NE(Records().find("connect a2dp\nconnect avrcp\navrcp play\navrcp next\n"), std::string::npos)
        << Records();
}

// The states seen here are 3 for a ringing call, 4 for a waiting one, 5 for a held one, 6 for an
// active one and 0 for one that has ended.
TEST_F(HostStackTest, CallsRunBetweenThePhoneAndTheUnit) {
    Bond();
    AddrFn("connect_hfp")(&kPhoneAddr);
    ASSERT_TRUE(g_events.WaitFor(std::string("hfp ") + kPhone + " 1"));
    g_events.Take();
    Phone({"ring", kPhone, "5551234"});
    ASSERT_TRUE(g_events.WaitFor("current 1 1 3 5551234"));
    Fn("answer_call")();
    ASSERT_TRUE(g_events.WaitFor("current 1 1 6 5551234"));
    Bind<BtStackFnChar>(m_stack, "send_dtmf")('7');
    Phone({"waiting", kPhone, "777"});
    ASSERT_TRUE(g_events.WaitFor("current 2 2 4 777"));
    // Operation 2 swaps the calls: the waiting call 2 becomes active and call 1 is held. The phone
    // notes it as "chld 2", without a call number.
    Bind<BtStackFnIntInt>(m_stack, "handle_call_action")(2, 0);
    ASSERT_TRUE(g_events.WaitFor("current 2 2 6 777"));
    // Ends the active call 2 alone; call 1 stays, still held.
    Fn("hangup_call")();
    ASSERT_TRUE(g_events.WaitFor("current 1 1 5 5551234"));
    Phone({"hangup", kPhone, "1"});
    ASSERT_TRUE(g_events.WaitFor("call 0"));
    // A change with two calls up reports both, call 1 first. When call 2 ends, its line already
    // counts only the one call left, "current 1 2 0 ". When the last call goes, "call 0" comes
    // with no further "current" line.
    EXPECT_EQ(
        g_events.Take(),
        (std::vector<std::string>{"ring 1", "call 3", "current 1 1 3 5551234", "current 1 1 6 5551234",
                                  "current 2 1 6 5551234", "current 2 2 4 777", "current 2 1 5 5551234",
                                  "current 2 2 6 777", "current 1 2 0 ", "current 1 1 5 5551234", "call 0"}));
    EXPECT_EQ(Records(), "bond request\npairing accepted\nconnect hfp\nanswer\ndtmf 7\nchld 2\nhangup\n");
}

TEST_F(HostStackTest, TheCallHoldOperationNamesACallByItsIndexInTheCallList) {
    Bond();
    AddrFn("connect_hfp")(&kPhoneAddr);
    ASSERT_TRUE(g_events.WaitFor(std::string("hfp ") + kPhone + " 1"));
    // A number with spaces, as velmora-sim's argument carries it, reaches the stack whole.
    Phone({"ring", kPhone, "+49 151 01018"});
    ASSERT_TRUE(g_events.WaitFor("current 1 1 3 +49 151 01018"));
    Fn("answer_call")();
    Phone({"waiting", kPhone, "222"});
    ASSERT_TRUE(g_events.WaitFor("current 2 2 4 222"));
    auto hold = Bind<BtStackFnIntInt>(m_stack, "handle_call_action");
    // 16 and -2 lie outside the accepted range and are refused before anything is sent, so they
    // leave no trace in the phone's records checked at the end.
    EXPECT_EQ(hold(1, 16), BT_STATUS_PARM_INVALID);
    EXPECT_EQ(hold(1, -2), BT_STATUS_PARM_INVALID);
    // The index counts from 0 and the phone's call numbers from 1, so index 5 arrives as "chld 1
    // 6".
    EXPECT_EQ(hold(1, 5), BT_STATUS_SUCCESS); // no such call: the phone changes nothing
    // Index 1, the second call (id 2): only it ends.
    EXPECT_EQ(hold(1, 1), BT_STATUS_SUCCESS);
    ASSERT_TRUE(g_events.WaitFor("current 1 2 0 "));
    // Call 1 is untouched, still active (6) and with its spaces.
    EXPECT_EQ(Cli({"phone", "calls", kPhone}).out, "1 6 +49 151 01018\n");
    Phone({"waiting", kPhone, "333"});
    // The new call gets id 2 again, since the one that had it is gone.
    ASSERT_TRUE(g_events.WaitFor("current 2 2 4 333"));
    // -1: no call named; the active one ends and the waiting one is taken.
    EXPECT_EQ(hold(1, -1), BT_STATUS_SUCCESS);
    // Only one call is left, and it is number 2, now active.
    ASSERT_TRUE(g_events.WaitFor("current 1 2 6 333"));
    EXPECT_NE(Records().find("chld 1 6\nchld 1 2\nchld 1\n"), std::string::npos) << Records();
}

TEST_F(HostStackTest, TrackTextsWithSpacesOrEmptyReachTheStackAsTheyAre) {
    Phone({"add", kPhone, "Pixel"});
    Phone({"track", kPhone, "Blue Road", "", "A \"live\" set\\", "200000"});
    // Attributes 1, 2 and 4 carry the three texts in the order given. The second is empty, and the
    // third ends in a backslash after quoted words, so quoting that loses or adds a character on
    // the way shows up here.
    EXPECT_TRUE(g_events.WaitFor("track 1=[Blue Road] 2=[] 4=[A \"live\" set\\]"));
}

// The phone tells its new position at once, with its play status and the track's length, as it
// answers the car's query.
TEST_F(HostStackTest, APositionThePhoneMovesToReachesTheStackAtOnce) {
    Phone({"add", kPhone, "Pixel"});
    Phone({"track", kPhone, "Song", "Singer", "Album", "200000"});
    Phone({"position", kPhone, "50000"});
    // Status 0 because nothing plays, then the position and the track length in the units they
    // were given.
    EXPECT_TRUE(g_events.WaitFor("get-play-status 0 50000 200000"));
}

TEST_F(HostStackTest, PbapPullsDecodeEveryCardAndAFailureEndsWithStatusFour) {
    const std::string book = m_root + "/book.vcf";
    // The stream is a temporary, closed at the end of the statement, so the book is complete on
    // disk before the phone is told of it. The second card has no END:VCARD.
    std::ofstream(book)
        << "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Smith;John\r\nTEL;CELL:111\r\nEND:VCARD\r\n"
           "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Broken\r\n"
           "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Ann\r\nX-IRMC-CALL-DATETIME:20240102T030405\r\nEND:VCARD\r\n";
    PullPhonebook(book);
    // The unfinished card is dropped and the next one still decoded. "N:;Ann" has an empty first
    // part, so Ann's line has no property 0.
    EXPECT_EQ(g_events.Take(), (std::vector<std::string>{"download 1 0 0=Smith 1=John 16=111",
                                                         "download 1 0 1=Ann year=2024", "download 0 0"}));
    Phone({"pbap-fail", kPhone});
    // Pulls type 1 this time, which gives the closing line "download 4 1", distinct from the end
    // of the first pull.
    Bind<BtStackFnPbapDownload>(m_stack, "start_download_pbap")(0, 1, 100, 0);
    EXPECT_TRUE(g_events.WaitFor("download 4 1"));
}

TEST_F(HostStackTest, ACardLargerThanAFrameKeepsItsNumberAndTheCutPhotoIsLoggedOnce) {
    const std::string photo(3 * PhoneFrame::kMaxPayload, 'Q'); // 3 MiB of base64 on one line
    const std::string book = m_root + "/book.vcf";
    // The number stands after the photo, so it is lost if reading stops at the oversized line. The
    // second card shows that the reader finds its place again.
    std::ofstream(book) << "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Big\r\nPHOTO;ENCODING=BASE64;TYPE=JPEG:" << photo
                        << "\r\n\r\nTEL;CELL:777\r\nEND:VCARD\r\n"
                        << "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Small\r\nTEL:888\r\nEND:VCARD\r\n";
    PullPhonebook(book);
    const std::string log = Log();
    // Both numbers arrive, TEL;CELL as property 16 and a plain TEL as 13. The photo adds nothing
    // to the entry.
    EXPECT_EQ(g_events.Take(), (std::vector<std::string>{"download 1 0 0=Big 16=777",
                                                         "download 1 0 0=Small 13=888", "download 0 0"}));
    const std::string line = "[WRENBT] PBAP pull: 1 vCard line(s) over 8192 bytes cut short (PHOTO)\r\n";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    // Searches again from one character past the first find, so a second copy of the line anywhere
    // later fails.
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos);
}
