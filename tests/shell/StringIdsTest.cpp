// Every string id the system's code asks for is in the string table: a missing one shows an empty box
// (the USB hub warning did).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "shell/StringTableTexts.h"
#include "StringIdScan.h"
#include "windows.h"

namespace {

// Paths below VELMORA_SOURCE_DIR. The scan ignores a folder it cannot find, so a renamed one drops
// out of the check without a message.
const std::vector<std::string> kSystemFolders = {"base",       "gui",       "shell",   "vehicle",
                                                 "home",       "bluetooth", "media",   "radio",
                                                 "projection", "settings",  "factory", "drivers"};
// The runs the code counts through from a named first id: the weekdays and the vehicle screen's tabs.
const std::map<std::string, int> kRuns = {{"kSunday", 7}, {"kFirstTabText", 4}};

std::set<int> TableIds() {
    std::set<int> ids;
    // The ids are cast to int to compare with those the scan reads from the sources.
    for (size_t i = 0; i < kStringTableTextCount; ++i)
        ids.insert(static_cast<int>(kStringTableTexts[i].id));
    return ids;
}

} // namespace

TEST(StringIds, EveryIdTheCodeAsksForIsInTheTable) {
    StringIdScan scan(VELMORA_SOURCE_DIR, kSystemFolders, kRuns);
    // With no uses the loop below would pass without checking anything, for example when the
    // source path is wrong.
    ASSERT_GT(scan.Uses().size(), 30u) << "the scan found the calls";
    const std::set<int> table = TableIds();
    for (const StringIdScan::Use& use : scan.Uses()) {
        // An unresolved use has no ids, so the inner loop alone would let it through.
        EXPECT_TRUE(use.resolved) << use.where << ": cannot tell which string " << use.expression
                                  << " is; name it by a constant, or give the check its run";
        for (int id : use.ids)
            EXPECT_TRUE(table.count(id)) << use.where << ": string " << id << " (" << use.expression
                                         << ") is missing from assets/strings/en.txt";
    }
}

// The scan itself, on a source with each form the code uses.
TEST(StringIds, TheScanFollowsConstantsTablesChoicesWrappersAndStyles) {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const std::filesystem::path top =
        std::filesystem::temp_directory_path() / ("string-ids-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(top / "code");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the scan opens it.
    std::ofstream(top / "code" / "Uses.cpp") << R"src(
constexpr int kText = 12, kA = 10; // "GetResString(99, -1)" in a comment is no use
constexpr int kTableOfTwo[2] = {20, 21};
constexpr int kFirst = 30;
struct Style {
    enum : int { kOne = 1, kTwo = 2 };
    float where[2]; // x, y
    int idText;
};
static constexpr Style kStyle = {{0.5f, 1.0f}, 80};
static constexpr Style kNone = {{}, 0};
int TextOf(int state) {
    if (state)
        return 40;
    return 41;
}
const WCHAR* Res(int id) {
    return GetResString(id, -1);
}
void Hint(int idText, float y) {
    if (y > 0) {
        DrawText(Res(idText), y);
    }
}
void Draw(bool on, int i, int state, const Style& style) {
    GetResString(315, -1);
    GetResString(kText, -1);
    GetResString(on ? kA : 57, -1);
    GetResString(kTableOfTwo[i], -1);
    GetResString(kFirst + i, -1);
    GetResString(TextOf(state), -1);
    GetResString(style.idText, -1);
    GetResString(Unknown(3), -1);
    Res(61);
    Hint(70, 1.0f);
    Text(u"GetResString(98, -1)");
}
)src";
    StringIdScan scan(top, {"code"}, {{"kFirst", 3}});
    // The scan has read everything in its constructor, so the folder can go before the results are
    // checked.
    std::filesystem::remove_all(top);
    std::map<std::string, std::set<int>> found;
    std::vector<std::string> unresolved;
    for (const auto& use : scan.Uses()) {
        // Uses with the same expression are merged under one key.
        if (use.resolved)
            found[use.expression].insert(use.ids.begin(), use.ids.end());
        else
            unresolved.push_back(use.expression);
    }
    const std::map<std::string, std::set<int>> expected = {
        {"315", {315}},
        {"kText", {12}},
        {"on ? kA : 57", {10, 57}},
        {"kTableOfTwo[i]", {20, 21}},
        {"kFirst + i", {30, 31, 32}},
        {"TextOf(state)", {40, 41}},
        {"61", {61}},           // through Res(), a wrapper
        {"70", {70}},           // through Hint(), a wrapper of Res()
        {"style.idText", {80}}, // style records; 0 is no string
    };
    // Compares the whole map, so a use too many fails as well: 99 from the comment and 98 from the
    // string literal must not appear, nor the "id" that Res passes on.
    EXPECT_EQ(found, expected);
    // Unknown has no definition in the source, so its values cannot be told, yet the use must
    // still be listed.
    EXPECT_EQ(unresolved, (std::vector<std::string>{"Unknown(3)"}));
    EXPECT_EQ(scan.Takers().count("Res"), 1u);
    // Hint calls Res and never GetResString, so it is found only if the scan repeats after finding
    // Res. The call also sits inside an if, which the walk out to the function must pass.
    EXPECT_EQ(scan.Takers().count("Hint"), 1u);
}
