// The default skin as the build made it: sound, named, and holding every picture of its list.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "gui/SkinFile.h"

namespace {

std::set<int> ListedIds() {
    std::ifstream list(VELMORA_DEFAULT_SKIN_LIST);
    std::set<int> ids;
    for (std::string line; std::getline(list, line);) {
        std::istringstream words(line);
        int id = 0;
        if (line.empty() || line[0] == '#' || !(words >> id))
            continue;
        ids.insert(id);
    }
    return ids;
}

} // namespace

TEST(DefaultSkin, HoldsEveryListedPictureOnceAtItsSize) {
    std::ifstream in(VELMORA_DEFAULT_SKIN, std::ios::binary);
    std::vector<BYTE> bytes{std::istreambuf_iterator<char>(in), {}};
    CSkinFile skin;
    ASSERT_TRUE(skin.Parse(bytes.data(), bytes.size())) << skin.GetError();
    EXPECT_EQ(skin.GetName(), u"Velmora");
    std::multiset<int> ids;
    for (const SkinRecord& r : skin.GetRecords()) {
        ids.insert(r.id);
        if (r.id == 9001) {
            EXPECT_EQ(r.width, 800) << "the background fills the 800 x 480 grid";
            EXPECT_EQ(r.height, 480);
        }
        // A nine-patch stretches its whole texture storage: a picture smaller than its power-of-two
        // storage would draw the padding (the vehicle screen's background stopped at x 625, y 30; the
        // message box's and the guidance screen's faces lost their right edge where they are stretched).
        if (r.id == 301 || r.id == 130 || r.id == 148 || r.id == 512 || r.id == 513 || r.id == 1101 ||
            r.id == 1102) {
            EXPECT_EQ(r.width & (r.width - 1), 0) << r.id << ": " << r.width;
            EXPECT_EQ(r.height & (r.height - 1), 0) << r.id << ": " << r.height;
        }
    }
    std::set<int> listed = ListedIds();
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()), listed);
    EXPECT_EQ(ids.size(), listed.size());
}
