// The CarPlay library stand-in records each call, in order, under the data root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "carplayapi.h"
#include "velmora/PlatformConfig.h"

// The root is a new folder, so the whole log can be compared: one line a call, with the name, the
// three numbers and the text parted by single spaces.
TEST(CarplayLibrary, RecordsTheAppStatesItIsGiven) {
    char tmpl[] = "/tmp/velmora-carplay-XXXXXX";
    std::string root = mkdtemp(tmpl);
    velmora::Config().root = root;
    EXPECT_EQ(CarplayAPIChangeAppState(0, 0, 1, "Native map open"), 0);
    EXPECT_EQ(CarplayAPIChangeAppState(0, 0, -1, "Native map close"), 0);
    // A null text is written as an empty one, which leaves a space before the newline.
    EXPECT_EQ(CarplayAPIChangeAppState(0, -1, 0, nullptr), 0);
    std::ifstream in(root + "/.velmora/carplay-calls.log");
    std::stringstream calls;
    calls << in.rdbuf();
    EXPECT_EQ(calls.str(), "CarplayAPIChangeAppState 0 0 1 Native map open\n"
                           "CarplayAPIChangeAppState 0 0 -1 Native map close\n"
                           "CarplayAPIChangeAppState 0 -1 0 \n");
    std::filesystem::remove_all(root);
}
