// The General lingo against a scripted iPod: the IDPS sequence and its fallback by the start's status,
// certificate pages at the iPod's maximum payload, a signature the test CA's certificate verifies,
// the authentication verdict, accessory information, options and versions, and bodies too short.
#include "IapIpodFixture.h"

#include <string>

#include "projection/iap/CIapGeneral.h"
#include "sim/ipod/AuthCredentials.h"

namespace {

using velmora::sim::AuthCredentials;

struct Listener : IIapConnectionListener {
    std::vector<int>* calls;
    int id;
    Listener(std::vector<int>* c, int i) : calls(c), id(i) {}
    // Packs listener and state into one number: 21 is listener 2 being told state 1.
    void onNotifyConnectionState(int state) override { calls->push_back(id * 10 + state); }
};

class IapGeneralTest : public IapIpodFixture {
protected:
    void SetUp() override {
        IapIpodFixture::SetUp();
        StartLink();
        // Created after StartLink, so that a current link and its registry are already there.
        m_general = new CIapGeneral(1);
    }
    void TearDown() override {
        // Released before the base class closes the link and forgets it.
        m_general.Reset();
        IapIpodFixture::TearDown();
    }
    // Command ids of frames, lingo 0.
    static std::vector<uint16_t> Commands(const std::vector<Frame>& frames) {
        std::vector<uint16_t> ids;
        for (const auto& f : frames)
            ids.push_back(f.command);
        return ids;
    }

    IapRef<CIapGeneral> m_general;
};

// Each step waits for the iPod's answer to the one before: 0x38 acknowledged, options asked for
// lingo 0 and then lingo 2, tokens sent with 0x39, and 0x3B once 0x3A accepts them.
TEST_F(IapGeneralTest, RunsIdpsOrItsFallbackByTheStartStatus) {
    m_general->StartIDPS();
    const Frame start = ExpectOne();
    EXPECT_EQ(start.command, 0x38);
    EXPECT_TRUE(start.hasTransaction);
    Ack(0x38, 0, start.transaction);
    EXPECT_EQ(Commands(Expect(2)), (std::vector<uint16_t>{0x11, 0x4B}));
    // The first byte names the lingo the options belong to; eight bytes of options follow, lowest
    // bits last.
    Answer(0, 0x4C, {0x00, 0, 0, 0, 0, 0, 0, 0, 0x01});
    const Frame lingo2 = ExpectOne();
    EXPECT_EQ(lingo2.command, 0x4B);
    EXPECT_EQ(lingo2.params, (Bytes{0x02}));
    Answer(0, 0x4C, {0x02, 0, 0, 0, 0, 0, 0, 0, 0x00});
    const Frame tokens = ExpectOne();
    ASSERT_EQ(tokens.command, 0x39);
    // Over "LNG1:" the digital-audio token set: 11 tokens, the identify token naming lingoes 0, 3, 4, 10.
    ASSERT_GE(tokens.params.size(), 17u);
    EXPECT_EQ(tokens.params[0], 0x0B);
    // 0F is the number of bytes after it in this token: two of token id, the lingo count 04, four
    // lingoes and two four-byte fields, 15 in all.
    EXPECT_EQ(Bytes(tokens.params.begin() + 1, tokens.params.begin() + 9),
              (Bytes{0x0F, 0x00, 0x00, 0x04, 0x00, 0x03, 0x04, 0x0A}));
    EXPECT_EQ(Bytes(tokens.params.begin() + 13, tokens.params.begin() + 17), (Bytes{0x00, 0x00, 0x02, 0x00}));
    const std::string all(tokens.params.begin(), tokens.params.end());
    // The length 14 is given because the text contains zero bytes. The literal is split because
    // the letters after \x01 are hex digits and would be read as part of the escape. 0D counts the
    // 13 bytes after it.
    EXPECT_NE(all.find(std::string("\x0D\x00\x02\x01"
                                   "Accessory\x00",
                                   14)),
              std::string::npos);
    Answer(0, 0x3A, {0x00});
    const Frame end = ExpectOne();
    EXPECT_EQ(end.command, 0x3B);
    EXPECT_EQ(end.params, (Bytes{0x00}));
}

TEST_F(IapGeneralTest, FallsBackToIdentifyLingosOnStatus4AndStopsOnOthers) {
    m_general->StartIDPS();
    Ack(0x38, 4, ExpectOne().transaction);
    // The acknowledgement above still went out with an id, as Answer follows this setting. The
    // accessory now writes without ids, so the decoder has to change before the next frames are
    // read.
    m_decoder.SetTransactionIds(false);
    const auto first = Expect(2);
    EXPECT_EQ(Commands(first), (std::vector<uint16_t>{0x11, 0x13}));
    ASSERT_EQ(first.size(), 2u);
    EXPECT_FALSE(first[0].hasTransaction);
    EXPECT_EQ(first[1].params, (Bytes{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    Ack(0x13, 0);
    const Frame identify = ExpectOne();
    EXPECT_EQ(identify.command, 0x13);
    // Three four-byte fields. The first is a bit mask of lingoes: 0x0419 has bits 0, 3, 4 and 10
    // set, the same lingoes the identify token names in the IDPS sequence.
    EXPECT_EQ(identify.params, (Bytes{0, 0, 4, 0x19, 0, 0, 0, 2, 0x00, 0x00, 0x02, 0x00}));
    Ack(0x13, 0);
    const Frame options = ExpectOne();
    EXPECT_EQ(options.command, 0x4B);
    EXPECT_EQ(options.params, (Bytes{0x00}));

    // A refused options query of the identification asks for the general options instead.
    Ack(0x4B, 4);
    EXPECT_EQ(ExpectOne().command, 0x24);
    // Status 2 of a new start: only the maximum-payload request.
    m_general->StartIDPS();
    EXPECT_EQ(ExpectOne().command, 0x38);
    Ack(0x38, 2);
    // Quiet rather than Expect(1), so that an identify or options frame sent after 0x11 would be
    // seen.
    EXPECT_EQ(Commands(Quiet()), (std::vector<uint16_t>{0x11}));
}

TEST_F(IapGeneralTest, PagesTheCertificateAtTheIpodsMaximumPayload) {
    const Bytes certificate = m_chip->Certificate();
    // More than two full pages of 378 bytes, so there is a first, a middle and a last page to
    // check.
    ASSERT_GT(certificate.size(), 378u * 2);
    struct Case {
        Bytes maxPayload; // the iPod's answer, none to keep 384
        size_t page;
    };
    // A page is 6 bytes smaller than the maximum payload: 384 gives 378 and 0x0080 gives 122. The
    // value 3 and the one-byte answer are not taken and leave the 128 of the case before, so the
    // order of the cases matters.
    const Case cases[] = {{{}, 378}, {{0x00, 0x80}, 122}, {{0x00, 0x03}, 122}, {{0x01}, 122}};
    for (const auto& c : cases) {
        if (!c.maxPayload.empty())
            Answer(0, 0x12, c.maxPayload);
        Answer(0, 0x14, {0x77}, 0x0100);
        Bytes joined;
        // Rounds up: 800 bytes in pages of 378 would make 3 pages, the last one with 44 bytes.
        const size_t pages = (certificate.size() + c.page - 1) / c.page;
        for (size_t i = 0; i < pages; ++i) {
            const Frame f = ExpectOne();
            ASSERT_EQ(f.command, 0x15);
            ASSERT_GE(f.params.size(), 4u);
            // The first page carries the id of the request, and each later page the id of the
            // acknowledgement that released it: page 2 goes out with 0x0201, the id sent for page
            // 1.
            EXPECT_EQ(f.transaction, i == 0 ? 0x0100 : 0x0200 + i - 1);
            EXPECT_EQ(f.params[2], i);
            EXPECT_EQ(f.params[3], pages - 1);
            EXPECT_EQ(f.params.size() - 4,
                      i + 1 < pages ? c.page : certificate.size() - c.page * (pages - 1));
            joined.insert(joined.end(), f.params.begin() + 4, f.params.end());
            // Nothing is left to release after the last page, so it is not acknowledged.
            if (i + 1 < pages)
                Ack(0x15, 0, static_cast<uint16_t>(0x0200 + i));
        }
        EXPECT_EQ(joined, certificate) << c.page;
    }
}

TEST_F(IapGeneralTest, ANewConnectionStartsTheCertificateAtPageZero) {
    Answer(0, 0x14, {}, 1);
    // ExpectOne returns a frame without parameters when nothing came; at() then throws instead of
    // reading past the end.
    EXPECT_EQ(ExpectOne().params.at(2), 0);
    Ack(0x15, 0, 2);
    EXPECT_EQ(ExpectOne().params.at(2), 1);
    // The iPod is pulled in the middle of the transfer; the next one starts over.
    m_general.Reset();
    m_ipod.Pull();
    // The old link must have stopped receiving before the iPod is plugged in again and a new link
    // is started.
    ASSERT_TRUE(PumpUntil([] { return !CIapLink::IsReceiving(); }));
    ASSERT_TRUE(m_ipod.Plug(*m_lng));
    // Drops any partly read frame and the id setting of the old connection.
    m_decoder = {};
    // StartLink makes a new registry, so the General object has to be created anew after it.
    StartLink();
    m_general = new CIapGeneral(1);
    Answer(0, 0x14, {}, 1);
    EXPECT_EQ(ExpectOne().params.at(2), 0);
}

TEST_F(IapGeneralTest, SignsExactlyTheChallengeAndReportsTheVerdictToEachListener) {
    std::vector<int> calls;
    Listener first(&calls, 1), second(&calls, 2);
    m_general->AddConnectionListener(&first);
    m_general->AddConnectionListener(&second);
    Bytes challenge(20);
    for (size_t i = 0; i < challenge.size(); ++i)
        challenge[i] = static_cast<uint8_t>(i * 7 + 3);
    // The 21 bytes sent are the challenge and one more. The signature is checked against the first
    // 20 alone, so signing the whole request would fail.
    Bytes request = challenge;
    request.push_back(0x02); // the trailing byte is not part of the challenge
    Answer(0, 0x17, request, 0x0042);
    const Frame signature = ExpectOne();
    EXPECT_EQ(signature.command, 0x18);
    EXPECT_EQ(signature.transaction, 0x0042);
    EXPECT_TRUE(AuthCredentials::SignatureValid(m_chip->Certificate(), challenge, signature.params));

    Answer(0, 0x19, {0x00});
    Answer(0, 0x19, {0x05});
    Answer(0, 0x19, {}); // too short: nobody is told
    // The maximum payload serves as a marker: it is sent last, so once it has arrived the three
    // verdicts before it have been handled and the list is complete.
    Answer(0, 0x12, {0x00, 0x80});
    ASSERT_TRUE(PumpUntil([] { return IapStackValues::MaxPayload() == 128; }));
    // Verdict 0 is reported as state 1 and verdict 5 as state 0, to the listeners in the order
    // they were added.
    EXPECT_EQ(calls, (std::vector<int>{11, 21, 10, 20}));
}

TEST_F(IapGeneralTest, AnswersAccessoryInformationByType) {
    struct Case {
        uint8_t type;
        Bytes answer; // empty: no answer
    };
    const Case cases[] = {
        {0, {0x00, 0x00, 0x00, 0x00, 0xF3}},
        {1, {0x01, 'A', 'c', 'c', 'e', 's', 's', 'o', 'r', 'y', 0}},
        {4, {0x04, 1, 0, 0}},
        {5, {0x05, 1, 0, 0}},
        {7, {0x07, 'M', 'o', 'd', 'e', 'l', 0}},
        {2, {}},
    };
    for (const auto& c : cases) {
        Answer(0, 0x27, {c.type}, 0x0300 + c.type);
        // Waits out a short while even after a frame has come, which shows both that type 2 gets
        // no answer and that the others get exactly one.
        const auto frames = Quiet();
        if (c.answer.empty()) {
            EXPECT_TRUE(frames.empty()) << int(c.type);
            continue;
        }
        ASSERT_EQ(frames.size(), 1u) << int(c.type);
        EXPECT_EQ(frames[0].command, 0x28);
        EXPECT_EQ(frames[0].transaction, 0x0300 + c.type);
        EXPECT_EQ(frames[0].params, c.answer) << int(c.type);
    }
}

TEST_F(IapGeneralTest, StoresExtendedOptionsAndVersionOnlyForTheExtendedLingo) {
    struct Case {
        Bytes params;
        bool bit0, bit6;
        int major, minor;
    };
    // The last option byte holds the two bits: 0x41 sets 6 and 0, 0x40 only 6. The stored values
    // are not reset between cases, so the short third answer must leave those of the second.
    const Case cases[] = {
        {{0x04, 0, 0, 0, 0, 0, 0, 0, 0x41}, true, true, 1, 0},
        {{0x04, 0, 0, 0, 0, 0, 0, 0, 0x40}, false, true, 1, 0},
        {{0x04, 0, 0, 0}, false, true, 1, 0}, // too short: unchanged
    };
    for (const auto& c : cases) {
        Answer(0, 0x4C, c.params);
        // Version 9.9 belongs to lingo 2 and must not be stored; the version stays at 1.0.
        Answer(0, 0x10, {0x02, 9, 9});
        Answer(0, 0x10, {0x04, 1}); // too short
        Answer(0, 0x12, {0x01, 0x00});
        ASSERT_TRUE(PumpUntil([] { return IapStackValues::MaxPayload() == 256; }));
        EXPECT_EQ(IapStackValues::ExtendedOptionBit0(), c.bit0);
        EXPECT_EQ(IapStackValues::ExtendedOptionBit6(), c.bit6);
        EXPECT_EQ(IapStackValues::ExtendedMajor(), c.major);
        EXPECT_EQ(IapStackValues::ExtendedMinor(), c.minor);
        // Moves the value away from 256, or the next case's wait would end at once, before its
        // answers were handled.
        IapStackValues::SetMaxPayload(384);
    }
    // A complete version for lingo 4 is stored, so the unchanged 1.0 above came from the refused
    // answers and not from a command that is ignored altogether.
    Answer(0, 0x10, {0x04, 1, 12});
    ASSERT_TRUE(PumpUntil([] { return IapStackValues::ExtendedMinor() == 12; }));
}

} // namespace
