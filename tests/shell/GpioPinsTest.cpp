// The GPIO driver "GPD1:": opened for random access, each pin control with its code and the pin.
#include <memory>

#include "fixtures/ShellTestRoot.h"
#include "RecordingStreamDriver.h"
#include "shell/GpioPins.h"
#include "sim/drivers/DeviceDrivers.h"

namespace {

// The simulated drivers are the process's once an earlier test registered them: the test's own
// "GPD1:" stands in for the simulated one and gives it back.
class GpioPins : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        m_simulated = velmora::DeviceManager::IsRegistered(u"GPD1:");
        velmora::DeviceManager::Unregister(u"GPD1:");
    }
    void TearDown() override {
        velmora::DeviceManager::Unregister(u"GPD1:");
        if (m_simulated)
            velmora::DeviceManager::Register(u"GPD1:", velmora::sim::RegisterDeviceDrivers().gpio);
        ShellTestRoot::TearDown();
    }

    bool m_simulated = false;
};

} // namespace

TEST_F(GpioPins, PinControlsPassTheirCodeAndPin) {
    auto gpio = std::make_shared<RecordingStreamDriver>();
    ASSERT_TRUE(velmora::DeviceManager::Register(u"GPD1:", gpio));
    HANDLE hGpio = OpenGpioDevice();
    ASSERT_NE(hGpio, INVALID_HANDLE_VALUE);
    EXPECT_EQ(gpio->Access(), GENERIC_READ | GENERIC_WRITE);
    EXPECT_EQ(gpio->Share(), FILE_SHARE_READ | FILE_SHARE_WRITE);
    const struct {
        BOOL (*control)(HANDLE, DWORD);
        DWORD code;
    } cases[] = {{GpioPinIoctl800, 0x80032000},
                 {GpioPinIoctl802, 0x80032008},
                 {GpioPinIoctl803, 0x8003200C},
                 {GpioPinIoctl804, 0x80032010}};
    DWORD pin = 40;
    for (const auto& c : cases)
        EXPECT_EQ(c.control(hGpio, pin++), 1);
    gpio->Answer(FALSE);
    EXPECT_EQ(GpioPinIoctl800(hGpio, 7), 0) << "the driver's answer unchanged";
    auto controls = gpio->Controls();
    ASSERT_EQ(controls.size(), 5u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(controls[i].code, cases[i].code);
        EXPECT_EQ(RecordingStreamDriver::Words(controls[i]), std::vector<DWORD>{40 + DWORD(i)});
        EXPECT_FALSE(controls[i].hasOutput);
    }
    CloseHandle(hGpio);
}

TEST_F(GpioPins, MissingDriverIsLogged) {
    EXPECT_EQ(OpenGpioDevice(), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(Logged("Open GPD1: device error!\r\n")) << Log();
}
