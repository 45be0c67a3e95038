// One list row drawn on a real GL ES frame: texts, backgrounds by state, icons and taps.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "GlScreen.h"
#include "gui/ImageBufferGL.h"
#include "gui/ImageGL.h"
#include "gui/ListItemGL.h"
#include "gui/TextGL.h"
#include "gui/TextureGL.h"

namespace {

using Rgb = std::array<int, 3>;
// Draw measures whatever is not this colour, so a background case that expects it expects nothing
// to be drawn at all.
const Rgb kBlack = {0, 0, 0};

// A 16 x 16 texture of one colour.
void FillTexture(CTextureGL& texture, BYTE r, BYTE g, BYTE b) {
    std::vector<BYTE> pixels;
    for (int i = 0; i < 16 * 16; ++i)
        pixels.insert(pixels.end(), {r, g, b});
    // Three bytes a pixel must match both the 3 and the RGB888 format passed here. A failed ASSERT
    // returns only from this helper: it marks the test as failed, but the calling test carries on.
    ASSERT_TRUE(texture.CreateFromRaw(pixels.data(), 16, 16, 3, GL_NEAREST, CImageBufferGL::kFormatRGB888));
}

// A 400 x 200 screen with one 400 x 80 row in its middle.
class ListItemGLTest : public ::testing::Test {
protected:
    GlScreen screen{400, 200};
    CTextGL text;

    void SetUp() override { ASSERT_TRUE(screen.IsReady()); }

    // Sets no position, so the 80-pixel row stays centred on the 200-pixel screen and spans y 60
    // to 140, (200 - 80) / 2 = 60. The touch points and expected rectangles of the tests rest on
    // that.
    void Place(CListItemGL& row, int rightMargin = 0) {
        const int size[2] = {400, 80};
        const int doubleSize[2] = {400, 160};
        row.Layout(7, size, doubleSize, rightMargin, nullptr, nullptr);
    }

    // Begins a fresh frame on each call, so rows drawn one after the other are measured
    // separately.
    RECT Draw(CListItemGL& row) {
        screen.BeginFrame();
        row.Render();
        return screen.Covered(kBlack);
    }
};

} // namespace

TEST_F(ListItemGLTest, TextsAndSizes) {
    // Longer than a row keeps: the caption is cut to its first 255 characters.
    std::u16string longCaption(300, u'x');
    CListItemGL row(u"caption", u"sub", nullptr, 5.0f);
    EXPECT_EQ(std::u16string(row.GetSubText()), u"sub");
    EXPECT_EQ(row.GetTagText(), nullptr);
    row.SetText(longCaption.c_str());
    EXPECT_EQ(std::u16string(row.GetText()), longCaption.substr(0, 255));
    row.SetText(nullptr);
    EXPECT_EQ(row.GetText(), nullptr);

    struct Case {
        int caption, sub, tag;
        std::array<int, 3> want;
    } cases[] = {
        {30, 0, 0, {30, 25, 21}},
        {0, 0, 0, {30, 25, 21}}, // a zero caption size keeps the caption size
        {40, 10, 12, {40, 10, 12}},
    };
    // The cases share one row, so their order matters: the second, with a caption size of zero,
    // still reads 30 because the first one set it. Zero sub and tag sizes read back as 25 and 21
    // beside a caption of 30, while sizes above zero are taken as given.
    for (const Case& c : cases) {
        row.SetFontSizes(c.caption, c.sub, c.tag);
        std::array<int, 3> got;
        row.GetFontSizes(got.data());
        EXPECT_EQ(got, c.want) << c.caption;
    }
}

TEST_F(ListItemGLTest, TagTextLiftsTheCaption) {
    ASSERT_TRUE(text.Initialize(nullptr, 6, 1.0f));
    CListItemGL plain(u"Caption", nullptr, nullptr, 20.0f);
    CListItemGL tagged(u"Caption", nullptr, u" ", 20.0f); // a tag line with no ink
    // Both rows borrow the one text object, so they differ only in the tag. As the tag leaves no
    // ink, the covered rectangle is that of the caption alone in both drawings.
    for (CListItemGL* row : {&plain, &tagged}) {
        Place(*row);
        row->SetTextObject(&text);
    }
    RECT a = Draw(plain);
    RECT b = Draw(tagged);
    // Without ink the edges compared below would mean nothing. With the 80-pixel row the expected
    // lift is 20 - 2.5 = 17.5 pixels, so a whole-pixel difference of 17 or 18 passes.
    ASSERT_LT(a.top, a.bottom);
    // The caption moves up by a quarter of the row height less 2.5 pixels.
    EXPECT_NEAR(a.top - b.top, 80 / 4 - 2.5, 1.0);
    EXPECT_EQ(a.left, b.left);
}

TEST_F(ListItemGLTest, ARowWithoutCaptionDrawsItsTextsAfterTheRowThatDrewLastIsGone) {
    ASSERT_TRUE(text.Initialize(nullptr, 6, 1.0f));
    // Held by pointer so that it can be destroyed in the middle of the test, while the shared text
    // object lives on.
    auto gone = std::make_unique<CListItemGL>(u"Caption", nullptr, nullptr, 0.0f);
    Place(*gone);
    gone->SetTextObject(&text);
    Draw(*gone); // the shared text now hangs from that row
    gone.reset();
    // With a null caption, it is left to the sub and tag texts to move the shared text object over
    // to this row.
    CListItemGL row(nullptr, u"Sub", u"Tag", 0.0f);
    Place(row);
    row.SetTextObject(&text);
    RECT drawn = Draw(row);
    EXPECT_LT(drawn.left, drawn.right);
    // The parent must be the row that drew last, not the one already freed.
    EXPECT_EQ(text.GetParent(), &row);
}

TEST_F(ListItemGLTest, DisabledRowDrawsDimmedWithFaintTexts) {
    ASSERT_TRUE(text.Initialize(nullptr, 6, 1.0f));
    CListItemGL row(u"Caption", u"Sub", nullptr, 20.0f);
    Place(row);
    row.SetTextObject(&text);
    row.SetEnable(FALSE);
    // The dimmed values are read after a draw because the row hands them to the shared text object
    // while rendering.
    Draw(row);
    EXPECT_FLOAT_EQ(row.GetBrightness(), 0.5f);
    EXPECT_FLOAT_EQ(text.GetBrightness(), 0.5f);
    EXPECT_FLOAT_EQ(text.GetAlpha(), 0.4f);
    row.SetEnable(TRUE);
    // The test puts the brightness back itself, so the last check covers only the return of the
    // text's alpha to 1.
    row.SetBrightness(1.0f);
    Draw(row);
    EXPECT_FLOAT_EQ(text.GetAlpha(), 1.0f);
}

TEST_F(ListItemGLTest, BackgroundFollowsTheRowState) {
    CTextureGL normal, selected, pressed;
    FillTexture(normal, 255, 0, 0);
    FillTexture(selected, 0, 255, 0);
    FillTexture(pressed, 0, 0, 255);
    const Rgb red = {255, 0, 0}, green = {0, 255, 0}, blue = {0, 0, 255};
    struct Case {
        const char* name;
        // The cases fix the precedence: pressed wins over selected, and an unclickable row shows
        // the normal picture even when selected and touched. A selected row without a selected
        // picture draws none rather than falling back to the normal one.
        bool withSelected, select, press, clickable;
        Rgb want;
    } cases[] = {
        {"normal", true, false, false, true, red},
        {"selected", true, true, false, true, green},
        {"selected without a selected picture", false, true, false, true, kBlack},
        {"pressed", true, true, true, true, blue},
        {"unclickable", true, true, true, false, red},
    };
    for (const Case& c : cases) {
        // A new row for each case, so no pressed or selected state carries over.
        CListItemGL row(nullptr, nullptr, nullptr, 0.0f);
        Place(row, 20);
        row.SetLeftMargin(10.0f);
        row.SetBackgrounds(&normal, c.withSelected ? &selected : nullptr, &pressed);
        row.SetClickable(c.clickable);
        row.SetSelected(c.select);
        TouchPoint centre = {200, 100};
        if (c.press) {
            // The touch is taken only by a clickable row, so the return value must equal the flag.
            EXPECT_EQ(row.OnTouchDown(&centre), c.clickable) << c.name;
        }
        RECT covered = Draw(row);
        EXPECT_EQ(screen.Pixel(200, 100), c.want) << c.name;
        if (c.want != kBlack) {
            // The row less its left and right margins, full height.
            EXPECT_EQ(covered.left, 10) << c.name;
            // The 400-pixel width less the right margin of 20 given to Place.
            EXPECT_EQ(covered.right, 380) << c.name;
            EXPECT_EQ(covered.top, 60) << c.name;
            EXPECT_EQ(covered.bottom, 140) << c.name;
        }
    }
}

TEST_F(ListItemGLTest, RightIconStripIsTheAccessoryArea) {
    // These images stay empty: the row is never drawn here, and only the pointers are compared.
    CImageGL normal, alternate;
    CListItemGL row(u"Caption", nullptr, nullptr, 0.0f);
    Place(row);
    // The third point shares its x with the strip but lies at y 20, above the row's top edge at
    // 60, so the strip must be bounded vertically too.
    TouchPoint body = {100, 100}, strip = {380, 100}, outside = {380, 20};
    EXPECT_FALSE(row.HitTestAccessory(&strip)); // no right icon: no accessory area
    row.SetIcons(&normal, &alternate, 0.0f, 0.0f);
    EXPECT_EQ(row.GetShownRightIcon(), &normal);
    EXPECT_TRUE(row.HitTestAccessory(&strip));
    EXPECT_FALSE(row.HitTestAccessory(&body));
    EXPECT_FALSE(row.HitTestAccessory(&outside));

    // Pressing the strip shows the other look until the release, and does not press the row.
    EXPECT_TRUE(row.OnTouchDown(&strip));
    EXPECT_EQ(row.GetShownRightIcon(), &alternate);
    EXPECT_FALSE(row.IsPressed());
    row.OnTouchUp(&strip);
    EXPECT_EQ(row.GetShownRightIcon(), &normal);

    // The toggle swaps the resting look, and a press then shows the opposite one, here the normal
    // icon.
    row.SetIconToggle(TRUE);
    EXPECT_EQ(row.GetShownRightIcon(), &alternate);
    row.OnTouchDown(&strip);
    EXPECT_EQ(row.GetShownRightIcon(), &normal);
    row.OnTouchUp(&strip);
    EXPECT_EQ(row.GetShownRightIcon(), &alternate);

    EXPECT_TRUE(row.OnTouchDown(&body));
    EXPECT_TRUE(row.IsPressed());
    row.OnTouchUp(&body);
    EXPECT_FALSE(row.IsPressed());
}

TEST_F(ListItemGLTest, UnclickableRowIsNeverHit) {
    CListItemGL row(u"Caption", nullptr, nullptr, 0.0f);
    Place(row);
    // The second point is 10 pixels above the row's top edge.
    TouchPoint centre = {200, 100}, above = {200, 50};
    EXPECT_TRUE(row.IsHit(&centre));
    EXPECT_FALSE(row.IsHit(&above));
    row.SetClickable(FALSE);
    EXPECT_FALSE(row.IsHit(&centre));
    EXPECT_FALSE(row.OnTouchDown(&centre));
    EXPECT_FALSE(row.IsPressed());
}

TEST_F(ListItemGLTest, OwnIconFromPixelsIsTurnedOverAndFreed) {
    // Two bytes for each of the 8 x 4 pixels, as RGB565 needs.
    std::vector<BYTE> pixels(8 * 4 * 2, 0xFF);
    CImageBufferGL image;
    image.Assign(pixels.data(), 8, 4, 2, CImageBufferGL::kFormatRGB565);
    CListItemGL row(u"Caption", nullptr, nullptr, 0.0f);
    Place(row);
    EXPECT_FALSE(row.SetIconFromImage(nullptr));
    EXPECT_TRUE(row.SetIconFromImage(&image));
    // A second icon replaces the first; the sanitizer sees that neither is lost.
    EXPECT_TRUE(row.SetIconFromImage(&image));
    EXPECT_FALSE(row.SetIconFromFile(nullptr, 0, 0));
}

TEST_F(ListItemGLTest, TallLeftIconIsScaledToTheRow) {
    // Twice as tall as the row, so that the icon has to shrink to fit.
    std::vector<BYTE> pixels;
    for (int i = 0; i < 16 * 160; ++i)
        pixels.insert(pixels.end(), {255, 0, 0});
    CTextureGL tall;
    ASSERT_TRUE(tall.CreateFromRaw(pixels.data(), 16, 160, 3, GL_NEAREST, CImageBufferGL::kFormatRGB888));
    CImageGL icon;
    ASSERT_TRUE(icon.Initialize(0, nullptr, &tall));
    CListItemGL row(nullptr, nullptr, nullptr, 0.0f);
    Place(row);
    row.SetIconImages(&icon, nullptr, 4.0f, 0.0f);
    RECT covered = Draw(row);
    // Half its height to fit the 80-pixel row, at the row's left edge plus its offset.
    EXPECT_EQ(covered.left, 4);
    // The scale is 80 / 160 = 0.5 and applies to the width as well: 16 pixels become 8, and 4 + 8
    // = 12.
    EXPECT_EQ(covered.right, 12);
    EXPECT_EQ(covered.top, 60);
    EXPECT_EQ(covered.bottom, 140);
}
