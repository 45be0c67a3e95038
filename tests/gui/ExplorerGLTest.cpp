// The explorer over a temporary folder tree: roots, "..", the filter, and a folder too long to read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GlScreen.h"
#include "gui/ExplorerGL.h"
#include "gui/ListItemGL.h"
#include "gui/TextGL.h"
#include "GuiTestSupport.h"
#include "velmora/Clock.h"

namespace {

// A real explorer runs over a small folder tree on a headless screen and is advanced by drawing
// frames under a manual clock. Changing the path takes effect at once, but the rows follow only as
// frames are rendered, so the tests call Settle before they look at them. Navigation goes either
// through simulated touches in TapRow or directly through the selection in Open. Some tests also
// read the drawn pixels back to see where the path text landed.
class ExplorerGLTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the explorer goes first, while the GL context
    // still exists.
    GlScreen screen{800, 480};
    guitest::TempRoot root;
    CExplorerGL explorer;

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running without a context.
        ASSERT_TRUE(screen.IsReady());
        velmora::Clock::UseManual(10000);
        for (const char* dir : {"USB Disk/Music", "SDMMC", "Windows"})
            root.MakeDir(dir);
        for (const char* file : {"USB Disk/navi.exe", "USB Disk/a.x", "USB Disk/song.mp3"})
            std::ofstream(root.Host(file)) << "x";
        // The tree is on disk before this point, because the root test reads the rows without
        // drawing a frame.
        explorer.Initialize(3, nullptr, nullptr);
        explorer.SetPos(0.0f, 0.0f, 0.0f, FALSE);
    }

    void Frame() {
        screen.BeginFrame();
        explorer.Render();
    }

    // At least one frame, then until the explorer rests.
    void Settle() {
        Frame();
        // The limit of 200 frames lets an explorer that never comes to rest fail the later checks
        // instead of hanging the test.
        for (int i = 0; i < 200 && !explorer.IsReady(); ++i)
            Frame();
    }

    std::vector<std::u16string> Rows() {
        std::vector<std::u16string> out;
        CListBoxGL& list = explorer.GetList();
        for (int i = 0; i < list.GetItemCount(); ++i)
            out.push_back(list.GetItemText(i));
        return out;
    }

    // Taps row i of the list (84-pixel rows below a 96-pixel band).
    void TapRow(int i) {
        // The point is the middle of the row: for row 1, y is 96 + 84 + 42 = 222.
        TouchPoint pt = {300, 96 + 84 * i + 42};
        explorer.OnTouchDown(&pt);
        // The manual clock moves only here, so the press has a fixed length, and the pause after
        // release separates it from the next tap.
        velmora::Clock::Advance(10);
        explorer.OnTouchUp(&pt);
        velmora::Clock::Advance(300);
    }

    void Open(int i) {
        explorer.GetList().SetCurSel(i);
        explorer.OpenSelectedItem();
        Settle();
    }
};

} // namespace

TEST_F(ExplorerGLTest, RootShowsOnlyStorageFolders) {
    EXPECT_TRUE(explorer.IsAtRoot());
    // "Windows" is left out, and there is no ".." row because the root has no parent.
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"SDMMC", u"USB Disk"}));
    EXPECT_FALSE(explorer.IsFileSelected()); // a folder row is selected
}

TEST_F(ExplorerGLTest, FoldersOpenAndDotDotGoesBack) {
    Settle();
    TapRow(1);
    EXPECT_TRUE(explorer.IsRefreshPending());
    EXPECT_EQ(std::u16string(explorer.GetCurrentPath()), u"\\USB Disk\\");
    TapRow(0); // ignored while the folder is being read
    Settle();
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"..", u"a.x", u"Music", u"navi.exe", u"song.mp3"}));

    // Row 3 is "navi.exe". Opening a file does not leave the folder, so row 0 is still ".." for
    // the next step.
    Open(3);
    EXPECT_TRUE(explorer.IsFileSelected());
    EXPECT_EQ(std::u16string(explorer.GetSelectedFile()), u"navi.exe");

    Open(0);
    EXPECT_TRUE(explorer.IsAtRoot());
    explorer.GoToParent(); // at the root: nothing
    EXPECT_FALSE(explorer.IsRefreshPending());
}

TEST_F(ExplorerGLTest, FilterListsWholeExtensionsOnly) {
    explorer.SetPath(u"\\USB Disk\\");
    // The filter is set before the new path has been read, so the one Settle below must show both.
    // It is in lower case and still has to match.
    explorer.SetFilter(u"exe");
    Settle();
    // a.x is not listed: X is in EXE, but it is not the extension EXE.
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"..", u"Music", u"navi.exe"}));
}

TEST_F(ExplorerGLTest, NoRowSelectedIsNoFileSelected) {
    explorer.SetPath(u"\\USB Disk\\");
    Settle();
    // Row 1 is "a.x", the first entry after "..".
    explorer.GetList().SetCurSel(1);
    EXPECT_TRUE(explorer.IsFileSelected());
    explorer.GetList().ClearSelection();
    EXPECT_FALSE(explorer.IsFileSelected());
    explorer.OpenSelectedItem();
    EXPECT_EQ(explorer.GetSelectedFile(), nullptr);
}

TEST_F(ExplorerGLTest, FolderTooLongIsRefused) {
    // The prefix has 10 characters, so the sum is 10 + 245 + 1 = 256; "*.*" and the terminator
    // bring it to 260, which is MAX_PATH.
    std::u16string fits = u"\\USB Disk\\" + std::u16string(245, u'd') + u"\\";
    ASSERT_EQ(fits.size(), 256u);
    EXPECT_TRUE(explorer.SetPath(fits.c_str()));
    Settle();
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u".."})); // it does not exist: only the way back
    std::u16string tooLong = u"\\USB Disk\\" + std::u16string(246, u'd') + u"\\";
    EXPECT_FALSE(explorer.SetPath(tooLong.c_str()));
    // A refused path must leave the current one in place.
    EXPECT_EQ(std::u16string(explorer.GetCurrentPath()), fits);
    EXPECT_FALSE(explorer.SetPath(u"no backslash"));
}

TEST_F(ExplorerGLTest, PathIsDrawnInTheBandAboveTheListKeepingItsEndInView) {
    CTextGL text;
    ASSERT_TRUE(text.Initialize(nullptr, 6, 1.0f));
    explorer.SetTextObject(&text);
    Settle();
    // These are the bounds of everything that differs from the black background, so a single stray
    // pixel outside the band would fail the checks.
    RECT shortPath = screen.Covered({0, 0, 0});
    EXPECT_GE(shortPath.left, 10);
    EXPECT_LT(shortPath.left, 16);
    EXPECT_LT(shortPath.bottom, 96);

    // A path just wider than the screen less 20 pixels ends 10 pixels from the right edge.
    std::u16string path = u"\\USB Disk\\";
    int size[2] = {};
    text.SetScale(1.0f, 1.0f);
    // The letter goes in before the closing backslash, which keeps the path valid. The loop ends
    // at the first width above 780.
    while (size[0] <= 780) {
        path.insert(path.size() - 1, u"i");
        text.MeasureText(path.c_str(), size);
    }
    ASSERT_LE(size[0], 800);
    ASSERT_TRUE(explorer.SetPath(path.c_str()));
    Settle();
    // The text is between 781 and 800 wide and should end at 790. At 785, for instance, it starts
    // at 5, left of the usual margin of 10.
    RECT longPath = screen.Covered({0, 0, 0});
    EXPECT_LE(longPath.right, 790);
    EXPECT_GT(longPath.right, 780);
    EXPECT_LT(longPath.left, 10);
}

TEST_F(ExplorerGLTest, DotDotInAPathNeverReachesOutsideTheDataRoot) {
    // A folder next to the data root that a climbing path would find.
    std::string inside = root.Host("");
    // Host("") ends in a slash; cutting it off and adding a suffix names a sibling of the data
    // root.
    std::string outside = inside.substr(0, inside.size() - 1) + "-outside";
    std::filesystem::create_directories(outside + "/USB Disk");
    std::ofstream(outside + "/leak.txt") << "x";
    // In the second path the first ".." only returns to the root and the next one would leave it.
    for (const WCHAR* path : {u"\\..\\", u"\\USB Disk\\..\\..\\"}) {
        explorer.SetPath(path);
        Settle();
        EXPECT_EQ(Rows(), (std::vector<std::u16string>{u".."})) << velmora::Utf16ToUtf8(path);
    }
    // The temporary root removes only its own folder, so this sibling has to be deleted here.
    std::filesystem::remove_all(outside);
}

TEST_F(ExplorerGLTest, PathIsDrawnWhenNoRowIsAndTheLastTextDrawerIsGone) {
    CTextGL text;
    ASSERT_TRUE(text.Initialize(nullptr, 6, 1.0f));
    screen.BeginFrame();
    guitest::LeaveTextHangingFromADeletedButton(text);
    // With every folder gone the root has no rows, so no row can take over the text from the
    // deleted button. The last check then shows that the explorer made itself the parent.
    for (const char* dir : {"USB Disk", "SDMMC", "Windows"})
        std::filesystem::remove_all(root.Host(dir));
    explorer.SetTextObject(&text);
    ASSERT_TRUE(explorer.SetPath(u"\\"));
    Settle();
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(text.GetParent(), &explorer);
}
