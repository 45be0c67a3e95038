// The data session and the remote control against a recording link: acknowledgements, the session
// reports, HID descriptors and reports, VoiceOver parameters, and bodies too short dropped.
#include <string>

#include "IapRecordingLink.h"
#include "projection/iap/CIapDataSession.h"
#include "projection/iap/CIapRemoteControl.h"

namespace {

// Checks the data session and the remote control from both ends: which listener calls an incoming
// body causes, and which packets go out. The recorders turn each call into a line of text, so one
// comparison covers the kind of event, its arguments and their order. Bodies enter through the
// fixture's Receive, and answers and requests are read back with Take.
struct SessionRecorder : IIapDataSessionListener {
    std::vector<std::string> seen;
    void onOpenDataSession(uint32_t session, uint32_t protocol) override {
        seen.push_back("open " + std::to_string(session) + " " + std::to_string(protocol));
    }
    void onCloseDataSession(uint32_t session) override { seen.push_back("close " + std::to_string(session)); }
    void onDataTransfer(uint32_t session, const uint8_t* data, size_t size) override {
        seen.push_back("data " + std::to_string(session) + " " + std::string(data, data + size));
    }
};

struct RemoteRecorder : IIapRemoteControlListener {
    std::vector<std::string> seen;
    void onNotifyAccessoryRegisterHID(uint32_t ok, uint32_t index) override {
        seen.push_back("register " + std::to_string(ok) + " " + std::to_string(index));
    }
    void onNotifyAccessoryUnregisterHID(uint32_t ok) override {
        seen.push_back("unregister " + std::to_string(ok));
    }
    void onNotifyVoiceOverparameter(uint32_t volume, uint32_t rate) override {
        seen.push_back("voiceover " + std::to_string(volume) + " " + std::to_string(rate));
    }
    void onNotifyVoiceOverStatus(uint32_t on) override { seen.push_back("voiceover " + std::to_string(on)); }
};

using Events = std::vector<std::string>;
using IapDataSessionTest = IapRecordingFixture;
using IapRemoteControlTest = IapRecordingFixture;

TEST_F(IapDataSessionTest, AcknowledgesEachSessionMessageOnceAndReportsIt) {
    IapRef<CIapDataSession> session(new CIapDataSession);
    SessionRecorder seen;
    session->SetListener(&seen);
    // The events expected below still arrive in the recorder, which shows that a null listener
    // does not replace the one already set.
    session->SetListener(nullptr); // kept
    // Two bytes of session id, high byte first, then the protocol: 00 07 02 is reported as "open 7
    // 2".
    Receive({0, 0x3F, 0x00, 0x07, 0x02});
    Receive({0, 0x43, 0x00, 0x07, 'h', 'i'});
    Receive({0, 0x40, 0x00, 0x07});
    // Neither an event nor an acknowledgement is expected for this one; the three packets counted
    // below belong to the messages before it.
    Receive({0, 0x4A, 0x01});
    // Too short for the session id (or the protocol): dropped unacknowledged.
    Receive({0, 0x3F, 0x00, 0x07});
    Receive({0, 0x43, 0x00});
    Receive({0, 0x40});
    EXPECT_EQ(seen.seen, (Events{"open 7 2", "data 7 hi", "close 7"}));
    const auto sent = m_link->Take();
    ASSERT_EQ(sent.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(sent[i].command, 0x41);
    // The acknowledgement is a zero byte followed by the command it answers, here 0x3F.
    EXPECT_EQ(sent[0].payload, (Bytes{0x00, 0x3F}));
    EXPECT_EQ(sent[1].payload, (Bytes{0x00, 0x43}));
    EXPECT_EQ(sent[2].payload, (Bytes{0x00, 0x40}));
    const BYTE bytes[] = {1, 2, 3};
    session->SendData(bytes, 3);
    const auto data = m_link->Take();
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].command, 0x42);
    EXPECT_EQ(data[0].payload, (Bytes{1, 2, 3}));
}

TEST_F(IapRemoteControlTest, SendsDescriptorsReportsAndVoiceOverParameters) {
    IapRef<CIapRemoteControl> remote(new CIapRemoteControl);
    // Both numbers are sent high byte first, after a leading 1: 0x0102 and 0x0304 become 1, 2, 3,
    // 4, then come a 0 and the descriptor bytes.
    remote->RegisterHID({0x0102, 0x0304, {0x05, 0x01}});
    remote->SendHIDReport({0x09});
    remote->UnregisterHID(2);
    // The first argument is a mask that picks the values to send, one packet each. 0x11 sends 5
    // under selector 0 and 9 under selector 1; 0x01 sends just the 6, and its 9 is dropped.
    remote->SetVoiceOverParameters(0x11, 5, 9);
    remote->SetVoiceOverParameters(0x01, 6, 9);
    remote->PreferenceOn();
    std::vector<std::pair<WORD, Bytes>> sent;
    for (const auto& s : m_link->Take())
        sent.emplace_back(s.command, s.payload);
    EXPECT_EQ(sent, (std::vector<std::pair<WORD, Bytes>>{{0x0F, {1, 1, 2, 3, 4, 0, 5, 1}},
                                                         {0x10, {1, 0, 9}},
                                                         {0x12, {2}},
                                                         {0x16, {0, 5}},
                                                         {0x16, {1, 9}},
                                                         {0x16, {0, 6}},
                                                         {0x2B, {22, 1, 0}}}));
}

TEST_F(IapRemoteControlTest, ReportsTheIpodsAnswersAndDropsShortOnes) {
    IapRef<CIapRemoteControl> remote(new CIapRemoteControl);
    RemoteRecorder seen;
    remote->SetListener(&seen);
    struct Case {
        Bytes body;
        Events events;
    };
    // The rows share one remote and depend on their order. The two 0x15 rows store volume 7 and
    // rate 3 without an event; the later 0x1A row with selector 5 reports that pair as "voiceover
    // 7 3", and selector 0 with 8 then changes the volume alone. In the 0x01 rows a status of 0 is
    // reported as ok 1 and a status of 4 as ok 0.
    const Case cases[] = {
        {{2, 0x01, 0x00, 0x0F}, {"register 1 1"}},
        {{2, 0x01, 0x04, 0x12}, {"unregister 0"}},
        {{2, 0x01, 0x00, 0x16}, {}},
        {{2, 0x01, 0x00}, {}},
        {{2, 0x15, 0, 7}, {}},
        {{2, 0x15, 1, 3}, {}},
        {{2, 0x15, 1}, {}},
        {{2, 0x1A, 2, 3}, {"voiceover 1"}},
        {{2, 0x1A, 5, 9}, {"voiceover 7 3"}},
        {{2, 0x1A, 0, 8}, {"voiceover 8 3"}},
        {{2, 0x1A, 0}, {}},
        {{2, 0x18, 1}, {}},
    };
    for (const auto& c : cases) {
        Receive(c.body);
        // The exchange empties the recorder, so a row is compared with its own events and not with
        // those of earlier rows.
        EXPECT_EQ(std::exchange(seen.seen, {}), c.events) << testing::PrintToString(c.body);
    }
    BYTE volume = 0, rate = 0;
    // The volume comes from the last full 0x1A row and the rate still from the 0x15 row.
    remote->GetVoiceOverParameters(&volume, &rate);
    EXPECT_EQ(volume, 8);
    EXPECT_EQ(rate, 3);
    // None of the bodies in the table drew a packet in reply; the 0x11 below does.
    EXPECT_TRUE(m_link->Take().empty());
    Receive({2, 0x11, 1, 2});
    const auto sent = m_link->Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, 0x81);
    EXPECT_EQ(sent[0].payload, (Bytes{0x00, 0x11}));
}

} // namespace
