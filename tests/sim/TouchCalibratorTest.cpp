// The touch driver's answer to a recalibration request, as the factory page waits for it.
#include "sim/drivers/TouchCalibrator.h"
#include "SimTestRoot.h"

using velmora::sim::TouchCalibrator;

namespace {

// Sets the request as the shell does and waits for the answer; its data, or nothing after 2 s.
std::optional<DWORD> Request(HANDLE request, HANDLE feedback) {
    SetEvent(request);
    if (WaitForSingleObject(feedback, 2000) != WAIT_OBJECT_0)
        return std::nullopt;
    return GetEventData(feedback);
}

} // namespace

TEST_F(SimTestRoot, TheTouchDriverAnswersEachRecalibrationAsItWasTold) {
    TouchCalibrator driver;
    std::string error;
    ASSERT_TRUE(driver.Start(&error)) << error;
    HANDLE request = CreateEvent(nullptr, FALSE, FALSE, u"RESET_TOUCH_EVENT_NAME");
    HANDLE feedback = CreateEvent(nullptr, FALSE, FALSE, u"RESET_TOUCH_FEEDBACK_EVENT_NAME");
    ASSERT_TRUE(request && feedback);

    EXPECT_EQ(Request(request, feedback), std::optional<DWORD>(5));
    ASSERT_TRUE(driver.SetAnswer({"code", "12"}));
    EXPECT_EQ(Request(request, feedback), std::optional<DWORD>(12));
    ASSERT_TRUE(driver.SetAnswer({"silent"}));
    SetEvent(request);
    EXPECT_EQ(WaitForSingleObject(feedback, 1000), static_cast<DWORD>(WAIT_TIMEOUT));
    for (auto bad : std::vector<std::vector<std::string>>{{}, {"code"}, {"code", "x"}, {"loud"}})
        EXPECT_FALSE(driver.SetAnswer(bad));
    ASSERT_TRUE(driver.SetAnswer({"ok"}));
    EXPECT_EQ(driver.Describe(), "calibrate ok, requests 3");

    driver.Stop(); // ends its wait at once
    CloseHandle(request);
    CloseHandle(feedback);
}
