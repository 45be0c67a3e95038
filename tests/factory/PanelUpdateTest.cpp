/*
 * Constructs the update panel, hands it acknowledgement bytes and reads them back from a named
 * event, as a waiter elsewhere would. Each byte must signal the event once and travel as its data,
 * whether it accepts or refuses.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "factory/PanelUpdate.h"
#include "velmora/PlatformConfig.h"

// A root of its own, so the named event is this test's alone.
TEST(PanelUpdate, TheMcuAcknowledgementReachesTheNamedEvent) {
    std::random_device random;
    auto root = std::filesystem::temp_directory_path() / ("velmora-factory-" + std::to_string(random()));
    std::filesystem::create_directories(root);
    velmora::Config().root = root.string();
    {
        // The inner scope ends the panel before the root folder is removed.
        CPanelUpdate panel;
        // OpenEvent never creates an event, so a valid handle shows that the panel's constructor
        // made it.
        HANDLE ack = OpenEvent(EVENT_ALL_ACCESS, FALSE, u"MCU_UPDATE_ACK_EVENT");
        ASSERT_NE(ack, nullptr);
        EXPECT_EQ(WaitForSingleObject(ack, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "made unsignalled";
        panel.OnMCUUpdateAck(0x12);
        EXPECT_EQ(WaitForSingleObject(ack, 0), WAIT_OBJECT_0);
        EXPECT_EQ(GetEventData(ack), 0x12u);
        EXPECT_EQ(WaitForSingleObject(ack, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "auto-reset";
        panel.OnMCUUpdateAck(0xFF);
        EXPECT_EQ(WaitForSingleObject(ack, 0), WAIT_OBJECT_0);
        EXPECT_EQ(GetEventData(ack), 0xFFu) << "the refusal byte too";
        CloseHandle(ack);
    }
    std::filesystem::remove_all(root);
}
