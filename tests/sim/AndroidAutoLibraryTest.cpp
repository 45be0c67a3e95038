// The Android Auto library stand-in records each call with its arguments, in order, under the data
// root, and "aa records" reads them back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "androidautoapi.h"
#include "sim/aa/AndroidAutoCommands.h"
#include "velmora/PlatformConfig.h"

TEST(AndroidAutoLibrary, RecordsTheCallsAndAaRecordsListsThem) {
    char tmpl[] = "/tmp/velmora-aa-XXXXXX";
    std::string root = mkdtemp(tmpl);
    velmora::Config().root = root;
    {
        CAndroidAutoAPI api;
        api.setMicGain(6.0f);
        api.setDriverPosition(0);
        api.reportParkingBrakeData(true);
        api.sendAuthData("482913");
        api.setAudioFocus(1, false);
    }
    velmora::sim::CommandTable table;
    velmora::sim::AndroidAutoCommands::Register(table, root);
    auto reply = table.Run("aa records");
    EXPECT_EQ(reply.error, "");
    EXPECT_EQ(reply.lines,
              (std::vector<std::string>{"setMicGain 6", "setDriverPosition 0", "reportParkingBrakeData 1",
                                        "sendAuthData \"482913\"", "setAudioFocus 1 0"}));
    EXPECT_NE(table.Run("aa records now").error, "");
    std::filesystem::remove_all(root);
}
