// The simulated CarPlay phone: the session it starts once the library is linked, how its screen and
// main audio follow the unit's takes, borrows and UI requests, and when its picture shows.
#include <gtest/gtest.h>

#include "sim/carplay/phone/SimCarplayPhone.h"

using velmora::sim::CarplayLinkCodec;
using velmora::sim::CarplayLinkMessage;
using velmora::sim::SimCarplayPhone;

namespace {

class SimCarplayPhoneTest : public ::testing::Test {
protected:
    SimCarplayPhoneTest()
        : phone(
              [this](SimCarplayPhone::Peer peer, const CarplayLinkMessage& m) {
                  std::string line = m.verb;
                  for (const auto& w : m.words)
                      line += " " + w;
                  (peer == SimCarplayPhone::Peer::Library ? toLibrary : toClient).push_back(line);
              },
              "/nonexistent") {}

    void Library(const std::string& line) { phone.FromLibrary(*CarplayLinkCodec::Decode(line)); }
    std::string Modes() const {
        std::string s;
        for (int32_t w : phone.CurrentModes())
            s += std::to_string(w) + " ";
        return s;
    }
    void Connected() {
        phone.LibraryLinked(true);
        phone.ClientLinked(true);
        phone.Plug();
        toLibrary.clear();
        toClient.clear();
    }

    std::vector<std::string> toLibrary, toClient;
    SimCarplayPhone phone;
};

} // namespace

// Plugged before the shell runs, the phone starts its session only when the library links.
TEST_F(SimCarplayPhoneTest, TheSessionStartsOnceTheLibraryIsLinked) {
    phone.Plug();
    EXPECT_TRUE(toLibrary.empty());
    phone.LibraryLinked(true);
    ASSERT_GE(toLibrary.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(toLibrary.begin(), toLibrary.begin() + 5),
              (std::vector<std::string>{"connect 1", "iap2 1", "ask initial-modes", "ask drive-side",
                                        "ask bt-ids"}));
    EXPECT_EQ(toLibrary[5].rfind("auth ", 0), 0u);
    toLibrary.clear();
    phone.Unplug();
    EXPECT_EQ(toLibrary, (std::vector<std::string>{"vehicle-stop", "connect 0", "streams 0 0 0", "control 0",
                                                   "iap2 0"}));
    EXPECT_FALSE(phone.Tell({"unduck", {}}));
}

TEST_F(SimCarplayPhoneTest, ResourcesFollowTheInitialModesTakesBorrowsAndUiRequests) {
    struct Row {
        const char* library; // what the unit says
        const char* modes;   // the phone's modes after it
    } rows[] = {
        {"initial-modes 1 500 500 100 1 500 500 100 -1 -1 -1", "2 2 0 0 0 0 "},
        {"request-ui", "1 2 0 0 0 0 "},
        {"resource 1 3 500 0 1000 0", "2 2 0 0 0 0 "},  // reverse borrows the screen
        {"request-ui", "2 2 0 0 0 0 "},                 // refused while borrowed
        {"resource 1 4 0 0 0 0", "1 2 0 0 0 0 "},       // back to the phone
        {"resource 1 1 500 500 100 0", "2 2 0 0 0 0 "}, // the unit takes it
        {"resource 7 1 0 0 0 0", "2 2 0 0 0 0 "},       // no such resource
        {"initial-modes 1 100 100 100 3 500 1000 1000 -1 -1 -1", "1 2 0 0 0 0 "},
        {"resource 2 4 0 0 0 0", "1 2 0 0 0 0 "}, // the borrowed audio returns to the unit
    };
    Connected();
    for (const Row& row : rows) {
        Library(row.library);
        EXPECT_EQ(Modes(), row.modes) << row.library;
    }
    EXPECT_FALSE(phone.SetMode("screen", 3));
    EXPECT_TRUE(phone.SetMode("audio", 1));
    EXPECT_EQ(Modes(), "1 1 0 0 0 0 ");
}

// The picture shows while the phone holds the screen, until the unit hides the window; the next time
// the phone takes the screen it shows again.
TEST_F(SimCarplayPhoneTest, ThePictureFollowsTheScreenAndTheUnitsHiding) {
    Connected();
    Library("request-ui");
    EXPECT_EQ(toClient.back(), "window 1");
    Library("show-window 0");
    EXPECT_EQ(toClient.back(), "window 0");
    phone.Siri(true);
    EXPECT_EQ(toClient.back(), "window 0");
    Library("resource 1 1 500 500 100 0");
    Library("request-ui");
    EXPECT_EQ(toClient.back(), "window 1");
    phone.Unplug();
    EXPECT_EQ(toClient.back(), "window 0");
}

TEST_F(SimCarplayPhoneTest, AnAnswerWithoutACertificateIsNoCheck) {
    Connected();
    Library("auth-result failed open:-6755");
    Library("auth-result 00 00");
    const auto state = phone.State();
    EXPECT_NE(std::find(state.begin(), state.end(), "coprocessor failed"), state.end());
}
