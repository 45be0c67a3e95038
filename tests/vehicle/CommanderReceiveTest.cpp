// What the link makes of the bytes the MCU sends: every good frame reaches the owner window, in
// order, after its data was stored; everything else is dropped.
#include <atomic>

#include "CommanderPtyFixture.h"
#include "vehicle/McuDropLog.h"

using mcu_test::Bytes;
using mcu_test::Concat;
using mcu_test::McuNote;

namespace {

Bytes StateWithVolume(BYTE volume) {
    Bytes items(MCU_FULL_STATE_ITEMS, 0);
    items[MCU_MAIN_VOLUME] = volume;
    return mcu_test::FullState(items);
}

void WriteInChunks(velmora::sim::PtyPeer& peer, const Bytes& all, std::initializer_list<size_t> cuts) {
    size_t from = 0;
    for (size_t cut : cuts) {
        ASSERT_TRUE(peer.Write(Bytes(all.begin() + from, all.begin() + cut)));
        from = cut;
    }
    ASSERT_TRUE(peer.Write(Bytes(all.begin() + from, all.end())));
}

} // namespace

TEST_F(CommanderPtyTest, SplitFramesAmongGarbageAndBadSumsReachTheWindow) {
    OpenLink();
    Bytes badItem = mcu_test::OneItem(5, 2);
    badItem.back() ^= 0x01;
    Bytes badState = StateWithVolume(9);
    badState.back() ^= 0x40;
    const Bytes stream = Concat({
        {0x00, 0x13, 0xF8, 0x00}, // stray bytes and an unknown kind
        mcu_test::OneItem(5, 1),
        badItem,
        badState,
        StateWithVolume(21),
        {0xF8, 0x42, 0xF8}, // not a frame
        mcu_test::PayloadFrame(0x7D, {0x2E, 0x01, 0x02, 0x03}),
        mcu_test::UpdateAck(0x41),
    });
    // Cuts inside the item, inside the full package and inside the CAN frame.
    WriteInChunks(m_peer, stream, {7, 40, 150, 230, stream.size() - 6});

    auto notes = m_owner->WaitNotes(4);
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].message, static_cast<UINT>(WM_MSG_MCU_CMD));
    EXPECT_EQ(notes[0].wParam, MCU_ITEM_WPARAM(5));
    EXPECT_EQ(notes[0].item, 1); // stored before the message
    EXPECT_EQ(notes[1].message, static_cast<UINT>(WM_MSG_MCU_CMD));
    EXPECT_EQ(notes[1].wParam, 0u);
    EXPECT_EQ(notes[1].item, 21);
    EXPECT_EQ(notes[2].message, static_cast<UINT>(WM_MSG_CANBUS_DATA));
    EXPECT_EQ(notes[2].wParam, 4u);
    EXPECT_EQ(notes[2].canBus, (Bytes{0x2E, 0x01, 0x02, 0x03}));
    EXPECT_EQ(notes[3].message, static_cast<UINT>(WM_MSG_MCU_UPDATE_ACK));
    EXPECT_EQ(notes[3].wParam, 0x41u);
    for (const McuNote& n : notes)
        EXPECT_EQ(n.link, m_link.get()); // lParam is the link
    EXPECT_TRUE(m_link->HasFullState());
    EXPECT_EQ(m_link->GetItem(5), 0); // the full package came later
}

// A line full of bad checks is dropped frame by frame, and says so: a few lines, then a count.
TEST_F(CommanderPtyTest, FramesDroppedForABadCheckAreLoggedAndCounted) {
    velmora::Clock::UseManual(100000);
    OpenLink();
    Bytes bad = mcu_test::OneItem(5, 2);
    bad.back() ^= 0x01;
    auto sendBadThenGood = [&](size_t badCount, BYTE good) {
        Bytes stream;
        for (size_t i = 0; i < badCount; ++i)
            stream.insert(stream.end(), bad.begin(), bad.end());
        const Bytes item = mcu_test::OneItem(6, good);
        stream.insert(stream.end(), item.begin(), item.end());
        m_owner->Clear();
        ASSERT_TRUE(m_peer.Write(stream));
        ASSERT_EQ(m_owner->WaitNotes(1).size(), 1u);
        // A burst's line comes after its notes: a good frame alone, once its own note is in, says the
        // line is out.
        ASSERT_TRUE(m_peer.Write(mcu_test::OneItem(7, good)));
        ASSERT_TRUE(Eventually([&] {
            for (const McuNote& n : m_owner->WaitNotes(1))
                if (n.wParam == MCU_ITEM_WPARAM(7) && n.item == good)
                    return true;
            return false;
        }));
    };
    sendBadThenGood(10000, 1);
    const std::string first = Log();
    size_t lines = 0;
    for (size_t at = first.find("MCU frames dropped for a bad check: "); at != std::string::npos;
         at = first.find("MCU frames dropped for a bad check: ", at + 1))
        ++lines;
    EXPECT_GE(lines, 1u);
    EXPECT_LE(lines, McuDropLog::kFullLines) << first;
    velmora::Clock::Advance(McuDropLog::kCountEveryMs);
    sendBadThenGood(1, 2);
    EXPECT_TRUE(EventuallyLogged(", 10001 in all")) << Log();
    m_link.reset();
    velmora::Clock::UseReal();
}

TEST_F(CommanderPtyTest, CodecAckSetsTheNamedEventBeforeTheMessage) {
    OpenLink();
    HANDLE ack = OpenEvent(EVENT_ALL_ACCESS, FALSE, u"AUDIO_CODEC_ACK_EVENT");
    ASSERT_NE(ack, nullptr); // named, so the codec's threads can open it
    ASSERT_TRUE(m_peer.Write(Concat({mcu_test::OneItem(0x9F, 0x33), mcu_test::OneItem(0x9E, 0x01)})));
    auto notes = m_owner->WaitNotes(2);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_TRUE(notes[0].ackSignalled);
    EXPECT_EQ(notes[0].ackData, 0x33u);
    EXPECT_FALSE(notes[1].ackSignalled); // auto-reset, and no other item sets it
    CloseHandle(ack);
}

TEST_F(CommanderPtyTest, MoreThanOneReadBufferArrivesWhole) {
    AttachPeer();
    m_owner = std::make_unique<mcu_test::McuOwnerWindow>();
    m_link = std::make_unique<CCommanderEx>();
    struct Seen {
        std::atomic<int> bytes{0}, largest{0};
    } seen;
    auto observe = [](const BYTE*, int len, LPVOID ctx) {
        auto* s = static_cast<Seen*>(ctx);
        s->bytes += len;
        if (len > s->largest)
            s->largest = len;
    };
    ASSERT_TRUE(m_link->Open(observe, &seen, kPort, CBR_115200, m_owner->Hwnd(), 248));
    constexpr int kPackages = 40; // 7320 bytes
    Bytes all;
    for (int i = 0; i < kPackages; ++i)
        all = Concat({all, StateWithVolume(static_cast<BYTE>(i))});
    ASSERT_TRUE(m_peer.Write(all));
    auto notes = m_owner->WaitNotes(kPackages);
    ASSERT_EQ(notes.size(), static_cast<size_t>(kPackages));
    for (int i = 0; i < kPackages; ++i)
        EXPECT_EQ(notes[i].item, i);
    // The observer runs after OnReceive, so the last burst may still be on its way to it.
    Eventually([&] { return seen.bytes >= static_cast<int>(all.size()); });
    EXPECT_EQ(seen.bytes, static_cast<int>(all.size()));
    EXPECT_LE(seen.largest, CCommander::kReadBufferSize);
}
