// The skin generator's icons: the glyph names read from the icon font's scss, glyphs drawn by name, and
// the default skin's icon table against its picture lists and the font.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "IconFont.h"
#include "IconNames.h"
#include "IconShapes.h"
#include "IconTable.h"
#include "Manifest.h"

namespace {

// Defined before kLists, whose paths are built from it: globals in one source file are initialised
// in the order of their definition.
const std::string kSkin = VELMORA_SKIN_SOURCES;

// The picture lists the table speaks of, by the name its first column gives them.
const std::vector<std::pair<std::string, std::string>> kLists = {
    {"default", kSkin + "/textures.txt"},           {"skin_vol", kSkin + "/bars/skin_vol.txt"},
    {"skin_media", kSkin + "/bars/skin_media.txt"}, {"Skin_phone", kSkin + "/bars/Skin_phone.txt"},
    {"Skin_drop", kSkin + "/bars/Skin_drop.txt"},   {"skin_topbanner", kSkin + "/bars/skin_topbanner.txt"}};

// The lambda initialises a static, so the font is opened on the first call and shared by the later
// ones. The result is kept and checked again on each call, which makes each test that uses an
// unopened font fail, not just the first. The reference is returned even then, because EXPECT does
// not stop the caller.
IconFont& Font() {
    static IconFont font;
    static bool open = [] {
        std::string why;
        bool ok = font.Open(VELMORA_ICON_FONT, VELMORA_ICON_NAMES, &why);
        EXPECT_TRUE(ok) << why;
        return ok;
    }();
    EXPECT_TRUE(open);
    return font;
}

// For text the reader must accept. A line can pass here and still be refused by DrawPicture; text
// that the reader itself should refuse goes to ReadManifest directly.
std::vector<PictureLine> Lines(const std::string& text) {
    std::istringstream in(text);
    std::vector<PictureLine> lines;
    std::string why;
    EXPECT_TRUE(ReadManifest(in, &lines, &why)) << why;
    return lines;
}

// Share of the canvas's columns and rows that hold any ink.
std::pair<int, int> InkExtent(const Canvas& canvas) {
    // The bounds start inside out, so the first inked pixel sets all four. Alpha above 127 counts
    // as ink, which leaves out faint edge pixels. The result is the span from first to last inked
    // column and row, gaps included; a blank 64 x 64 canvas gives -64 for both.
    int left = canvas.Width(), right = -1, top = canvas.Height(), bottom = -1;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            if (canvas.Image().rgba[(static_cast<size_t>(y) * canvas.Width() + x) * 4 + 3] > 127) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return {right - left + 1, bottom - top + 1};
}

} // namespace

TEST(SkinIconNames, ReadsTheNameAndCodePointPairsOfTheScss) {
    std::istringstream scss("$mdi-version:          \"1.6.50\" !default;\n"
                            "$mdi-icons: (\n"
                            "    \"access-point\": F002,\n"
                            "    \"battery-10\": F07A,\n"
                            "    \"zip-box\": F5C4\n"
                            "    \"Bad\": F003,\n"
                            "    \"short\": F0,\n"
                            ");\n");
    // The whole map is compared, so an extra entry fails too. The version line, the name with a
    // capital and the two-digit code point must be left out, while zip-box counts although its
    // line lacks the comma.
    const std::map<std::string, uint32_t> want = {
        {"access-point", 0xF002}, {"battery-10", 0xF07A}, {"zip-box", 0xF5C4}};
    EXPECT_EQ(ReadIconNames(scss), want);
}

TEST(SkinIconFont, DrawsAGlyphByNameAtThePicturesSizeTurnedAndFittedWhenAsked) {
    IconFont& font = Font();
    std::string why;
    Canvas upright(64, 64);
    ASSERT_TRUE(font.Draw(&upright, "battery", {1, 1, 1, 1}, {}, &why)) << why;
    auto [w, h] = InkExtent(upright);
    // At a height of 64 this allows a width of 42 at most: 42 * 3 / 2 is 63, while 43 gives 64.
    EXPECT_GT(h, w * 3 / 2) << "a battery stands upright in the font";
    EXPECT_LE(h, 64);

    // One quarter turn lays the battery down, and fitInk scales by the inked outline, not by the
    // glyph's own box with its margins.
    GlyphPlacement turned;
    turned.quarterTurns = 1;
    turned.fitInk = true;
    Canvas lying(64, 64);
    ASSERT_TRUE(font.Draw(&lying, "battery", {1, 1, 1, 1}, turned, &why)) << why;
    std::tie(w, h) = InkExtent(lying);
    // One column of the 64 may fall below the ink threshold. At a width of 63 the next check
    // allows a height of 46.
    EXPECT_GE(w, 63) << "its outline fills the picture across";
    EXPECT_LT(h, w * 3 / 4) << "lying on its side";

    Canvas none(8, 8);
    EXPECT_FALSE(font.Draw(&none, "no-such-icon", {1, 1, 1, 1}, {}, &why));
    EXPECT_NE(why.find("no-such-icon"), std::string::npos);
}

// A line reads id, shape, width, height, colours, options. The checks go from parsing to drawing,
// then to lines refused at either stage.
TEST(SkinIconShapes, IconLinesTakeTheirColoursThenTheirOptions) {
    std::vector<PictureLine> lines = Lines("37 glyph:battery 34 32 #2EE67A turn=1 widen=1.45 fit=ink\n"
                                           "61 button+glyph:phone 160 80 #2E9E5B #8FE3A4 #F2F6FA\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(GlyphOf(lines[0].shape), "battery");
    EXPECT_EQ(lines[0].options.at("turn"), "1");
    EXPECT_EQ(lines[0].options.at("widen"), "1.45");
    EXPECT_EQ(GlyphOf(lines[1].shape), "phone");
    EXPECT_EQ(GlyphOf("button"), "");
    std::string why;
    for (const PictureLine& line : lines) {
        Canvas canvas(line.width, line.height);
        EXPECT_TRUE(DrawPicture(&canvas, line, &Font(), &why)) << why;
        // Both lines carry a glyph, one alone and one on a button, so without a font neither may
        // be drawn.
        EXPECT_FALSE(DrawPicture(&canvas, line, nullptr, &why)) << "an icon without the font";
    }

    // A colour after an option breaks the order, which the reader already refuses.
    std::istringstream late("1 glyph:play 8 8 size=0.5 #FFFFFF\n");
    std::vector<PictureLine> refused;
    EXPECT_FALSE(ReadManifest(late, &refused, &why));
    // These parse, but drawing refuses them: an unknown option, a second colour for a plain glyph,
    // a glyph option on a shape without one, and a negative size.
    for (const char* text : {"1 glyph:play 8 8 #FFFFFF spin=1\n", "1 glyph:play 8 8 #FFFFFF #000000\n",
                             "1 button 8 8 #FFFFFF #000000 size=1\n", "1 glyph:play 8 8 #FFFFFF size=-1\n"}) {
        std::vector<PictureLine> bad = Lines(text);
        ASSERT_EQ(bad.size(), 1u);
        Canvas canvas(8, 8);
        EXPECT_FALSE(DrawPicture(&canvas, bad[0], &Font(), &why)) << text;
    }
}

// Every icon says what it stands for: each glyph picture of the skin's lists is a row of the table with
// the same glyph, each row is a glyph picture of its list, and the font has every glyph.
TEST(SkinIconTable, NamesEveryIconOfTheSkinWithAGlyphOfTheFont) {
    std::ifstream in(kSkin + "/icons.md");
    ASSERT_TRUE(in) << kSkin << "/icons.md";
    std::vector<IconRow> rows;
    std::string why;
    ASSERT_TRUE(ReadIconTable(in, &rows, &why)) << why;
    // Keyed by list name and id together, so the same id in two lists stays two separate icons.
    std::map<std::pair<std::string, int>, IconRow> table;
    for (const IconRow& row : rows) {
        // emplace keeps the first row and returns false for a second one with the same key, which
        // is how a duplicate shows up.
        EXPECT_TRUE(table.emplace(std::make_pair(row.skin, row.id), row).second)
            << row.skin << " " << row.id << " is in the table twice";
        EXPECT_TRUE(Font().Has(row.glyph)) << row.skin << " " << row.id << ": no glyph " << row.glyph;
        EXPECT_FALSE(row.state.empty() || row.control.empty()) << row.skin << " " << row.id;
    }
    std::set<std::pair<std::string, int>> glyphPictures;
    for (const auto& [skin, path] : kLists) {
        std::ifstream list(path);
        ASSERT_TRUE(list) << path;
        std::vector<PictureLine> lines;
        ASSERT_TRUE(ReadManifest(list, &lines, &why)) << path << ": " << why;
        for (const PictureLine& line : lines) {
            const std::string glyph = GlyphOf(line.shape);
            auto row = table.find({skin, line.id});
            // A picture without a glyph must have no row either, so turning an icon into a
            // hand-drawn one means removing its row.
            if (glyph.empty()) {
                EXPECT_TRUE(row == table.end()) << skin << " " << line.id << " is an icon drawn by hand";
                continue;
            }
            // Collected for the reverse check below, whether or not the table has the row.
            glyphPictures.insert({skin, line.id});
            if (row == table.end())
                ADD_FAILURE() << skin << " " << line.id << " (" << glyph << ") is missing from the table";
            else
                EXPECT_EQ(row->second.glyph, glyph) << skin << " " << line.id;
        }
    }
    // The loop above starts from the pictures and cannot notice a row that matches none of them,
    // such as one with a stale id or a misspelt list name.
    for (const auto& [key, row] : table)
        EXPECT_TRUE(glyphPictures.count(key)) << key.first << " " << key.second << " is in no list";
    // Guards against empty or nearly empty input, with which the loops above would pass without
    // checking much.
    EXPECT_GT(glyphPictures.size(), 100u);
}
