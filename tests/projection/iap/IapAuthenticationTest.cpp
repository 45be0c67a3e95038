// Identification and authentication end to end through the client, against the simulated iPod and
// coprocessor: accepted with the test credentials, refused for a foreign certificate, an empty
// signature, one over other bytes or an unreadable certificate; pulling and starting again reconnects.
#include "IapIpodFixture.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "fixtures/PumpUntil.h"
#include "fixtures/ShellTestRoot.h"
#include "projection/iap/CIapAuthChip.h"
#include "projection/iap/CIapClient.h"
#include "projection/iap/CIapLink.h"
#include "projection/iap/IapStackValues.h"
#include "shell/UIWndProcMessages.h"
#include "sim/ipod/CoprocessorDriver.h"
#include "sim/ipod/IpodUsbPeer.h"
#include "sim/ipod/IpodWireFrame.h"
#include "velmora/StreamDriver.h"

namespace {

using velmora::sim::CoprocessorFaults;

struct Verdicts : IIapConnectionListener {
    std::mutex lock;
    std::vector<int> states;
    void onNotifyConnectionState(int state) override {
        std::lock_guard<std::mutex> g(lock);
        states.push_back(state);
    }
    size_t Count() {
        std::lock_guard<std::mutex> g(lock);
        return states.size();
    }
    int Last() {
        std::lock_guard<std::mutex> g(lock);
        return states.empty() ? -1 : states.back();
    }
};

class IapAuthenticationTest : public IapIpodFixture {
protected:
    void SetUp() override {
        IapIpodFixture::SetUp();
        m_client.Connect(false, &m_verdicts);
    }
    void TearDown() override {
        m_client.Close();
        m_peer.Pull();
        ASSERT_TRUE(PumpUntil([] { return !CIapLink::IsReceiving(); }));
        IapIpodFixture::TearDown();
    }
    // Plugs the iPod, starts the client and identifies; the verdict, or -1 when none came.
    int Connect() {
        const size_t before = m_verdicts.Count();
        EXPECT_TRUE(m_peer.Plug(*m_lng));
        EXPECT_TRUE(m_client.Start());
        m_client.StartIDPS();
        if (!PumpUntil([&] { return m_verdicts.Count() > before; }))
            return -1;
        return m_verdicts.Last();
    }

    velmora::sim::IpodUsbPeer m_peer{VELMORA_IAP_CREDENTIALS};
    Verdicts m_verdicts;
    CIapClient m_client;
};

TEST_F(IapAuthenticationTest, AcceptsTheTestCredentialsThroughIdpsAndTheFallback) {
    EXPECT_EQ(Connect(), 1) << m_peer.Ipod().State();
    EXPECT_NE(m_peer.Ipod().State().find("tokens accepted"), std::string::npos) << m_peer.Ipod().State();
    EXPECT_EQ(IapStackValues::MaxPayload(), 0x0200);
    m_client.Close();
    m_peer.Pull();
    ASSERT_TRUE(PumpUntil([] { return !CIapLink::IsReceiving(); }));

    velmora::sim::SimIpodSettings older;
    older.idpsStatus = 4;
    m_peer.Ipod().SetSettings(older);
    EXPECT_EQ(Connect(), 1) << m_peer.Ipod().State();
    EXPECT_NE(m_peer.Ipod().State().find("identify lingoes"), std::string::npos);
}

TEST_F(IapAuthenticationTest, RefusesWhatTheCoprocessorGotWrong) {
    struct Case {
        const char* what;
        CoprocessorFaults faults;
        const char* verdict;
    };
    CoprocessorFaults foreign, neverReady, otherBytes, noLength;
    foreign.foreign = true;
    neverReady.neverReady = true;
    otherBytes.signOtherBytes = true;
    noLength.zeroLengthReads = 1000;
    const Case cases[] = {
        {"foreign certificate", foreign, "certificate not trusted"},
        {"signature never ready", neverReady, "empty signature"},
        {"signature over other bytes", otherBytes, "signature does not match"},
        {"lengths reading 0", noLength, "certificate not trusted"},
    };
    for (const auto& c : cases) {
        m_chip->SetFaults(c.faults);
        EXPECT_EQ(Connect(), 0) << c.what;
        EXPECT_NE(m_peer.Ipod().State().find(c.verdict), std::string::npos) << c.what << "\n"
                                                                            << m_peer.Ipod().State();
        m_client.Close();
        m_peer.Pull();
        ASSERT_TRUE(PumpUntil([] { return !CIapLink::IsReceiving(); }));
    }
}

TEST_F(IapAuthenticationTest, ReconnectsAfterEveryPull) {
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(Connect(), 1) << "connection " << i << "\n" << m_peer.Ipod().State();
        // Pulled: the reader reports it and the receive thread ends; Start opens anew.
        m_peer.Pull();
        ASSERT_TRUE(PumpUntil([&] { return m_client.IsDisconnected() && !CIapLink::IsReceiving(); }));
        m_client.Detach();
    }
}

std::atomic<int> g_subCodes{0};

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MSG_IPOD_EVENT)
        g_subCodes = g_subCodes * 100 + static_cast<int>(wParam);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The old receive thread may wait in a message it sent to the UI window when the iPod is pulled: the
// next Start on the GUI thread serves it while it waits, instead of waiting for ever.
TEST_F(IapAuthenticationTest, StartServesWhatTheEndingReceiveThreadSends) {
    WNDCLASS wc = {};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = u"IAP_RECORDING_WINDOW";
    RegisterClass(&wc);
    HWND window =
        CreateWindowEx(0, u"IAP_RECORDING_WINDOW", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(Connect(), 1);
    std::atomic<bool> sending{false};
    // A kind no lingo object takes (artwork times), so the test's handler is the one registered.
    CIapLink::GetCurrent()->Registry()->Register(4, 0x002B, [&](IapRef<CIapMessage>) {
        sending = true;
        SendMessage(window, WM_MSG_IPOD_EVENT, 3, 1);
    });
    g_subCodes = 0;
    velmora::sim::IpodWireFrame status;
    status.lingo = 4;
    status.command = 0x002B;
    status.hasTransaction = true;
    status.params = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    m_peer.Ipod().SendRaw(status.Encode());
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!sending && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(sending);
    m_peer.Pull();
    EXPECT_TRUE(m_peer.Plug(*m_lng));
    EXPECT_TRUE(m_client.Start());
    EXPECT_EQ(g_subCodes, 3);
    DestroyWindow(window);
}

} // namespace
