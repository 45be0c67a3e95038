// The CAN box behind the simulated MCU, talking to the vehicle-information controller over a real link:
// box messages from `mcu canbox send`, the box's FF to each message of the shell, and `mcu frames`
// decoding the pass-through frames and the shell's answers.
#include <chrono>
#include <thread>

#include "sim/frame/SimulatorProcess.h"
#include "sim/mcu/McuProtocol.h"
#include "SimTestRoot.h"
#include "vehicle/CanBusSender.h"
#include "vehicle/CommanderEx.h"
#include "vehicle/McuOwnerWindow.h"
#include "vehicle/PanelVehicleInfoWrapper.h"

using namespace velmora::sim;

class CanBoxSimulatorTest : public SimTestRoot {
protected:
    void SetUp() override {
        SimTestRoot::SetUp();
        CPanelVehicleInfoWrapper::ForgetSentInfo();
        std::string error;
        ASSERT_TRUE(m_sim.Start(m_root, &error)) << error;
        m_owner = std::make_unique<mcu_test::McuOwnerWindow>();
        m_link = std::make_unique<CCommanderEx>();
        ASSERT_TRUE(m_link->Open(nullptr, nullptr, u"COM3:", CBR_115200, m_owner->Hwnd(), 248));
        // The UI window's thread owns the panel and hands it each CAN payload, as the controller does.
        m_owner->RunOnThread([this] {
            m_panel = std::make_unique<CPanelVehicleInfoWrapper>();
            m_panel->Initialize(0x9ffff, nullptr, nullptr, nullptr, m_owner->Hwnd(), nullptr, nullptr,
                                nullptr, 0);
            m_panel->SetCommander(m_link.get());
        });
        m_owner->OnNote([this](const mcu_test::McuNote& note) {
            if (note.message == WM_MSG_CANBUS_DATA && m_panel)
                m_panel->OnCanBusData(note.canBus.data(), static_cast<int>(note.canBus.size()));
        });
    }
    void TearDown() override {
        m_owner->OnNote(nullptr);
        m_owner->RunOnThread([this] { m_panel.reset(); });
        m_link.reset();
        m_owner.reset();
        m_sim.Stop();
        SimTestRoot::TearDown();
    }

    // Waits (real time, generously) for "mcu frames" to hold these lines, in order, ignoring others.
    bool FramesShow(const std::vector<std::string>& want) {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            std::istringstream in(Cli({"mcu", "frames"}).out);
            size_t next = 0;
            for (std::string line; next < want.size() && std::getline(in, line);)
                if (line == want[next])
                    ++next;
            if (next == want.size())
                return true;
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Whether the panel has heard the box, asked on its own thread (up to a minute).
    bool Connected() {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            BOOL connected = FALSE;
            m_owner->RunOnThread([&] { connected = m_panel->IsConnected(); });
            if (connected || std::chrono::steady_clock::now() > giveUp)
                return connected;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    SimulatorProcess m_sim;
    std::unique_ptr<mcu_test::McuOwnerWindow> m_owner;
    std::unique_ptr<CCommanderEx> m_link;
    std::unique_ptr<CPanelVehicleInfoWrapper> m_panel;
};

TEST_F(CanBoxSimulatorTest, ConnectRequestIsAcknowledgedAndBoxMessagesAreAnswered) {
    m_owner->RunOnThread([this] { m_panel->Connect(1); });
    ASSERT_TRUE(FramesShow({"can type 90 data 41 02 check ok sum ok: F8 7D 06 2E 90 02 41 02 2A 33"}));
    // Waited for here: the UI window's thread must stay free to take the box's FF.
    EXPECT_TRUE(m_panel->Sender()->WaitAllSent()) << "the box's FF released the sender";
    // The same FF reaches the panel as a note on the window's thread, maybe a moment after.
    EXPECT_TRUE(Connected());

    EXPECT_EQ(Cli({"mcu", "canbox", "send", "41", "01", "13"}).code, 0);
    EXPECT_EQ(Cli({"mcu", "can", "2E", "41", "02", "01", "13", "A9"}).code, 0); // the check broken
    ASSERT_TRUE(FramesShow({"can answer FF sum ok: F8 7D 01 FF 00", "can answer F0 sum ok: F8 7D 01 F0 F1"}));

    HANDLE info = CreateEvent(nullptr, FALSE, FALSE, u"VEHICLE_INFO_EVENT");
    EXPECT_EQ(Cli({"mcu", "canbox", "send", "22", "01", "02", "03", "04"}).code, 0);
    ASSERT_EQ(WaitForSingleObject(info, 60000), WAIT_OBJECT_0);
    EXPECT_EQ(GetEventData(info), 0x4321u);
    CloseHandle(info);
}

TEST_F(CanBoxSimulatorTest, WithoutTheBoxsAcknowledgementTheSendTimesOut) {
    EXPECT_EQ(Cli({"mcu", "canbox", "ack", "off"}).code, 0);
    m_owner->RunOnThread([this] { m_panel->Connect(1); });
    EXPECT_FALSE(m_panel->Sender()->WaitAllSent());
    EXPECT_FALSE(m_panel->IsConnected());
    EXPECT_EQ(Cli({"mcu", "canbox", "ack", "maybe"}).code, 1);
    EXPECT_EQ(Cli({"mcu", "canbox", "send"}).code, 1);
    EXPECT_EQ(Cli({"mcu", "canbox", "send", "4102"}).code, 1) << "TYPE is one byte";
}
