// The adapter on the simulated host stack against the simulator's phones, as the shell runs it. The
// module lives as long as the process, so one test walks the whole flow.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>

#include "bluetooth/BtAdapter.h"
#include "bluetooth/BtRecordList.h"
#include "bluetooth/CBtAudioCallbacks.h"
#include "bluetooth/CBtCallbacks.h"
#include "bluetooth/PhonebookContact.h"
#include "sim/bt/VCardCorpus.h"
#include "sim/frame/SimulatorProcess.h"
#include "sim/SimTestRoot.h"
#include "velmora/WaveDevices.h"
#include "windebug.h"
#include "winreg.h"

namespace fs = std::filesystem;

namespace {

const char kPhone[] = "AB:CD:EF:12:34:56";

struct Event {
    DWORD id;
    int value;
    int length;
    std::vector<BYTE> bytes; // records and texts copied; lists read at once
    std::vector<PhonebookContact> contacts;
    std::vector<BtCallLogEntry> log;
    std::vector<BtDeviceRecord> devices;
};

std::mutex g_mutex;
std::condition_variable g_cv;
std::vector<Event> g_events;

void OnEvent(DWORD id, int value, void* data, int length) {
    Event e{id, value, length, {}, {}, {}, {}};
    if (id == ZEL_BT_EVENT_PHONEBOOK_DOWNLOADED)
        e.contacts = static_cast<BtRecordList<PhonebookContact>*>(data)->Snapshot();
    else if (id == ZEL_BT_EVENT_CALLLOG_DOWNLOADED)
        e.log = static_cast<BtRecordList<BtCallLogEntry>*>(data)->Snapshot();
    else if (id == ZEL_BT_EVENT_INQUIRY_DEVICE || id == ZEL_BT_EVENT_PAIRED_LIST ||
             id == ZEL_BT_EVENT_DEVICE_FOUND)
        e.devices = static_cast<BtRecordList<BtDeviceRecord>*>(data)->Snapshot();
    else if (data && length > 0)
        e.bytes.assign(static_cast<BYTE*>(data),
                       static_cast<BYTE*>(data) +
                           (id == ZEL_BT_EVENT_HFP_CONNECT_STATE ? 2 * length : length));
    std::lock_guard<std::mutex> lock(g_mutex);
    g_events.push_back(std::move(e));
    g_cv.notify_all();
}

// The first event id (with value when given) after position *from; moves *from past it.
Event WaitEvent(DWORD id, size_t* from, int value = INT32_MIN) {
    std::unique_lock<std::mutex> lock(g_mutex);
    Event found{0, 0, 0, {}, {}, {}, {}};
    g_cv.wait_for(lock, std::chrono::minutes(1), [&] {
        for (size_t i = *from; i < g_events.size(); ++i) {
            if (g_events[i].id == id && (value == INT32_MIN || g_events[i].value == value)) {
                found = g_events[i];
                *from = i + 1;
                return true;
            }
        }
        return false;
    });
    return found;
}

std::u16string Text(const WCHAR* text) {
    return text;
}

// Frames of the test pattern from byte `from` on, every channel alike; -1 when a frame is lost,
// repeated or out of order. Silent frames (where a queue ran dry) do not count.
long PatternFrames(const std::vector<BYTE>& bytes, size_t from, int channels) {
    long frames = 0;
    uint16_t last = 0;
    const size_t frameBytes = 2u * channels;
    for (size_t at = from; at + frameBytes <= bytes.size(); at += frameBytes) {
        uint16_t s[2];
        std::memcpy(s, bytes.data() + at, frameBytes);
        if (s[0] == 0 && s[channels - 1] == 0)
            continue;
        if (s[0] != s[channels - 1] || (last != 0 && s[0] != (last == 65535 ? 1 : last + 1)))
            return -1;
        last = s[0];
        ++frames;
    }
    return frames;
}

} // namespace

class BtAdapterFlowTest : public SimTestRoot {
protected:
    void SetUp() override {
        SimTestRoot::SetUp();
        fs::create_directories(m_root + "/ResidentFlash/BT");
        fs::copy_file(VELMORA_HOST_STACK, m_root + "/ResidentFlash/BT/wrenbt_sdk.so");
        std::string error;
        ASSERT_TRUE(m_sim.Start(m_root, &error)) << error;
        m_hook = velmora::AddDebugHook([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(m_logMutex);
            m_log += line;
        });
        velmora::SetDebugToStderr(false);
        velmora::WaveDevices::SetSetting(true, 1, "file");
        velmora::WaveDevices::SetSetting(false, 1, "pattern");
    }
    void TearDown() override {
        velmora::WaveDevices::SetSetting(true, 1, "");
        velmora::WaveDevices::SetSetting(false, 1, "");
        velmora::RemoveDebugHook(m_hook);
        velmora::SetDebugToStderr(true);
        m_sim.Stop();
        SimTestRoot::TearDown();
    }
    void Phone(std::vector<std::string> words) {
        words.insert(words.begin(), "phone");
        auto r = Cli(words);
        ASSERT_EQ(r.code, 0) << r.err;
    }
    std::string Records() { return Cli({"phone", "records", kPhone}).out; }
    // Until the adapter has let PBAP go n times after a download (up to a minute).
    void WaitLetGo(size_t n) {
        for (int i = 0; i < 600; ++i) {
            std::string r = Records();
            size_t count = 0;
            for (size_t p = r.find("disconnect pbap"); p != std::string::npos;
                 p = r.find("disconnect pbap", p + 1))
                ++count;
            if (count >= n)
                return;
            Sleep(100);
        }
        FAIL() << "PBAP was not let go";
    }
    // Until cond holds (up to a minute).
    static bool WaitFor(const std::function<bool()>& cond) {
        for (int i = 0; i < 600; ++i) {
            if (cond())
                return true;
            Sleep(100);
        }
        return cond();
    }
    bool Logged(const std::string& text) {
        std::lock_guard<std::mutex> lock(m_logMutex);
        return m_log.find(text) != std::string::npos;
    }
    bool Recorded(const std::string& line) { return Records().find(line + "\n") != std::string::npos; }
    std::vector<BYTE> Speaker() {
        std::ifstream in(m_root + "/Temp/Wave/out1.pcm", std::ios::binary);
        return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string File(const std::string& name, const std::string& text) {
        std::ofstream(m_root + "/" + name) << text;
        return m_root + "/" + name;
    }

    velmora::sim::SimulatorProcess m_sim;
    int m_hook = -1;
    std::mutex m_logMutex;
    std::string m_log;
};

TEST_F(BtAdapterFlowTest, SearchPairConnectCallDownloadAndForget) {
    size_t at = 0;
    // Before BT_Init nothing reaches a stack.
    EXPECT_EQ(BT_Answer(), BT_STATUS_NOT_READY);
    BT_InquiryDevice(1);

    Phone({"add", kPhone, "Pixel", "--passkey", "424242"});
    BT_Init(OnEvent, nullptr);
    BT_EnableDebugLog(TRUE);
    ASSERT_EQ(WaitEvent(ZEL_BT_EVENT_INIT_STATUS, &at).value, 1);
    ASSERT_EQ(WaitEvent(ZEL_BT_EVENT_SETTINGS, &at).length, 36);

    Phone({"add", "11:22:33:44:55:66", "Other"});
    BT_InquiryDevice(1);
    Event found = WaitEvent(ZEL_BT_EVENT_INQUIRY_DEVICE, &at);
    ASSERT_EQ(found.devices.size(), 2u);
    EXPECT_EQ(Text(found.devices[0].szID), u"I0");
    EXPECT_EQ(Text(found.devices[0].szName), u"Pixel");
    EXPECT_EQ(Text(found.devices[0].szAddress), u"AB:CD:EF:12:34:56");

    // Refused on the unit (2): no bond.
    BT_PairDevice(u"I1", 0);
    Event refused = WaitEvent(ZEL_BT_EVENT_PAIR_REQUEST, &at);
    ASSERT_EQ(refused.bytes.size(), sizeof(BtPairRequest));
    BT_PairDevice(u"I1", 2);
    EXPECT_EQ(WaitEvent(ZEL_BT_EVENT_BOND_STATE, &at).value, 0);
    EXPECT_EQ(Cli({"phone", "records", "11:22:33:44:55:66"}).out, "bond request\npairing refused\n");
    EXPECT_FALSE(fs::exists(m_root + "/ResidentFlash/BT/BTTemp/btinfo.dat"));

    // Pairing: event 17 with the passkey; the bond only after the unit accepts.
    BT_PairDevice(u"I0", 0);
    Event request = WaitEvent(ZEL_BT_EVENT_PAIR_REQUEST, &at);
    ASSERT_EQ(request.bytes.size(), sizeof(BtPairRequest));
    BtPairRequest pr;
    std::memcpy(&pr, request.bytes.data(), sizeof pr);
    EXPECT_EQ(Text(pr.szPasskey), u"424242");
    EXPECT_EQ(Text(pr.szID), u"I0");
    EXPECT_FALSE(fs::exists(m_root + "/ResidentFlash/BT/BTTemp/btinfo.dat"));
    BT_PairDevice(u"I0", 1);
    EXPECT_EQ(WaitEvent(ZEL_BT_EVENT_BOND_STATE, &at).value, 1);

    // The bond's one auto-connect attempt brings hands-free up and stores the primary phone.
    Event hfp = WaitEvent(ZEL_BT_EVENT_HFP_CONNECT_STATE, &at, 1);
    EXPECT_EQ(hfp.length, 5);
    EXPECT_EQ(WaitEvent(ZEL_BT_EVENT_AVRCP_CONNECT_STATE, &at).value, 1);
    HKEY key;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\QUILLONUI\\", 0, 0, &key), ERROR_SUCCESS);
    BYTE primary[6] = {};
    DWORD size = 6, type = 0;
    EXPECT_EQ(RegQueryValueEx(key, u"btPrimaryDeviceAddr", nullptr, &type, primary, &size), ERROR_SUCCESS);
    RegCloseKey(key);
    const BYTE want[6] = {0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB};
    EXPECT_EQ(0, memcmp(primary, want, 6));

    // A call: ring, answer, a DTMF digit, audio to the car, hang up.
    Phone({"ring", kPhone, "5551234"});
    EXPECT_EQ(WaitEvent(ZEL_BT_EVENT_CALL_COUNT, &at).value, 1);
    Event status = WaitEvent(ZEL_BT_EVENT_CALL_STATUS, &at);
    BtCallRecord call;
    ASSERT_EQ(status.bytes.size(), sizeof call);
    std::memcpy(&call, status.bytes.data(), sizeof call);
    EXPECT_EQ(call.state, 3u);
    EXPECT_EQ(Text(call.szNumber), u"5551234");
    BT_Answer();
    status = WaitEvent(ZEL_BT_EVENT_CALL_STATUS, &at);
    std::memcpy(&call, status.bytes.data(), sizeof call);
    EXPECT_EQ(call.state, 0u);
    BT_DTMF('9');
    BT_AudioTransfer(1);
    EXPECT_EQ(WaitEvent(ZEL_BT_EVENT_AUDIO_TRANSFER_MODE, &at).value, 1);
    // The call's audio: the car's microphone (the pattern) reaches the phone, the phone's speech the
    // speaker, frame by frame; muted, the phone gets zeros.
    Phone({"speak", kPhone, "pattern"});
    EXPECT_TRUE(WaitFor([&] { return Recorded("sco-uplink pattern"); })) << Records();
    EXPECT_TRUE(WaitFor([&] { return PatternFrames(Speaker(), 0, 1) >= 1600; }));
    EXPECT_GT(PatternFrames(Speaker(), 0, 1), 0) << "lost or repeated";
    BT_MicControl(0);
    EXPECT_EQ(WaitEvent(ZEL_BT_EVENT_MIC_STATE, &at).value, 0);
    EXPECT_TRUE(WaitFor(
        [&] { return Records().find("sco-uplink pattern\nsco-uplink zeros\n") != std::string::npos; }));
    BT_MicControl(1);
    EXPECT_TRUE(WaitFor([&] {
        return Records().find("sco-uplink zeros\nsco-uplink pattern\n",
                              Records().find("sco-uplink pattern\nsco-uplink zeros\n")) != std::string::npos;
    }));
    BT_Hangup(0);
    // The SCO link goes with the call: the player stops and the car's microphone is on again.
    EXPECT_EQ(WaitEvent(ZEL_BT_EVENT_MIC_STATE, &at, 1).value, 1);
    EXPECT_EQ(WaitEvent(ZEL_BT_EVENT_CALL_COUNT, &at, 0).value, 0);
    // With the calls over the call history follows by itself, 3 s later (the phone has none yet).
    EXPECT_EQ(WaitEvent(ZEL_BT_EVENT_CALLLOG_DOWNLOADED, &at).length, 0);
    // (PBAP is let go right after the event: the record of that may still be on its way.)
    EXPECT_EQ(
        Records().rfind(
            "bond request\npairing accepted\nconnect hfp\nconnect a2dp\nconnect avrcp\nanswer\n"
            "dtmf 9\naudio car\nsco-uplink zeros\nsco-uplink pattern\nsco-uplink zeros\nsco-uplink pattern\n"
            "hangup\nconnect pbap\npbap pull 1\npbap pull 2\npbap pull 3\n",
            0),
        0u);

    // The phonebook: event 48 with 1, then 49 with the contacts.
    Phone({"phonebook", kPhone,
           File("book.vcf",
                "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John\r\nTEL;CELL:111\r\nTEL;HOME:222\r\nEND:VCARD\r\n"
                "BEGIN:VCARD\r\nVERSION:2.1\r\nTEL;FAX:333\r\nEND:VCARD\r\n")});
    WaitLetGo(1);
    BT_DownloadPB(1);
    EXPECT_EQ(WaitEvent(ZEL_BT_EVENT_PB_SYNC_STATE, &at).value, 1);
    Event book = WaitEvent(ZEL_BT_EVENT_PHONEBOOK_DOWNLOADED, &at);
    ASSERT_EQ(book.contacts.size(), 2u);
    EXPECT_EQ(Text(book.contacts[0].szName), u"Smith John"); // no setting: family name first
    ASSERT_EQ(book.contacts[0].numberCount, 2u);
    EXPECT_EQ(book.contacts[0].numbers[0].type, 4u);
    EXPECT_EQ(book.contacts[0].numbers[1].type, 2u);
    EXPECT_EQ(Text(book.contacts[1].szName), u"333");
    EXPECT_EQ(book.contacts[1].numbers[0].type, 1u);

    // The call history: three lists merged by time, one event 51.
    Phone({"calllog", kPhone, "1",
           File("missed.vcf", "BEGIN:VCARD\nVERSION:2.1\nN:;Ann\nTEL:1\n"
                              "X-IRMC-CALL-DATETIME:20240102T030405\nEND:VCARD\n")});
    Phone({"calllog", kPhone, "2",
           File("received.vcf", "BEGIN:VCARD\nVERSION:2.1\nTEL:2\n"
                                "X-IRMC-CALL-DATETIME:20240103T000000\nEND:VCARD\n")});
    Phone({"calllog", kPhone, "3",
           File("dialled.vcf", "BEGIN:VCARD\nVERSION:2.1\nTEL:3\n"
                               "X-IRMC-CALL-DATETIME:20231231T235959\nEND:VCARD\n")});
    WaitLetGo(2);
    BT_GetCallLog(0);
    Event log = WaitEvent(ZEL_BT_EVENT_CALLLOG_DOWNLOADED, &at);
    ASSERT_EQ(log.log.size(), 3u);
    EXPECT_EQ(Text(log.log[0].szNumber), u"2");
    EXPECT_EQ(log.log[0].callType, 1u);
    EXPECT_EQ(Text(log.log[1].szName), u"Ann");
    EXPECT_EQ(log.log[1].callType, 3u);
    EXPECT_EQ(Text(log.log[1].szDate), u"2024/01/02");
    EXPECT_EQ(log.log[2].callType, 2u);

    // The generated corpus: 5,000 cards and three lists of 100.
    velmora::sim::VCardCorpus corpus;
    Phone({"phonebook", kPhone, File("corpus.vcf", corpus.Phonebook(5000))});
    for (int list = 1; list <= 3; ++list)
        Phone({"calllog", kPhone, std::to_string(list),
               File("history" + std::to_string(list) + ".vcf", corpus.CallHistory(list, 100))});
    WaitLetGo(3);
    BT_DownloadPB(1);
    book = WaitEvent(ZEL_BT_EVENT_PHONEBOOK_DOWNLOADED, &at);
    EXPECT_EQ(book.contacts.size(), 5000u);
    EXPECT_EQ(book.length, 5000);
    WaitLetGo(4);
    BT_GetCallLog(0);
    log = WaitEvent(ZEL_BT_EVENT_CALLLOG_DOWNLOADED, &at);
    std::map<DWORD, int> byType;
    for (const auto& e : log.log)
        ++byType[e.callType];
    EXPECT_EQ(byType, (std::map<DWORD, int>{{1, 100}, {2, 100}, {3, 100}}));
    ASSERT_EQ(log.log.size(), 300u);
    for (size_t i = 1; i < log.log.size(); ++i)
        EXPECT_GE(log.log[i - 1].sortKey, log.log[i].sortKey);
    EXPECT_EQ(log.log[0].callType, 2u); // list 3, the latest dates

    Phone({"pbap-fail", kPhone});
    WaitLetGo(5);
    BT_DownloadPB(1);
    EXPECT_EQ(WaitEvent(ZEL_BT_EVENT_PB_SYNC_STATE, &at, 0).value, 0);

    // Two calls: the call-hold table through the adapter.
    Phone({"ring", kPhone, "5550001"});
    EXPECT_EQ(WaitEvent(ZEL_BT_EVENT_CALL_COUNT, &at, 1).value, 1);
    BT_Answer();
    Phone({"waiting", kPhone, "5550002"});
    EXPECT_EQ(WaitEvent(ZEL_BT_EVENT_CALL_COUNT, &at, 2).value, 2);
    BT_MultiCallsControl(3); // two calls: hold the active one and take the other
    EXPECT_TRUE(WaitFor([&] { return Recorded("chld 2"); }));
    // Two calls: BT_Hangup takes the index of the call's record (the second call is index 1, the
    // phone's call 2) and releases it through the call-hold table; the first call is left.
    BT_Hangup(1);
    EXPECT_TRUE(WaitFor([&] { return Recorded("chld 1 2"); }));
    EXPECT_EQ(WaitEvent(ZEL_BT_EVENT_CALL_COUNT, &at, 1).value, 1);
    EXPECT_TRUE(WaitFor([&] {
        return Cli({"phone", "calls", kPhone}).out == "1 6 5550001\n";
    })) << Cli({"phone", "calls", kPhone}).out;
    BT_Hangup(0); // one call left: a plain hang-up
    EXPECT_EQ(WaitEvent(ZEL_BT_EVENT_CALL_COUNT, &at, 0).value, 0);
    EXPECT_NE(Records().find("chld 2\nchld 1 2\nhangup\n"), std::string::npos);

    // Auto-answer: an incoming call answers itself 10 s later.
    auto answers = [&] {
        const std::string r = Records();
        size_t n = 0;
        for (size_t p = r.find("answer\n"); p != std::string::npos; p = r.find("answer\n", p + 1))
            ++n;
        return n;
    };
    const size_t answered = answers();
    BT_SetIniSettingValue(1, 1);
    Phone({"ring", kPhone, "5550003"});
    EXPECT_EQ(WaitEvent(ZEL_BT_EVENT_CALL_COUNT, &at, 1).value, 1);
    EXPECT_TRUE(WaitFor([&] { return answers() == answered + 1; }));
    BT_SetIniSettingValue(1, 0);
    BT_Hangup(0);
    EXPECT_EQ(WaitEvent(ZEL_BT_EVENT_CALL_COUNT, &at, 0).value, 0);

    // SPP both ways.
    BT_SppConnect(u"P0", 1);
    EXPECT_EQ(WaitEvent(ZEL_BT_EVENT_SPP_CONNECT_STATE, &at, 1).value, 1);
    Phone({"spp", kPhone, "01", "02", "FF"});
    EXPECT_EQ(WaitEvent(ZEL_BT_EVENT_SPP_DATA, &at).bytes, (std::vector<BYTE>{1, 2, 0xFF}));
    const BYTE toPhone[] = {0xA5, 0x5A};
    BT_SppWrite(toPhone, 2);
    EXPECT_TRUE(WaitFor([&] { return Recorded("spp A5 5A"); }));

    // A PIN phone never bonds: its request is only logged, and the unit's yes bonds nothing.
    const char kPinPhone[] = "22:22:22:22:22:22";
    Phone({"add", kPinPhone, "Legacy", "--pin"});
    BT_InquiryDevice(1);
    found = WaitEvent(ZEL_BT_EVENT_INQUIRY_DEVICE, &at);
    std::u16string pinId;
    for (const auto& d : found.devices)
        if (Text(d.szAddress) == u"22:22:22:22:22:22")
            pinId = d.szID;
    ASSERT_FALSE(pinId.empty());
    BT_PairDevice(pinId.c_str(), 0);
    EXPECT_TRUE(WaitFor([&] { return Logged("==>[BT_CALLBACK]bt_pin_request_callback()"); }));
    BT_PairDevice(pinId.c_str(), 1);
    EXPECT_TRUE(WaitFor([&] {
        return Cli({"phone", "records", kPinPhone}).out == "bond request\npairing accepted\n";
    }));
    {
        std::ifstream bonds(m_root + "/ResidentFlash/BT/BTTemp/btinfo.dat");
        const std::string text((std::istreambuf_iterator<char>(bonds)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find("222222222222"), std::string::npos);
        EXPECT_NE(text.find("ABCDEF123456"), std::string::npos);
    }

    // A stack that reports more UUIDs than a record holds: three are kept, nothing read past them.
    BtStackFoundDevice many{};
    const BYTE manyAddress[6] = {0x77, 0, 0, 0, 0, 0x01};
    std::memcpy(many.address.address, manyAddress, 6);
    many.name = "Many";
    many.uuid128Count = 200;
    CBtCallbacks::DeviceFound(&many, 0);
    Event listed = WaitEvent(ZEL_BT_EVENT_DEVICE_FOUND, &at);
    ASSERT_FALSE(listed.devices.empty());
    EXPECT_EQ(Text(listed.devices.back().szName), u"Many");
    EXPECT_EQ(listed.devices.back().nUuidCount, 3);

    // Music: the phone's pattern leaves wave output 1 in order, nothing lost or repeated; a pause stops it.
    const size_t music = Speaker().size();
    Phone({"play", kPhone, "pattern"});
    EXPECT_TRUE(WaitFor([&] { return PatternFrames(Speaker(), music, 2) >= 44100; }));
    EXPECT_GT(PatternFrames(Speaker(), music, 2), 0) << "lost or repeated";
    EXPECT_TRUE(WaitFor([&] { return Logged("@@revCnt="); }));
    Phone({"pause", kPhone});
    EXPECT_TRUE(WaitFor([&] { return Logged("@@<teardown>, type=3 --"); }));

    // The stack's audio tables out of turn: data before streaming is dropped, a stop without a start
    // still turns the car's microphone on.
    const BYTE early[64] = {1};
    EXPECT_EQ(CBtAudioCallbacks::A2dpOpen(48000, 2, 16), 1);
    EXPECT_EQ(CBtAudioCallbacks::A2dpData(early, sizeof early), 1);
    EXPECT_EQ(CBtAudioCallbacks::HfpStop(), 1);
    EXPECT_EQ(WaitEvent(ZEL_BT_EVENT_MIC_STATE, &at, 1).value, 1);

    // The phone goes out of range: its hands-free link times out, and an unlimited reconnection run
    // tries again 20 s after each failed pass. (The stack gives up an attempt after 2 s here, not 10.)
    setenv("VELMORA_STACK_CONNECT_TIMEOUT_MS", "2000", 1);
    auto count = [&](const std::string& text) {
        std::lock_guard<std::mutex> lock(m_logMutex);
        size_t n = 0;
        for (size_t p = m_log.find(text); p != std::string::npos; p = m_log.find(text, p + 1))
            ++n;
        return n;
    };
    const char kAttempt[] = "[BT_CONTEXT] <autoConnectProc>, connecting HFP...";
    const char kFailedPass[] = "[BT_CONTEXT] <autoConnectProc>, A2DP=0, AVRCP=0";
    const size_t attempts = count(kAttempt), failed = count(kFailedPass);
    Phone({"remove", kPhone});
    EXPECT_EQ(WaitEvent(ZEL_BT_EVENT_HFP_CONNECT_STATE, &at, 0).value, 0);
    EXPECT_TRUE(WaitFor([&] { return Logged("[BT_CONTEXT] <startAutoConnect>, max_retry=-1"); }));
    EXPECT_TRUE(WaitFor([&] { return count(kFailedPass) == failed + 1; }));
    const DWORD passFailed = GetTickCount();
    EXPECT_EQ(count(kAttempt), attempts + 1);
    EXPECT_TRUE(WaitFor([&] { return count(kAttempt) == attempts + 2; }));
    EXPECT_GE(GetTickCount() - passFailed, 19000u); // 20 s, seen through a poll of 100 ms
    // Stopped while it waits again: the thread ends.
    EXPECT_TRUE(WaitFor([&] { return count(kFailedPass) == failed + 2; }));
    BT_ConnectPairedDevice(u"P0", 0, 0);
    EXPECT_TRUE(WaitFor([&] { return Logged("[BT_CONTEXT] <autoConnectThreadProc>--"); }));
    unsetenv("VELMORA_STACK_CONNECT_TIMEOUT_MS");

    // No passkey or DTMF digit in any log line, the debug log on.
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        EXPECT_EQ(m_log.find("424242"), std::string::npos);
        for (size_t p = m_log.find("DTMF"); p != std::string::npos; p = m_log.find("DTMF", p + 1))
            EXPECT_EQ(m_log.substr(p, m_log.find('\n', p) - p).find('9'), std::string::npos);
    }

    // A factory reset forgets the bond.
    BT_LoadFactory();
    EXPECT_FALSE(fs::exists(m_root + "/ResidentFlash/BT/BTTemp/btinfo.dat"));
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\QUILLONUI\\", 0, 0, &key), ERROR_SUCCESS);
    size = 6;
    EXPECT_NE(RegQueryValueEx(key, u"btPrimaryDeviceAddr", nullptr, &type, primary, &size), ERROR_SUCCESS);
    RegCloseKey(key);
    // And after a restart no phone is paired.
    BT_DeInit();
    BT_Init(OnEvent, nullptr);
    EXPECT_EQ(WaitEvent(ZEL_BT_EVENT_INIT_STATUS, &at, 1).value, 1);
    BT_GetPairedDevices();
    BT_GetLocalAdress(); // answered after the paired devices, of which there are none
    EXPECT_EQ(WaitEvent(ZEL_BT_EVENT_LOCAL_ADDRESS, &at).id, static_cast<DWORD>(ZEL_BT_EVENT_LOCAL_ADDRESS));
    BT_ConnectPairedDevice(u"P0", 1, 0);
    Event none = WaitEvent(ZEL_BT_EVENT_HFP_CONNECT_STATE, &at);
    EXPECT_EQ(none.id, static_cast<DWORD>(ZEL_BT_EVENT_HFP_CONNECT_STATE));
    EXPECT_EQ(none.value, 0);
    EXPECT_EQ(none.length, 0);
}
