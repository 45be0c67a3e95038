// The Android Auto library stand-in records each call with its arguments, in order, under the data
// root, and "aa records" reads them back; it talks to the simulated phone over its link.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>

#include "AaRecordingCallback.h"
#include "androidautoapi.h"
#include "sim/aa/AaLinkClient.h"
#include "sim/aa/AaPhoneServer.h"
#include "sim/aa/AndroidAutoCommands.h"
#include "velmora/PlatformConfig.h"
#include "velmora/PrivateFolder.h"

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

namespace {

// The phone's simulator in process: its loop runs on the test's thread while it waits.
struct PhoneSide {
    velmora::sim::PollLoop loop;
    velmora::sim::PhoneServer phones{loop};
    velmora::sim::AaPhoneServer server{loop, phones};

    template <typename Done> bool Until(Done done) {
        for (int i = 0; i < 4000 && !done(); ++i)
            loop.RunOnce(5);
        return done();
    }
};

} // namespace

// The library links to the phone once it listens, the phone's lines come back as callbacks on the
// link's thread, the library's calls reach the phone, and the phone's going reads as a disconnection.
TEST(AndroidAutoLibrary, TalksToTheSimulatedPhoneAndCallsBackOnAThreadOfItsOwn) {
    char tmpl[] = "/tmp/velmora-aa-XXXXXX";
    std::string root = mkdtemp(tmpl);
    velmora::Config().root = root;
    ASSERT_FALSE(velmora::PrivateFolder::Ensure(root, "sim").empty());
    AaRecordingCallback callback;
    PhoneSide phone;
    {
        CAndroidAutoAPI api;
        EXPECT_EQ(api.init(&callback, "\\Windows"), 0);
        EXPECT_EQ(api.init(&callback, "\\Windows"), -1) << "once";
        std::string error;
        // The simulator comes after the library: the library keeps trying.
        ASSERT_TRUE(phone.server.Listen(velmora::sim::AaLinkClient::SocketPath(root), &error)) << error;
        ASSERT_TRUE(phone.Until([&] { return phone.server.Phone().IsLinked(); }));
        phone.server.Send(phone.server.Phone().Plug());
        ASSERT_TRUE(phone.Until([&] { return callback.Has("connect 1"); }));
        EXPECT_NE(callback.Thread(), std::this_thread::get_id());
        api.setVideoFocus(1, false);
        ASSERT_TRUE(phone.Until([&] { return callback.Has("video-start"); }));
        api.setAudioFocus(7, false);
        ASSERT_TRUE(phone.Until([&] {
            auto s = phone.server.Phone().Status();
            return std::find(s.begin(), s.end(), "audio focus 7") != s.end();
        }));
        phone.server.Close();
        ASSERT_TRUE(phone.Until([&] { return callback.Has("connect 0"); }));
    }
    EXPECT_EQ(callback.Calls(), (std::vector<std::string>{"connect 1", "video-start", "connect 0"}));
    std::filesystem::remove_all(root);
}
