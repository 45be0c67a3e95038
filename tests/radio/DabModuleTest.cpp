// The DAB options and their frames as a link outside the shell receives them: the parameter frames and
// their framing, the request slots, the configuration and status blocks, and the shell alone.
#include <gtest/gtest.h>

#include <cstring>

#include "fixtures/ShellTestRoot.h"
#include "radio/DabModule.h"
#include "settings/PanelSettingDAB.h"
#include "sim/dab/DabTestLink.h"
#include "velmora/Clock.h"

using velmora::sim::DabTestLink;
using Bytes = std::vector<uint8_t>;

namespace {

// Runs the DAB options against a simulated link and compares the bytes it receives. A changed
// option is queued as one or more numbered frames, and the link's callbacks get the configuration
// and status blocks. Each request holds a slot until its number is answered or its time runs out.
// The module's state is static, so the fixture resets it on both sides of a test and puts the
// clock under manual control.
class DabTest : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        velmora::Clock::UseManual(10000);
        CDabModule::Reset();
    }
    void TearDown() override {
        // The module outlives the fixture while the link is a member of it, so the reset comes
        // here, before the link is destroyed.
        CDabModule::Reset();
        velmora::Clock::UseReal();
        ShellTestRoot::TearDown();
    }
    void Attach() {
        // The cast below treats one queue type as the other. The assertion catches a difference in
        // size, but not fields that have changed places.
        static_assert(sizeof(DabTestLink::Queue) == sizeof(DabTransmitQueue));
        CDabModule::AttachLink(reinterpret_cast<DabTransmitQueue*>(link.GetQueue()), DabTestLink::OnSave,
                               DabTestLink::OnStatus);
    }
    // What the link got since the last look, answered.
    std::vector<Bytes> Take() {
        std::vector<Bytes> frames;
        // Entries keeps growing over the test, so its size is noted before link.Take() adds the
        // new frames, and the loop below copies from there on.
        const size_t from = link.Entries().size();
        for (uint16_t seq : link.Take())
            CDabModule::OnAnswer(seq);
        for (size_t i = from; i < link.Entries().size(); ++i)
            frames.push_back(link.Entries()[i].frame);
        return frames;
    }
    DabTestLink link{16, 32};
};

uint32_t WordAt(const Bytes& block, size_t at) {
    uint32_t v;
    // Copying avoids an unaligned read. The word is taken in the machine's own byte order, and the
    // caller must leave four bytes after the offset.
    std::memcpy(&v, block.data() + at, 4);
    return v;
}

} // namespace

TEST_F(DabTest, EachOptionBecomesItsFrames) {
    Attach();
    EXPECT_EQ(CDabModule::ToggleDabTA(), 1);
    // The first two bytes are the sequence number, high byte first, and the last is 0xEF. Byte 13
    // carries the option: 0xFF for on, 0x00 for off, as checked at the end of the test.
    EXPECT_EQ(Take(), (std::vector<Bytes>{{0x00, 0x01, 0x04, 0x01, 0x02, 0x16, 0x01, 0x00, 0x00, 0x04, 0x00,
                                           0x00, 0x07, 0xFF, 0xEF}}));
    EXPECT_EQ(link.Entries()[0].seq, 1);
    EXPECT_EQ(CDabModule::ToggleDabLBand(), 1);
    EXPECT_EQ(Take(),
              (std::vector<Bytes>{{0x00, 0x02, 0x04, 0x01, 0x02, 0x04, 0x00, 0x00, 0x00, 0x01, 0x05, 0xEF}}));
    EXPECT_EQ(CDabModule::SetDabServiceLink(TRUE), 1);
    // One call gives three frames with their own numbers, 3 to 5, so it takes three answers.
    EXPECT_EQ(Take(),
              (std::vector<Bytes>{{0x00, 0x03, 0x04, 0x01, 0x02, 0x14, 0x14, 0x00, 0x00, 0x01, 0x01, 0xEF},
                                  {0x00, 0x04, 0x06, 0x01, 0x02, 0x20, 0x01, 0x00, 0x01, 0xEF},
                                  {0x00, 0x05, 0x06, 0x01, 0x02, 0x20, 0x03, 0x00, 0x01, 0xEF}}));
    ASSERT_EQ(link.Statuses().size(), 1u);
    EXPECT_EQ(link.Statuses()[0], (std::pair<uint8_t, Bytes>{0, Bytes(40, 0)}));
    // The configuration block after each change; all three options hold now.
    ASSERT_EQ(link.Saved().size(), 3u);
    const Bytes& block = link.Saved().back();
    ASSERT_EQ(block.size(), 4908u);
    // An option that is on is stored as this word and one that is off as 0; offset 4900 is the one
    // TA changes.
    EXPECT_EQ(WordAt(block, 4892), 0x456789ABu);
    EXPECT_EQ(WordAt(block, 4896), 0x456789ABu);
    EXPECT_EQ(WordAt(block, 4900), 0x456789ABu);
    // The word has no zero byte, so three options account for 3 x 4 = 12 nonzero bytes and the
    // rest of the block must be zero.
    EXPECT_EQ(std::count(block.begin(), block.end(), 0), 4908 - 12);
    CDabModule::ToggleDabTA();
    EXPECT_EQ(Take()[0][13], 0x00) << "off sends 0";
    EXPECT_EQ(WordAt(link.Saved().back(), 4900), 0u);
}

TEST_F(DabTest, FrameBytesC0AndDBAreEscapedButTheTrailingNumberIsNot) {
    Attach();
    // Uses up the numbers 1 to 0xBF, one per toggle, so that the next frame is number 0xC0.
    for (int i = 1; i < 0xC0; ++i) {
        CDabModule::ToggleDabLBand();
        Take();
    }
    CDabModule::ToggleDabLBand(); // sequence 0x00C0
    Take();
    const auto& e = link.Entries().back();
    EXPECT_EQ(e.seq, 0xC0);
    // C0 opens the frame, so a C0 inside it is sent as DB DC. DB marks such a pair and is itself
    // sent as DB DD, which the second half checks.
    EXPECT_EQ(Bytes(e.framed.begin(), e.framed.begin() + 4), (Bytes{0xC0, 0x00, 0xDB, 0xDC}));
    // The closing C0 is followed by the number 00 C0 as it is, without escaping.
    EXPECT_EQ(Bytes(e.framed.end() - 3, e.framed.end()), (Bytes{0xC0, 0x00, 0xC0}));
    for (int i = 0xC1; i < 0xDB; ++i) {
        CDabModule::ToggleDabLBand();
        Take();
    }
    CDabModule::ToggleDabLBand();
    Take();
    EXPECT_EQ(Bytes(link.Entries().back().framed.begin(), link.Entries().back().framed.begin() + 4),
              (Bytes{0xC0, 0x00, 0xDB, 0xDD}));
}

TEST_F(DabTest, RequestSlotsAreFreedByAnAnswerOrATimeOut) {
    // The frames are not taken between the toggles, so this link is built with 200 where the
    // fixture's has 16; the slots have to run out first.
    DabTestLink big(200, 32);
    CDabModule::AttachLink(reinterpret_cast<DabTransmitQueue*>(big.GetQueue()), nullptr, nullptr);
    for (int i = 0; i < CDabModule::kRequestSlots; ++i)
        ASSERT_EQ(CDabModule::ToggleDabLBand(), 1) << i;
    EXPECT_EQ(CDabModule::ToggleDabLBand(), 0) << "every slot waits for its answer";
    EXPECT_TRUE(Logged("no request slot"));
    BYTE lband = 9;
    CDabModule::GetDabLBand(&lband);
    // The refused toggle changed the option too: 128 accepted and one refused make 129, an odd
    // number, so an option that began at 0 ends at 1.
    EXPECT_EQ(lband, 1) << "the option keeps its new value (129 toggles)";
    // Number 5 is one of the waiting requests. Its answer frees one slot, which is why the second
    // toggle after it is refused again.
    CDabModule::OnAnswer(5);
    EXPECT_EQ(CDabModule::ToggleDabLBand(), 1) << "an answer frees its slot";
    EXPECT_EQ(CDabModule::ToggleDabLBand(), 0);
    // Reaching the timeout exactly is enough; the requests need not be past it.
    velmora::Clock::Advance(CDabModule::kRequestTimeoutMs);
    EXPECT_EQ(CDabModule::ToggleDabLBand(), 1) << "overdue answers free theirs";
}

TEST_F(DabTest, WithTheShellAloneTheOptionsLiveInMemory) {
    // No Attach here. The call returns 0 because nothing could be sent, yet the option is changed
    // and reads back as 3 below.
    EXPECT_EQ(CDabModule::SetDabServiceLink(TRUE), 0) << "no status callback is called, no frame is queued";
    BYTE mode = 0;
    CDabModule::GetDabServiceLink(&mode);
    EXPECT_EQ(mode, 3);
    EXPECT_TRUE(Logged("the transmit queue refused it"));
    // The page is never built; when the service is ready its switches only take the options' places.
    CPanelSettingDAB page;
    page.OnDabServiceStartReady(0, 0);
    // A first argument of 0 leaves the switches alone; with 1 they take the stored options, and on
    // is shown as 10.
    EXPECT_EQ(page.Switch(CPanelSettingDAB::IDC_DAB_SLI_SERVICE_LINK).GetValue(), 0);
    page.OnDabServiceStartReady(1, 0);
    EXPECT_EQ(page.Switch(CPanelSettingDAB::IDC_DAB_SLI_SERVICE_LINK).GetValue(), 10);
    EXPECT_EQ(page.Switch(CPanelSettingDAB::IDC_DAB_SLI_TA).GetValue(), 0);
    EXPECT_TRUE(Logged("===OnDabServiceStartReady: 1===\r\n"));
    // A switch moved to where its option already is changes nothing.
    page.HandleControlMSG(CPanelSettingDAB::IDC_DAB_SLI_TA, 0, 10, 0);
    // The module offers a toggle for TA, so a repeated "on" must be noticed first. If it were
    // passed on, the option would be back at 0 below.
    page.HandleControlMSG(CPanelSettingDAB::IDC_DAB_SLI_TA, 0, 10, 0);
    BYTE ta = 0;
    CDabModule::GetDabTA(&ta);
    EXPECT_EQ(ta, 1);
    EXPECT_TRUE(Logged("===DAB set TA=1\r\n"));
}
