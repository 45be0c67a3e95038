// The simulated Android Auto phone's side: what it sends for its user and answers the library.
#include <gtest/gtest.h>

#include "sim/aa/AaPhone.h"

using velmora::sim::AaPhone;
using Lines = AaPhone::Lines;

namespace {

// Looks for a whole status line, so "audio focus 7" does not match a longer line that starts with
// it.
bool Has(const AaPhone& phone, const std::string& line) {
    for (const auto& l : phone.Status())
        if (l == line)
            return true;
    return false;
}

} // namespace

// Plugging and linking can come in either order, and the second of the two gives "connect 1".
// Words said before that are dropped, not kept for later. At the end the link comes back while the
// phone is unplugged, which must stay silent.
TEST(AaPhone, ConnectsWhenBothPluggedAndLinkedAndSaysNothingOtherwise) {
    AaPhone phone;
    EXPECT_EQ(phone.Plug(), Lines{});
    EXPECT_EQ(phone.Say("audio-focus 1"), Lines{});
    EXPECT_EQ(phone.LinkUp(), Lines{"connect 1"});
    EXPECT_EQ(phone.Plug(), Lines{}) << "plugged already";
    EXPECT_EQ(phone.Say("audio-focus 1"), Lines{"audio-focus 1"});
    EXPECT_EQ(phone.Unplug(), Lines{"connect 0"});
    EXPECT_EQ(phone.Unplug(), Lines{});
    EXPECT_EQ(phone.Say("audio-focus 1"), Lines{});
    phone.LinkDown();
    EXPECT_EQ(phone.LinkUp(), Lines{}) << "unplugged";
}

// Focus 1 starts the projection and focus 2 stops it, and repeating either gives no second line.
// The request made before plugging in leaves no trace: the same one afterwards still gives
// "video-start".
TEST(AaPhone, ProjectsOnProjectedVideoFocusOnceAndStopsOnNative) {
    AaPhone phone;
    phone.LinkUp();
    EXPECT_EQ(phone.Handle("setVideoFocus 1 0"), Lines{}) << "not plugged in";
    phone.Plug();
    EXPECT_EQ(phone.Handle("setVideoFocus 1 0"), Lines{"video-start"});
    EXPECT_EQ(phone.Handle("setVideoFocus 1 0"), Lines{});
    EXPECT_TRUE(Has(phone, "projection on"));
    EXPECT_EQ(phone.Handle("setVideoFocus 2 0"), Lines{"video-stop"});
    EXPECT_EQ(phone.Handle("setVideoFocus 2 0"), Lines{});
    // Projecting again, so that the Unplug below ends a running projection.
    phone.Handle("setVideoFocus 1 0");
    phone.Handle("setAudioFocus 7 0");
    phone.Handle("setNaviFocus 2");
    EXPECT_TRUE(Has(phone, "audio focus 7"));
    EXPECT_TRUE(Has(phone, "navi focus 2"));
    phone.Unplug();
    EXPECT_TRUE(Has(phone, "projection off"));
}

// Pair asks the unit, and the unit's answer decides. A delay keeps the address waiting,
// onReadyForPairing 0 releases it for Bluetooth, and onReadyForPairing 1 means the two are paired
// already, so there is nothing to do.
TEST(AaPhone, PairsOverBluetoothOnlyWhenTheUnitIsReadyAndNotPairedYet) {
    AaPhone phone;
    EXPECT_EQ(phone.Pair("AB:CD:EF:12:34:56"), Lines{}) << "not connected";
    phone.LinkUp();
    phone.Plug();
    phone.Handle("onReadyForPairing 0");
    EXPECT_EQ(phone.TakeBluetoothPairing(), "") << "nothing was asked";
    EXPECT_EQ(phone.Pair("AB:CD:EF:12:34:56"), Lines{"pairing AB:CD:EF:12:34:56"});
    phone.Handle("requestDelayedPairing");
    EXPECT_TRUE(Has(phone, "pairing delayed AB:CD:EF:12:34:56"));
    EXPECT_EQ(phone.TakeBluetoothPairing(), "");
    phone.Handle("onReadyForPairing 0");
    // Taking the address also clears it, so one answer leads to one Bluetooth pairing.
    EXPECT_EQ(phone.TakeBluetoothPairing(), "AB:CD:EF:12:34:56");
    EXPECT_EQ(phone.TakeBluetoothPairing(), "") << "once";
    phone.Handle("sendAuthData \"482913\"");
    EXPECT_TRUE(Has(phone, "auth \"482913\""));
    // A second request for the same address, this time answered with 1: the status turns to paired
    // and no address is handed out.
    phone.Pair("AB:CD:EF:12:34:56");
    phone.Handle("onReadyForPairing 1");
    EXPECT_EQ(phone.TakeBluetoothPairing(), "") << "paired already";
    EXPECT_TRUE(Has(phone, "pairing paired AB:CD:EF:12:34:56"));
}
