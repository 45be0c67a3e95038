// The bar skins as built: each holds every picture of its bar's table, 4 bytes a pixel and
// premultiplied, and passes the bars' own check.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "home/SmartBarSkin.h"

namespace {

// Checks the finished skin files from the build's skin directory against the picture ids each bar
// needs. Every file is read whole into memory, passed through CSmartBarSkin::Check, and its
// records are then examined pixel by pixel. A file that cannot be opened comes back as an empty
// vector.
std::vector<BYTE> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(BarSkins, HoldEveryPictureOfTheirBarsPremultiplied) {
    struct Case {
        const char* file;
        std::set<int> ids;
    } cases[] = {
        {"skin_vol.skn", {52, 53, 54, 55, 56, 57, 58, 60}},
        {"Skin_phone.skn", {55, 60, 61, 62, 63, 64, 65, 66, 67, 68}},
        {"skin_media.skn",
         {55, 56, 60, 112, 113, 114, 115, 117, 118, 119, 120, 121, 123, 124, 125, 126, 127}},
        {"Skin_drop.skn", {1, 2}},
        {"skin_topbanner.skn", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<BYTE> bytes = ReadFile(std::string(VELMORA_BAR_SKINS) + "/" + c.file);
        CSkinFile skin;
        std::string why;
        ASSERT_TRUE(CSmartBarSkin::Check(bytes.data(), bytes.size(), &skin, &why)) << why;
        std::set<int> ids;
        for (const SkinRecord& r : skin.GetRecords()) {
            ids.insert(r.id);
            bool premultiplied = true;
            // Premultiplied colour can never exceed its alpha, the fourth byte: 100 under alpha
            // 128 passes, 200 fails. The bound i + 3 keeps the loop from reading past a trailing
            // partial pixel.
            for (size_t i = 0; i + 3 < r.pixelBytes; i += 4)
                premultiplied &= r.pixels[i] <= r.pixels[i + 3] && r.pixels[i + 1] <= r.pixels[i + 3] &&
                                 r.pixels[i + 2] <= r.pixels[i + 3];
            EXPECT_TRUE(premultiplied) << r.id;
        }
        // Comparing whole sets catches a missing picture as well as an extra one.
        EXPECT_EQ(ids, c.ids);
    }
    // The digit strips reach as far as their cuts: "-" ends at 258 and 343.
    std::vector<BYTE> media = ReadFile(std::string(VELMORA_BAR_SKINS) + "/skin_media.skn");
    CSkinFile skin;
    ASSERT_TRUE(skin.Parse(media.data(), media.size()));
    for (const SkinRecord& r : skin.GetRecords())
        if (r.id == 60) {
            // The strip must be exactly as wide as the end of its last cut, 343.
            EXPECT_EQ(r.width, 343);
        }
}
