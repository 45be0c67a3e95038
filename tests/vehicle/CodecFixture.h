// The codec against the simulated DSP port and a pty MCU: the MCU link on "COM5:" whose far end the
// test reads, the "ASP1:" driver with its AK7738 reset, the manual clock.
#pragma once

#include <memory>
#include <vector>

#include "CommanderPtyFixture.h"
#include "fixtures/McuCommandLog.h"
#include "shell/RunAdvancing.h"
#include "sim/drivers/DeviceDrivers.h"
#include "vehicle/AudioCodecAK7738.h"

class CodecTest : public CommanderPtyTest {
protected:
    void SetUp() override {
        CommanderPtyTest::SetUp();
        velmora::Clock::UseManual(100000);
        m_port = velmora::sim::RegisterDeviceDrivers().aspPort.get();
        m_port->Ak7738().Reset();
        m_port->Ak7738().SetDeviceId(velmora::sim::Ak7738Chip::kDefaultId);
        m_port->FailTransfers(0);
        OpenLink();
        m_codec = std::make_unique<CAudioCodecAK7738>(m_link.get(), nullptr, 2);
    }
    void TearDown() override {
        StopClock();
        m_codec.reset();
        velmora::Clock::UseReal();
        CommanderPtyTest::TearDown();
    }

    // Work that sleeps on the program clock, run while the clock moves on.
    static void Run(const std::function<void()>& work) { RunAdvancing(work); }
    BOOL Start() {
        BOOL result = FALSE;
        Run([&] { result = m_codec->IniCodec(); });
        return result;
    }
    velmora::sim::Ak7738Chip& Chip() { return m_port->Ak7738(); }
    McuCommandList McuCommands() { return ReadMcuCommands(m_peer); }
    int64_t Param(uint16_t address) { return Chip().Parameter(address); }

    // Moves the manual clock on in the background, for the fade thread and the beep.
    void StartClock() {
        m_clockRun = true;
        m_clockThread = std::thread([this] {
            while (m_clockRun) {
                velmora::Clock::Advance(1);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    void StopClock() {
        m_clockRun = false;
        if (m_clockThread.joinable())
            m_clockThread.join();
    }
    bool FadeEnds() {
        return Eventually([&] { return !m_codec->IsFadeRunning(); });
    }

    velmora::sim::AspPortDriver* m_port = nullptr;
    std::atomic<bool> m_clockRun{false};
    std::thread m_clockThread;
    std::unique_ptr<CAudioCodecAK7738> m_codec;
};
