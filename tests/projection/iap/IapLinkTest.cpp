// The link over its transports, played from the iPod's end of the "LNG1:" socket and of the "COM1:"
// pty: frames whole, split, noisy and corrupt reach their handlers; writes report failure; a pulled
// iPod ends the reader and the receive thread; closing frees what was queued and ends a reader that
// waits for a free slot.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "fixtures/PumpUntil.h"
#include "fixtures/ShellTestRoot.h"
#include "IapIpodFixture.h"
#include "projection/iap/CIapFrameCodec.h"
#include "projection/iap/CIapLink.h"
#include "projection/iap/CIapLngChannel.h"
#include "projection/iap/CIapSerialPort.h"
#include "projection/iap/CIapSerialTransport.h"
#include "projection/iap/CIapStreamTransport.h"
#include "sim/ipod/IpodSocketEnd.h"
#include "sim/mcu/PtyPeer.h"
#include "velmora/StreamDriver.h"

namespace {

using Bytes = std::vector<BYTE>;

// Builds the bytes of one frame from lingo, command and payload. An Extended command takes two
// bytes and others take one, so {0x04, 0x00, 0x1D, ...} gives command 0x001D with the payload from
// the fourth byte. The body has to hold at least the lingo and its whole command, since those
// bytes are read without a length check. A test that wants a transaction id writes it at the front
// of the payload itself.
Bytes Frame(Bytes body) {
    CIapPacket p;
    p.SetLingoId(body[0]);
    const size_t head = body[0] == kIapLingoExtended ? 3 : 2;
    p.SetCommandId(head == 3 ? static_cast<WORD>(body[1] << 8 | body[2]) : body[1]);
    p.SetPayload(Bytes(body.begin() + static_cast<long>(head), body.end()));
    return CIapFrameCodec::Encode(p, false);
}

// Keeps each message a handler is given, under a lock, because the test counts them while the link
// may still deliver. The handler holds a plain pointer to this object, which therefore has to
// outlive the receiving.
class Received {
public:
    IapHandler Handler() {
        return [this](IapRef<CIapMessage> m) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_messages.push_back(m);
        };
    }
    size_t Count() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_messages.size();
    }
    IapRef<CIapMessage> At(size_t i) {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_messages.at(i);
    }

private:
    std::mutex m_lock;
    std::vector<IapRef<CIapMessage>> m_messages;
};

// Counts lost connections; atomic so that a test can read the count while another thread raises
// it.
struct Disconnects : IIapDisconnect {
    std::atomic<int> count{0};
    void OnDisconnect() override { ++count; }
};

class IapLinkTest : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        // The name is freed before it is registered, and the iPod is plugged into this same
        // driver, so a channel opened on "LNG1:" reaches m_ipod.
        m_driver = std::make_shared<velmora::sim::LngDriver>();
        velmora::DeviceManager::Unregister(u"LNG1:");
        ASSERT_TRUE(velmora::DeviceManager::Register(u"LNG1:", m_driver));
        ASSERT_TRUE(m_ipod.Plug(*m_driver));
    }
    void TearDown() override {
        // A test may have started no link, hence the check. The link closes before its driver is
        // unregistered, and is then forgotten so that the next test doesn't find it as the current
        // one.
        if (IapRef<CIapLink> link = CIapLink::GetCurrent())
            link->Close();
        CIapLink::ForgetCurrent();
        velmora::DeviceManager::Unregister(u"LNG1:");
        ShellTestRoot::TearDown();
    }

    // The USB path as the device opens it, started as the current link.
    IapRef<CIapLink> StartLng() {
        // The device keeps reporting to m_disconnects by address, so the counter is a member of
        // the fixture and not a local here.
        IapRef<CIapLngDevice> device(new CIapLngDevice(u"LNG1:", &m_disconnects));
        IapRef<CIapLngChannel> channel(new CIapLngChannel(device));
        EXPECT_TRUE(channel->Open());
        IapRef<CIapLink> link(new CIapLink(m_registry));
        link->SetTransport(IapRef<CIapTransport>(new CIapStreamTransport(channel)));
        EXPECT_TRUE(CIapLink::Start(link));
        return link;
    }
    // Collects output until at least n bytes are there or a minute has passed. The last piece
    // isn't trimmed, so a comparison with exact bytes also fails when too much was sent; on a
    // time-out the result is simply short.
    Bytes TakeFrom(size_t n) {
        Bytes got;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (got.size() < n && std::chrono::steady_clock::now() < giveUp) {
            const Bytes more = m_ipod.Take(100);
            got.insert(got.end(), more.begin(), more.end());
        }
        return got;
    }

    std::shared_ptr<velmora::sim::LngDriver> m_driver;
    velmora::sim::IpodSocketEnd m_ipod;
    IapRef<CIapHandlerRegistry> m_registry{new CIapHandlerRegistry};
    Disconnects m_disconnects;
    Received m_received;
};

TEST_F(IapLinkTest, DeliversWholeSplitAndNoisyFramesInOrder) {
    m_registry->Register(4, 0x001D, m_received.Handler());
    m_registry->RegisterAck(0x38, m_received.Handler());
    IapRef<CIapLink> link = StartLng();
    // With ids on, the Extended frame's id is taken out; a General ACK without id turns them off.
    const Bytes status = Frame({0x04, 0x00, 0x1D, 0x5A, 0x3C, 0, 0, 0, 9, 0, 0, 0, 1, 1});
    Bytes bad = Frame({0x04, 0x00, 0x1D, 0x00, 0x01});
    // The last byte is the checksum, and flipping some of its bits always makes it wrong. This
    // frame must reach no handler and is the one that DroppedFrames counts.
    bad.back() ^= 0x33;
    const Bytes ack = Frame({0x00, 0x02, 0x00, 0x38});
    // Noise that opens with a start byte, 0xFF, but without the 0x55 that should follow it. The
    // corrupt frame comes next, so the two good ones show that the reader finds its place again
    // after both.
    Bytes stream = {0xFF, 0x00, 0x12};
    for (const Bytes* f : {static_cast<const Bytes*>(&bad), &status, &ack})
        stream.insert(stream.end(), f->begin(), f->end());
    // In pieces that cut through every field.
    for (size_t at = 0; at < stream.size(); at += 3) {
        ASSERT_TRUE(m_ipod.Send(Bytes(stream.begin() + static_cast<long>(at),
                                      stream.begin() + static_cast<long>(std::min(at + 3, stream.size())))));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(PumpUntil([&] { return m_received.Count() == 2; }));
    EXPECT_EQ(m_received.At(0)->Packet().GetTransactionId(), 0x5A3C);
    // The two id bytes 0x5A and 0x3C are gone from between the command and the payload.
    EXPECT_EQ(m_received.At(0)->Body(), (Bytes{0x04, 0x00, 0x1D, 0, 0, 0, 9, 0, 0, 0, 1, 1}));
    EXPECT_STREQ(m_received.At(1)->Packet().GetName(), "GeneralACK-0x02");
    EXPECT_FALSE(link->TransactionIds());
    EXPECT_EQ(link->DroppedFrames(), 1u);

    // The next frame out carries no id.
    CIapPacket out;
    out.SetLingoId(0);
    out.SetCommandId(0x11);
    // An id is set on purpose: the six bytes expected below have no room for it.
    out.SetTransactionId(0x0001);
    EXPECT_TRUE(CIapLink::Send(out));
    // Start bytes, length 2, lingo, command, checksum. The sum 0x02 + 0x00 + 0x11 is 0x13, and
    // 0x100 - 0x13 gives 0xED.
    EXPECT_EQ(TakeFrom(6), (Bytes{0xFF, 0x55, 0x02, 0x00, 0x11, 0xED}));
}

TEST_F(IapLinkTest, APulledIpodEndsTheReaderAndTheReceiveThread) {
    IapRef<CIapLink> link = StartLng();
    ASSERT_TRUE(CIapLink::IsReceiving());
    m_ipod.Pull();
    ASSERT_TRUE(PumpUntil([] { return !CIapLink::IsReceiving(); }));
    EXPECT_EQ(m_disconnects.count, 1);
    // The device was closed with its control; a write now reports the failure.
    EXPECT_EQ(m_driver->Controls(), (std::vector<DWORD>{CIapLngDevice::kCloseControl}));
    EXPECT_FALSE(m_driver->IsOpen());
    CIapPacket out;
    out.SetCommandId(0x11);
    EXPECT_FALSE(CIapLink::Send(out));
}

TEST_F(IapLinkTest, ClosingEndsAReaderWaitingForAFreeSlotAndFreesTheQueue) {
    Disconnects none;
    IapRef<CIapLngDevice> device(new CIapLngDevice(u"LNG1:", &none));
    IapRef<CIapLngChannel> channel(new CIapLngChannel(device));
    ASSERT_TRUE(channel->Open());
    // More blocks than the queue holds, with nobody reading the channel.
    std::atomic<bool> stop{false};
    // Sends until told to stop or until a send fails, so the queue fills and the channel's reader
    // is left with a block it can't place.
    std::thread ipod([&] {
        const Bytes block(4096, 0x55);
        while (!stop && m_ipod.Send(block))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
    // The result is kept and asserted only after the join: a failed ASSERT here would return with
    // the thread still joinable, and destroying it then ends the whole process.
    const bool filled = PumpUntil([&] { return channel->Queued() == CIapLngChannel::kSlots; });
    // Has to return although the reader is waiting for a slot that nobody will free by reading.
    channel->Close();
    stop = true;
    m_ipod.Pull();
    ipod.join();
    ASSERT_TRUE(filled);
    EXPECT_EQ(channel->Queued(), 0u);
    DWORD count = 0;
    BYTE buffer[16];
    // A read after closing fails at once instead of waiting for data.
    EXPECT_FALSE(channel->Read(buffer, sizeof(buffer), &count));
    // Closing from this side is no disconnect, even with the iPod pulled right after it.
    EXPECT_EQ(none.count, 0);
}

class IapLinkWriteTest : public IapIpodFixture {};

// The GUI thread's commands and the receive thread's answers go out at once: every frame stays whole.
TEST_F(IapLinkWriteTest, FramesOfTwoThreadsNeverInterleave) {
    StartLink();
    constexpr int kEach = 300;
    // Ties the payload length to the id, so the receiving side can tell a mixed frame from a whole
    // one: id 250 has to carry 1 + 250 % 200 = 51 bytes.
    auto sendMany = [](BYTE lingo) {
        for (int i = 0; i < kEach; ++i) {
            CIapPacket p;
            p.SetLingoId(lingo);
            p.SetCommandId(0x0017);
            p.SetTransactionId(static_cast<WORD>(i));
            p.SetPayload(Bytes(1 + i % 200, static_cast<BYTE>(i)));
            EXPECT_TRUE(CIapLink::Send(p));
        }
    };
    std::thread gui([&] { sendMany(kIapLingoExtended); });
    std::thread receive([&] { sendMany(kIapLingoGeneral); });
    // Read while they write: the socket holds only so much.
    const auto frames = Expect(2 * kEach);
    gui.join();
    receive.join();
    ASSERT_EQ(frames.size(), 2u * kEach);
    // Indexed by lingo, with Extended being 4, so five entries are enough.
    int perLingo[5] = {};
    for (const auto& f : frames) {
        ASSERT_TRUE(f.fault.empty()) << f.Describe();
        ASSERT_EQ(f.params.size(), 1u + f.transaction % 200) << f.Describe();
        // Each thread's frames arrive in its own order.
        EXPECT_EQ(f.transaction, perLingo[f.lingo]++);
    }
}

TEST(IapSerialPort, ChoosesReadTimeoutsByBaudRate) {
    struct Case {
        // Times are in milliseconds. A read lasts at most the constant plus the multiplier for
        // each byte asked for: 16 bytes at 19200 baud give 500 + 16 = 516.
        DWORD baud, interval, constant;
    };
    const Case cases[] = {{1200, 2000, 100}, {4800, 1000, 100}, {9600, 500, 500},
                          {19200, 300, 500}, {38400, 200, 500}, {57600, 100, 500}};
    for (const auto& c : cases) {
        const COMMTIMEOUTS t = CIapSerialPort::TimeoutsFor(c.baud);
        EXPECT_EQ(t.ReadIntervalTimeout, c.interval) << c.baud;
        EXPECT_EQ(t.ReadTotalTimeoutConstant, c.constant) << c.baud;
        EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 1u) << c.baud;
        EXPECT_EQ(t.WriteTotalTimeoutConstant, 0u) << c.baud;
    }
}

class IapSerialTest : public ShellTestRoot {};

TEST_F(IapSerialTest, WaitsAcrossReadTimeoutsAndEndsWhenClosed) {
    velmora::sim::PtyPeer peer;
    std::string error;
    // The peer makes the "COM1" end under the test's root, so it has to be there before the port
    // opens.
    ASSERT_TRUE(peer.Open(m_root.string(), "COM1", &error)) << error;
    IapRef<CIapSerialPort> port(new CIapSerialPort(u"COM1:", 19200, 8, 0, 0));
    ASSERT_TRUE(port->Open());
    IapRef<CIapHandlerRegistry> registry(new CIapHandlerRegistry);
    Received received;
    registry->Register(0, 0x12, received.Handler());
    IapRef<CIapLink> link(new CIapLink(registry));
    link->SetTransport(IapRef<CIapTransport>(new CIapSerialTransport(port)));
    // With ids on, the payload bytes 0x01 and 0x80 could be taken for a transaction id.
    link->SetTransactionIds(false);
    ASSERT_TRUE(CIapLink::Start(link));
    // Half a frame, a pause past the read time-outs, then the rest.
    const Bytes frame = Frame({0x00, 0x12, 0x01, 0x80});
    // Sends 0xFF, 0x55 and the length 4, so the reader stops between the length and the body. At
    // 19200 baud the time-outs are 300 and 500 ms, and the 900 ms pause outlasts both; the reader
    // must keep what it has.
    ASSERT_TRUE(peer.Write(Bytes(frame.begin(), frame.begin() + 3)));
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    ASSERT_TRUE(peer.Write(Bytes(frame.begin() + 3, frame.end())));
    ASSERT_TRUE(PumpUntil([&] { return received.Count() == 1; }));
    EXPECT_EQ(received.At(0)->Body(), (Bytes{0x00, 0x12, 0x01, 0x80}));
    CIapPacket out;
    out.SetCommandId(0x13);
    EXPECT_TRUE(CIapLink::Send(out));
    // The checksum is 0x100 - (0x02 + 0x13) = 0xEB.
    EXPECT_EQ(peer.Read(6), (Bytes{0xFF, 0x55, 0x02, 0x00, 0x13, 0xEB}));
    link->Close();
    EXPECT_TRUE(PumpUntil([] { return !CIapLink::IsReceiving(); }));
    // This fixture has no teardown of its own for the link, so the test forgets it here, once
    // receiving has ended.
    CIapLink::ForgetCurrent();
}

} // namespace
