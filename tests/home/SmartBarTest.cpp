// The smart-bar base through the volume and drop bars: showing, time-outs, the shown notices, a
// disabled bar, a driver without overlays or with an alignment, and damaged skins.
#include <gtest/gtest.h>

#include <cstring>

#include "BarTestSupport.h"
#include "home/SmartBarDrop.h"
#include "home/SmartBarVolume.h"

namespace {

using Posted = PostedPairs;

class SmartBarTest : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        // Created before every test but not shown, so each test begins with a hidden bar and its
        // own first Show.
        bar.Create(nullptr, SMARTBAR_VOLUME, m_window.Hwnd(), nullptr);
    }
    CSmartBarVolume bar;
};

} // namespace

TEST_F(SmartBarTest, ShowingAShownBarRestartsItsTimeOutWithoutASecondNotice) {
    // Hiding a bar that is already hidden succeeds, but nothing changed, so no notice is posted.
    EXPECT_TRUE(bar.Show(FALSE, 5000));
    EXPECT_TRUE(TakeShown().empty()) << "hiding a hidden bar";
    ASSERT_TRUE(bar.Show(TRUE, 4000));
    Run(3000);
    ASSERT_TRUE(bar.Show(TRUE, 4000));
    EXPECT_EQ(TakeShown(), (Posted{{SMARTBAR_VOLUME, 1}}));
    // By now 6950 ms have passed since the first show, well beyond its 4000, but just 3950 since
    // the second. The next 100 ms reach 4050 and the bar hides.
    Run(3950);
    EXPECT_TRUE(bar.IsShown()) << "4000 ms from the second show";
    Run(100);
    EXPECT_FALSE(bar.IsShown());
    // A notice pairs the bar's index with 1 for shown or 0 for hidden.
    EXPECT_EQ(TakeShown(), (Posted{{SMARTBAR_VOLUME, 0}}));
    EXPECT_EQ(bar.GetDefaultTimeout(), 5000u) << "a bar that hid itself shows again for 5000 ms";
    EXPECT_EQ(velmora::ShownOverlayCount(), 0u);
}

TEST_F(SmartBarTest, NoTimeOutKeepsTheBarUpUntilItIsHidden) {
    ASSERT_TRUE(bar.Show(TRUE, CSmartBar::kNoTimeout));
    Run(30000);
    EXPECT_TRUE(bar.IsShown());
    EXPECT_TRUE(bar.Show(FALSE, 5000));
    EXPECT_FALSE(bar.IsShown());
}

TEST_F(SmartBarTest, ADisabledBarStaysHidden) {
    ASSERT_TRUE(bar.Show(TRUE, 4000));
    bar.SetEnable(FALSE);
    EXPECT_FALSE(bar.IsShown()) << "disabling hides first";
    EXPECT_FALSE(bar.Show(TRUE, 4000));
    EXPECT_FALSE(bar.IsShown());
    bar.SetEnable(TRUE);
    EXPECT_TRUE(bar.Show(TRUE, 4000));
}

TEST_F(SmartBarTest, WithoutOverlaysTheBarNeverAppears) {
    velmora::SetOverlayCaps(false, 0);
    EXPECT_FALSE(bar.Show(TRUE, 4000));
    // Giving the overlays back does not help this bar: the failed try is final for it.
    velmora::SetOverlayCaps(true, 0);
    EXPECT_FALSE(bar.Show(TRUE, 4000)) << "its DirectDraw objects went at the first try";
    EXPECT_FALSE(bar.IsShown());
    EXPECT_TRUE(TakeShown().empty());
}

TEST_F(SmartBarTest, AChangeReachesTheScreenWithinTheRefreshWithoutAnyGlFrame) {
    ASSERT_TRUE(bar.Show(TRUE, 4000));
    Run(50);
    ReadScreen();
    RECT number = {bar.GetLeft(), bar.GetTop() + 45, bar.GetLeft() + 256, bar.GetTop() + 105};
    // The strip that holds the number, counted before the change as a baseline. Only a difference
    // is asked for, so the test does not depend on the shapes of the digits.
    int before = Count(number, Rgb{0, 0, 0});
    bar.SetVolume(28, 0);
    Run(50);
    ReadScreen();
    EXPECT_NE(Count(number, Rgb{0, 0, 0}), before) << "the number changed on the screen";
}

// Raised to the driver's alignment, the bar's back surface grows with the overlay: the handle keeps
// its own width instead of being stretched across the wider overlay.
TEST_F(SmartBarTest, AnAlignedOverlayKeepsThePictureItsOwnSize) {
    velmora::SetOverlayCaps(true, 32);
    WriteSkin("Skin_drop.skn", {{1, 36, 80}, {2, 36, 80}});
    CSmartBarDrop drop;
    drop.Create(nullptr, SMARTBAR_DROP, m_window.Hwnd(), nullptr);
    ASSERT_TRUE(drop.Show(TRUE, 4000));
    // The handle is 36 wide, and the next multiple of 32 is 64.
    EXPECT_EQ(drop.GetWidth(), 64);
    Run(50);
    ReadScreen();
    int y = drop.GetTop() + 40;
    // 30 lies inside the 36 pixels of the handle and 40 beyond them. A picture stretched over the
    // 64 would show its colour at both points.
    EXPECT_EQ(At(30, y), ColourOf(1));
    EXPECT_EQ(At(40, y), (Rgb{0, 0, 0})) << "right of the handle the overlay is transparent";
}

TEST_F(SmartBarTest, ADamagedSkinIsRefusedWithALogLine) {
    // One sound file with a single 256 x 256 record; four of the five cases are damaged copies of
    // it.
    std::vector<BYTE> good;
    {
        CSkinFileWriter writer;
        std::vector<BYTE> pixels(256 * 256 * 4, 0xFF);
        writer.AddRecord(55, 4, 256, 256, pixels.data(), pixels.size());
        good = writer.GetBytes();
    }
    // Overwrites four bytes at an offset in a copy, so the sound file stays intact for the other
    // cases. Offset 68 holds the record count, where 2 claims one record more than there is, and
    // the first record starts at 72.
    auto withWord = [&](size_t at, DWORD value) {
        std::vector<BYTE> b = good;
        std::memcpy(&b[at], &value, 4);
        return b;
    };
    // Well formed except for its pixel size: the record is written with 3 bytes a pixel
    // throughout, so its length agrees with its header.
    std::vector<BYTE> threeBytes;
    {
        CSkinFileWriter writer;
        std::vector<BYTE> pixels(256 * 256 * 3, 0xFF);
        writer.AddRecord(55, 3, 256, 256, pixels.data(), pixels.size());
        threeBytes = writer.GetBytes();
    }
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"pixels cut short", std::vector<BYTE>(good.begin(), good.end() - 100)},
        {"a count beyond the records", withWord(68, 2)},
        {"sizes that overflow", withWord(72 + 8, 0x7FFFFFFF)},
        {"3 bytes a pixel", threeBytes},
        {"a header cut short", std::vector<BYTE>(good.begin(), good.begin() + 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes("skin_vol.skn", c.bytes);
        // Empties the log, so that a refusal found below comes from this case and not from the one
        // before.
        TakeLog();
        CSmartBarVolume damaged;
        damaged.Create(nullptr, SMARTBAR_VOLUME, m_window.Hwnd(), nullptr);
        EXPECT_TRUE(Logged("skin_vol.skn refused")) << Log();
        // A refused skin does not stop the bar: it can still be shown, just without its pictures.
        ASSERT_TRUE(damaged.Show(TRUE, 4000));
        Run(50);
        ReadScreen();
        EXPECT_EQ(At(400, 240), (Rgb{0, 0, 0})) << "no background: the bar is as without a skin";
        // Takes the bar off the screen before the next case reads the same pixel.
        damaged.Show(FALSE, 5000);
    }
}
