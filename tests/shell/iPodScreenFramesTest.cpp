// The iPod screens drawn by the controller with the default skin and wallpaper, fed through the iPod
// controller's events as the stack sends them: the now-playing page with a track and a cover larger than
// the cover texture (its top-left part shows), and the browse page's menu and an artist list; each
// compared with its reference frame in tests/shell/frames (the status bar's clock left out).
#include <cstdint>
#include <string>
#include <vector>

#include "projection/PaneliPodLibrary.h"
#include "projection/PaneliPodMain.h"
#include "projection/PaneliPodWrapper.h"
#include "ScreenFramesFixture.h"

namespace {

// A w x h RGB565 record: a 128 x 128 square at its top left orange, the rest blue.
std::vector<BYTE> QuarterPicture(int w, int h) {
    const DWORD rowSize = static_cast<DWORD>(w) * 2;
    std::vector<BYTE> r(17, 0);
    r[0] = 2;
    r[1] = static_cast<BYTE>(w), r[2] = static_cast<BYTE>(w >> 8);
    r[3] = static_cast<BYTE>(h), r[4] = static_cast<BYTE>(h >> 8);
    for (int i = 0; i < 4; ++i)
        r[13 + i] = static_cast<BYTE>(rowSize >> (8 * i));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint16_t px = (x < 128 && y < 128) ? 0xFC00 : 0x023F;
            r.push_back(static_cast<BYTE>(px));
            r.push_back(static_cast<BYTE>(px >> 8));
        }
    return r;
}

class iPodScreenFrames : public ScreenFramesFixture {
protected:
    CPaneliPodWrapper* Wrapper() {
        if (!gui->CreatePanel(0xd0000))
            return nullptr;
        return Panel<CPaneliPodWrapper>(0xdffff);
    }
    static void Text(CPaneliPodWrapper* w, WPARAM subCode, const char* text) {
        w->OniPodMsg(subCode, reinterpret_cast<LPARAM>(text));
    }
};

} // namespace

TEST_F(iPodScreenFrames, NowPlayingWithATrackAndALargeCover) {
    CPaneliPodWrapper* wrapper = Wrapper();
    ASSERT_NE(wrapper, nullptr);
    wrapper->AttachGuiObject(6, 1);
    Text(wrapper, 7, "Morning Light");
    Text(wrapper, 5, "The Velmoras");
    Text(wrapper, 4, "Open Road");
    wrapper->OniPodMsg(26, 12);
    wrapper->OniPodMsg(9, 2);
    wrapper->OniPodMsg(10, 225);
    wrapper->OniPodMsg(13, 95);
    wrapper->OniPodMsg(11, 2);
    wrapper->OniPodMsg(3, 1);
    Show(0xd0000);
    ExpectFrame("ipod-now-playing-no-cover");

    const std::vector<BYTE> cover = QuarterPicture(600, 600);
    wrapper->OniPodMsg(6, reinterpret_cast<LPARAM>(cover.data()));
    ASSERT_TRUE(wrapper->IsArtworkShown());
    ExpectFrame("ipod-now-playing-cover");

    // Gone again: the skin's cover picture comes back.
    wrapper->OniPodMsg(14, 0);
    EXPECT_FALSE(wrapper->IsArtworkShown());
    ExpectFrame("ipod-now-playing-no-cover");
}

TEST_F(iPodScreenFrames, BrowseMenuAndArtists) {
    CPaneliPodWrapper* wrapper = Wrapper();
    ASSERT_NE(wrapper, nullptr);
    for (int source : {8, 11, 6})
        wrapper->AttachGuiObject(source, 1);
    auto* library = Panel<CPaneliPodLibrary>(0xd0001);
    ASSERT_NE(library, nullptr);
    // The root list passed through into the menu.
    wrapper->OniPodMsg(21, 2);
    wrapper->OniPodMsg(25, 0);
    for (uint32_t row = 0; row < 8; ++row) {
        const uint32_t pair[2] = {row, row};
        wrapper->OniPodMsg(23, reinterpret_cast<LPARAM>(pair));
    }
    Show(0xd0001);
    ExpectFrame("ipod-browse-menu");

    int artists = 1;
    library->HandleControlMSG(CPaneliPodLibrary::IDC_BROWSE_LIST, 1, 1, reinterpret_cast<LPARAM>(&artists));
    wrapper->OniPodCommand(1, 1);
    const char* names[] = {"Aurora Lane", "The Velmoras", "Northbound"};
    for (uint32_t i = 0; i < 3; ++i) {
        const CPaneliPodWrapper::RecordRow record{i, names[i]};
        wrapper->OniPodMsg(24, reinterpret_cast<LPARAM>(&record));
    }
    ExpectFrame("ipod-browse-artists");
}
