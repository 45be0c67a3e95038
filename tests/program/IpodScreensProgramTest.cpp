// The iPod screens in a running shell with the simulated iPod, played with velmora-sim on one shell: the
// plug opens the now-playing screen, which plays and shows the iPod's track and cover; its keys and the
// car's keys reach the iPod's record of frames; the browse screen walks the library and plays a track;
// a call pauses and resumes; the unplug resets the screens and the home tile; the CAN box hears the
// source and the index; the exit with the iPod attached is clean.
#include "BtProgramFixture.h"

namespace {

// The cover's place on the now-playing screen, and the rows of the track.
constexpr int kCover[] = {96, 114, 244, 262};
constexpr int kIndexRow[] = {490, 95, 790, 131};
constexpr int kTitleRow[] = {490, 143, 792, 183};
constexpr int kTrackRows[] = {490, 143, 792, 283};
constexpr int kHomeTile[] = {5, 57, 393, 252};
// The browse screen: the caption along the top, the device rows of the left column, the list.
constexpr int kCaption[] = {190, 4, 646, 76};
constexpr int kDeviceRow[4][4] = {
    {0, 82, 186, 158}, {0, 162, 186, 238}, {0, 242, 186, 318}, {0, 322, 186, 398}};
constexpr int kList[] = {190, 82, 780, 478};

class IpodScreensProgram : public BtProgram {
protected:
    void SetUp() override {
        BtProgram::SetUp();
        Prepare("1");
        InstallSkin();
        // The simulated coprocessor's test credentials, as prepare-root installs them.
        const auto built = std::filesystem::path(VELMORA_SIM_TOOL).parent_path() / "iap-credentials";
        const auto target = std::filesystem::path(root) / ".velmora/iap-credentials";
        std::filesystem::create_directories(target);
        std::filesystem::permissions(root + "/.velmora", std::filesystem::perms::owner_all);
        std::filesystem::permissions(target, std::filesystem::perms::owner_all);
        for (const auto& entry : std::filesystem::directory_iterator(built))
            std::filesystem::copy_file(entry.path(), target / entry.path().filename());
    }
    std::string State() { return Sim("ipod state"); }
    bool StateHas(const std::string& line) {
        return Eventually([&] { return Contains("\n" + State(), "\n" + line + "\n"); });
    }
    // How many play-control frames with this code the iPod received (5 fast-forward, 7 its end, ...).
    size_t PlayControls(const char* code) {
        std::istringstream in(Sim("ipod records"));
        size_t n = 0;
        for (std::string line; std::getline(in, line);)
            n += line.rfind("0x04 0x0029 #", 0) == 0 && line.size() > 2 &&
                 line.compare(line.size() - 3, 3, std::string(" ") + code) == 0;
        return n;
    }
    bool PlayControlsReach(const char* code, size_t n) {
        return Eventually([&] { return PlayControls(code) >= n; });
    }
    // The iPod's position notification, in seconds, as it sends them while it plays: the screen's retries
    // of the track's length and count ride on them.
    void Tick(int seconds) {
        std::vector<uint8_t> frame = {
            0xFF, 0x55, 10, 0x04, 0x00, 0x27, 0x7F, 0x00, 0x07, 0, 0, 0, static_cast<uint8_t>(seconds)};
        uint8_t sum = 0;
        for (size_t i = 2; i < frame.size(); ++i)
            sum = static_cast<uint8_t>(sum + frame[i]);
        frame.push_back(static_cast<uint8_t>(-sum));
        std::string hex;
        for (uint8_t b : frame) {
            char text[4];
            std::snprintf(text, sizeof text, " %02X", b);
            hex += text;
        }
        Sim("ipod send" + hex);
    }
    // Columns of the rectangle holding near-white (text) pixels.
    static int InkColumns(const std::vector<uint8_t>& rgba, const int (&r)[4]) {
        int n = 0;
        for (int x = r[0]; x < r[2]; ++x) {
            bool ink = false;
            for (int y = r[1]; y < r[3] && !ink; ++y) {
                const size_t i = (static_cast<size_t>(y) * 800 + x) * 4;
                ink = i + 2 < rgba.size() && rgba[i] > 200 && rgba[i + 1] > 200 && rgba[i + 2] > 200;
            }
            n += ink;
        }
        return n;
    }
    // The rightmost column with text in the rectangle, or -1.
    static int LastInk(const std::vector<uint8_t>& rgba, const int (&r)[4]) {
        for (int x = r[2] - 1; x >= r[0]; --x)
            for (int y = r[1]; y < r[3]; ++y) {
                const size_t i = (static_cast<size_t>(y) * 800 + x) * 4;
                if (i + 2 < rgba.size() && rgba[i] > 200 && rgba[i + 1] > 200 && rgba[i + 2] > 200)
                    return x;
            }
        return -1;
    }
    // The elapsed and the remaining time (around x 100 and 700, y 340) differ: the length is known.
    static bool TimesKnown(const std::vector<uint8_t>& rgba) {
        int differ = 0;
        for (int y = 325; y < 355; ++y)
            for (int dx = -40; dx < 40; ++dx) {
                const size_t a = (static_cast<size_t>(y) * 800 + 100 + dx) * 4;
                const size_t b = (static_cast<size_t>(y) * 800 + 700 + dx) * 4;
                differ += b + 2 < rgba.size() && (rgba[a] != rgba[b] || rgba[a + 1] != rgba[b + 1]);
            }
        return differ > 20;
    }
    // The cover shows the top-left shown x shown pixels of the picture the iPod sends for track n: a
    // 6 x 6 grid of cells of both, each cell's mean colour within a few steps.
    int CoverMismatch(const std::vector<uint8_t>& screen, int track, int shown) {
        const std::string png = dir + "/artwork.png";
        if (!Contains(Sim("ipod artwork " + std::to_string(track) + " '" + png + "'"), ""))
            return -1;
        std::vector<uint8_t> art;
        int w = 0, h = 0;
        if (!ReadPng(png, &w, &h, &art) || w < shown || h < shown || screen.empty())
            return -1;
        const int side = kCover[2] - kCover[0];
        int bad = 0;
        for (int cy = 1; cy < 7; ++cy)
            for (int cx = 1; cx < 7; ++cx) {
                double s[3] = {}, p[3] = {};
                int ns = 0, np = 0;
                for (int y = side * cy / 8; y < side * (cy + 1) / 8; ++y)
                    for (int x = side * cx / 8; x < side * (cx + 1) / 8; ++x, ++ns) {
                        const size_t i = (static_cast<size_t>(kCover[1] + y) * 800 + kCover[0] + x) * 4;
                        for (int c = 0; c < 3; ++c)
                            s[c] += screen[i + c];
                    }
                for (int y = shown * cy / 8; y < shown * (cy + 1) / 8; ++y)
                    for (int x = shown * cx / 8; x < shown * (cx + 1) / 8; ++x, ++np) {
                        const size_t i = (static_cast<size_t>(y) * w + x) * 4;
                        for (int c = 0; c < 3; ++c)
                            p[c] += art[i + c];
                    }
                for (int c = 0; c < 3; ++c)
                    bad += std::abs(s[c] / ns - p[c] / np) > 24;
            }
        return bad;
    }
    void Tap(int x, int y) { Sim("touch tap " + std::to_string(x) + " " + std::to_string(y)); }
    // The screen once the rectangle stands still (a slide or fade over).
    std::vector<uint8_t> Settled(const int (&r)[4]) {
        std::vector<uint8_t> last = Screen("settle.png"), now;
        Eventually([&] {
            now = Screen("settle.png");
            const bool still = !now.empty() && Differing(last, now, r[0], r[1], r[2], r[3]) == 0;
            last = now;
            return still;
        });
        return last;
    }
    // Pixels of the accent colour the lists mark their selected row with.
    static int AccentIn(const std::vector<uint8_t>& rgba, const int (&r)[4]) {
        int n = 0;
        for (int y = r[1]; y < r[3]; ++y)
            for (int x = r[0]; x < r[2]; ++x) {
                const size_t i = (static_cast<size_t>(y) * 800 + x) * 4;
                n += i + 2 < rgba.size() && rgba[i] < 90 && rgba[i + 1] > 160 && rgba[i + 2] > 190;
            }
        return n;
    }
    // Every record request (0x001A) asked for at most 10 records; how many there were.
    size_t RecordPages(bool* allSmall) {
        std::istringstream in(Sim("ipod records"));
        size_t n = 0;
        *allSmall = true;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("0x04 0x001A #", 0) != 0)
                continue;
            ++n;
            *allSmall = *allSmall && std::strtoul(line.substr(line.size() - 11).c_str(), nullptr, 16) == 0 &&
                        std::strtoul(line.substr(line.size() - 2).c_str(), nullptr, 16) <= 10;
        }
        return n;
    }
    // The browse list once it holds rows and stands still (it is emptied and filled anew on each level).
    std::vector<uint8_t> ListShown() {
        std::vector<uint8_t> last, now;
        const int firstRow[4] = {280, 82, 780, 158};
        Eventually([&] {
            now = Screen("list.png");
            const bool still = !now.empty() && !last.empty() &&
                               Differing(last, now, kList[0], kList[1], kList[2], kList[3]) == 0 &&
                               InkColumns(now, firstRow) + AccentIn(now, firstRow) > 0;
            last = now;
            return still;
        });
        return last;
    }
    // A tap on the browse screen that leads to a level: the screen once its list is there.
    std::vector<uint8_t> Into(int x, int y, const std::string& level) {
        const size_t mark = ShellLog().size();
        Tap(x, y);
        EXPECT_TRUE(LoggedAfter(mark, "SetBrowserLevel : " + level)) << level;
        return ListShown();
    }
    static int CaptionDiffers(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        return Differing(a, b, kCaption[0], kCaption[1], kCaption[2], kCaption[3]);
    }
    // The now-playing screen, the iPod ticking meanwhile, once done(screen) holds (the last one else).
    template <typename Done> std::vector<uint8_t> TickedUntil(Done done) {
        std::vector<uint8_t> now;
        EXPECT_TRUE(Eventually([&] {
            Tick(m_second++);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            now = Settled(kTrackRows);
            return done(now);
        }));
        return now;
    }

    int m_second = 10;
};

} // namespace

TEST_F(IpodScreensProgram, PlugPlaysAndTheScreensFollowTheIpod) {
    Start();
    if (!PairPhone())
        return;
    if (!Logged("MSG:[CGUI_Quillon::OnLoadModules]: end") ||
        !Logged("==>[BT_CALLBACK]avrcp_connection_state_callback()"))
        return Abandon("the modules did not load or the phone's music is not there");
    if (!Logged("###ZEL_BT_EVENT_A2DPCONNECT_STATE = 1"))
        return Abandon("no A2DP: the browse screen would have no Bluetooth row");
    // The CAN box speaks once the vehicle screen has reached it; home again after.
    Tap(731, 401);
    if (!Logged("### CPanelVehicleInfoWrapper:: Connect: SUCCEED!!!  ###"))
        return Abandon("the box did not answer");
    Sim("mcu key 0x3E");
    if (!Logged("->0x1ffff],[0x0,1,0]"))
        return Abandon("home did not come back");
    const std::vector<uint8_t> homeBefore = Settled(kHomeTile);

    // The plug opens the now-playing screen; the iPod authenticates and plays.
    const auto plugged = std::chrono::steady_clock::now();
    ASSERT_EQ(Sim("ipod plug usb"), "");
    EXPECT_TRUE(Logged("->0xd0000]"));
    EXPECT_TRUE(StateHas("authenticated yes")) << State();
    EXPECT_TRUE(StateHas("play playing")) << State();
    std::cerr << "playing "
              << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                       plugged)
                     .count()
              << " ms after the plug\n";
    // The count and the times, known once the position's retries brought them.
    const std::vector<uint8_t> first =
        TickedUntil([](const auto& now) { return TimesKnown(now) && InkColumns(now, kIndexRow) > 25; });
    EXPECT_GT(InkColumns(first, kTitleRow), 100) << "Morning Road";
    EXPECT_EQ(CoverMismatch(first, 0, 64), 0);
    EXPECT_TRUE(Contains(Sim("mcu frames"), "can type C0 data 06 40")) << "the iPod is the box's source";

    // Next (504, 432): the iPod's code 3, the next track's texts, count and cover.
    Tap(504, 432);
    EXPECT_TRUE(PlayControlsReach("03", 1));
    EXPECT_TRUE(StateHas("index 1")) << State();
    // The second track's texts and its cover.
    const std::vector<uint8_t> second = TickedUntil([&](const auto& now) {
        return CoverMismatch(now, 1, 64) == 0 &&
               Differing(first, now, kTrackRows[0], kTrackRows[1], kTrackRows[2], kTrackRows[3]) > 500;
    });
    EXPECT_TRUE(Eventually([&] { return Contains(Sim("mcu frames"), "can type C3 data 01 00 05 00 00 00"); }))
        << "index 2 of 5 reaches the box";

    // Pause and play (400, 432), previous (296), next held: fast-forward until let go.
    Tap(400, 432);
    EXPECT_TRUE(PlayControlsReach("0B", 1));
    EXPECT_TRUE(StateHas("play paused"));
    Tap(400, 432);
    EXPECT_TRUE(PlayControlsReach("0A", 1));
    EXPECT_TRUE(StateHas("play playing"));
    Tap(296, 432);
    EXPECT_TRUE(PlayControlsReach("04", 1));
    Sim("touch down 504 432");
    EXPECT_TRUE(Logged("MSG:[CPaneliPodWrapper::PlayFF]:"));
    EXPECT_TRUE(PlayControlsReach("05", 1));
    EXPECT_EQ(PlayControls("07"), 0u) << "held, it goes on";
    Sim("touch up 504 432");
    EXPECT_TRUE(PlayControlsReach("07", 1));
    // The mode key (700, 432): repeat all, repeat one, shuffle, off.
    for (const char* state :
         {"shuffle 0 repeat 2", "shuffle 0 repeat 1", "shuffle 1 repeat 0", "shuffle 0 repeat 0"}) {
        Settled(kTrackRows);
        Tap(700, 432);
        EXPECT_TRUE(StateHas(state)) << state << "\n" << State();
    }

    // The car's keys: 0x24 next (407) and 0x23 previous (412) short and held, 0x51 pause (119), 0x50
    // play (207).
    struct KeyRow {
        const char* raw;
        const char* shortCode;
        const char* heldCode;
    };
    for (const KeyRow& key : {KeyRow{"0x24", "03", "05"}, KeyRow{"0x23", "04", "06"}}) {
        const size_t shorts = PlayControls(key.shortCode), held = PlayControls(key.heldCode),
                     ends = PlayControls("07");
        Sim(std::string("mcu key ") + key.raw);
        EXPECT_TRUE(PlayControlsReach(key.shortCode, shorts + 1)) << key.raw;
        Sim(std::string("mcu key ") + key.raw + " down");
        EXPECT_TRUE(PlayControlsReach(key.heldCode, held + 1)) << key.raw;
        Sim(std::string("mcu key ") + key.raw + " up");
        EXPECT_TRUE(PlayControlsReach("07", ends + 1)) << key.raw;
    }
    Sim("mcu key 0x51");
    EXPECT_TRUE(StateHas("play paused"));
    Sim("mcu key 0x50");
    EXPECT_TRUE(StateHas("play playing"));

    // Home: the tile shows the iPod's track.
    Tap(65, 432);
    EXPECT_TRUE(Logged("->0x1ffff]"));
    EXPECT_GT(
        Differing(homeBefore, Settled(kHomeTile), kHomeTile[0], kHomeTile[1], kHomeTile[2], kHomeTile[3]),
        500)
        << "the home tile shows the iPod";

    // A call pauses the playing iPod and resumes it after; one that comes while paused leaves it paused.
    Sim("phone ring " + std::string(kPhone) + " 5551234");
    EXPECT_TRUE(Logged("->0x40001]"));
    EXPECT_TRUE(StateHas("play paused"));
    Sim("phone answer " + std::string(kPhone));
    EXPECT_TRUE(Logged("# HF_STATE_TALKING #"));
    Sim("phone hangup " + std::string(kPhone));
    EXPECT_TRUE(Logged("# HF_STATE_IDLE #"));
    EXPECT_TRUE(StateHas("play playing"));
    Sim("mcu key 0x51");
    EXPECT_TRUE(StateHas("play paused"));
    const size_t plays = PlayControls("0A");
    const size_t idles = ShellCount("# HF_STATE_IDLE #");
    Sim("phone ring " + std::string(kPhone) + " 5551234");
    EXPECT_TRUE(Eventually([&] { return ShellCount("# HF_STATE_INCOMING_CALL") >= 2; }));
    Sim("phone hangup " + std::string(kPhone));
    EXPECT_TRUE(Eventually([&] { return ShellCount("# HF_STATE_IDLE #") > idles; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // a play would follow the end at once
    EXPECT_EQ(PlayControls("0A"), plays) << "paused before the call, paused after";
    EXPECT_TRUE(StateHas("play paused"));
    Sim("mcu key 0x50");
    EXPECT_TRUE(StateHas("play playing"));

    // The browse screen (145, 432 on the now-playing screen): the devices, the iPod's menu.
    if (!Logged("->0x40001]") || !Eventually([&] { return ShellCount("->0x1ffff]") >= 3; }))
        return Abandon("the in-call screen did not go");
    Settled(kHomeTile);
    Tap(730, 261);
    if (!Eventually([&] { return ShellCount("->0xd0000]") >= 2; }))
        return Abandon("the iPod tile did not open the now-playing screen");
    Settled(kTrackRows);
    Tap(145, 432);
    if (!Logged("->0xd0001]"))
        return Abandon("the browse screen did not open");
    const std::vector<uint8_t> menu = ListShown();
    EXPECT_GT(InkColumns(menu, kDeviceRow[0]), 40) << "Bluetooth" << ShellLog();
    EXPECT_GT(AccentIn(menu, kDeviceRow[1]), 50) << "iPod, selected";
    EXPECT_EQ(InkColumns(menu, kDeviceRow[2]) + InkColumns(menu, kDeviceRow[3]), 0) << "blank rows";
    EXPECT_EQ(AccentIn(menu, kDeviceRow[0]), 0);
    for (int row = 0; row < 5; ++row) {
        const int band[4] = {280, 82 + 80 * row, 780, 158 + 80 * row};
        EXPECT_GT(InkColumns(menu, band) + AccentIn(menu, band), 60) << "menu row " << row;
    }
    // The menu's eight rows: drawn up, the list shows the last five, all written; down again, the first.
    Sim("touch swipe 500 420 500 100 300");
    const std::vector<uint8_t> end = ListShown();
    EXPECT_GT(Differing(menu, end, kList[0], kList[1], kList[2], kList[3]), 1000) << "the list moves";
    for (int row = 0; row < 5; ++row) {
        const int band[4] = {280, 82 + 80 * row, 780, 158 + 80 * row};
        EXPECT_GT(InkColumns(end, band) + AccentIn(end, band), 60) << "menu row " << row + 3;
    }
    Sim("touch swipe 500 100 500 420 300");
    EXPECT_TRUE(Eventually([&] {
        return Differing(menu, ListShown(), kList[0], kList[1], kList[2], kList[3]) == 0;
    })) << "back at the first row";
    // Artists (the second row): the caption names it, the artists come in pages of at most 10.
    const std::vector<uint8_t> artists = Into(400, 200, "2");
    EXPECT_GT(CaptionDiffers(menu, artists), 100) << "Artists";
    bool small = false;
    EXPECT_GE(RecordPages(&small), 1u);
    EXPECT_TRUE(small) << Sim("ipod records");
    // The second artist, the first album of it; Return climbs back with each level's caption.
    const std::vector<uint8_t> albums = Into(400, 200, "3");
    EXPECT_GT(CaptionDiffers(artists, albums), 100) << "the artist";
    const std::vector<uint8_t> tracks = Into(400, 120, "4");
    EXPECT_GT(CaptionDiffers(albums, tracks), 100) << "the album";
    for (const auto* back : {&albums, &artists, &menu}) {
        const size_t mark = ShellLog().size();
        Tap(725, 40);
        EXPECT_TRUE(LoggedAfter(mark, "SetBrowserLevel : "));
        EXPECT_EQ(CaptionDiffers(*back, ListShown()), 0) << "the caption of the level above";
    }
    const size_t nowPlaying = ShellCount("->0xd0000]");
    Tap(725, 40);
    EXPECT_TRUE(Eventually([&] { return ShellCount("->0xd0000]") > nowPlaying; })) << "Return at the menu";
    Settled(kTrackRows);
    Tap(145, 432);
    EXPECT_TRUE(Eventually([&] { return ShellCount("->0xd0001]") >= 2; }));
    ListShown();
    Into(400, 200, "2");
    Into(400, 200, "3");
    Into(400, 120, "4");
    // The album's third track, whose title is over 255 bytes: it plays, the now-playing screen returns
    // and shows the title cut to its row.
    Tap(400, 280);
    EXPECT_TRUE(Eventually([&] { return ShellCount("->0xd0000]") > nowPlaying + 1; }));
    EXPECT_TRUE(StateHas("index 2")) << State();
    EXPECT_TRUE(StateHas("play playing")) << State();
    const std::vector<uint8_t> longTitle = TickedUntil([&](const auto& now) {
        return Differing(second, now, kTitleRow[0], kTitleRow[1], kTitleRow[2], kTitleRow[3]) > 300 &&
               InkColumns(now, kTitleRow) > 150;
    });
    EXPECT_LE(LastInk(longTitle, kTitleRow), 790) << "cut to its row";
    EXPECT_GE(LastInk(longTitle, kTitleRow), 760) << "cut to its row";

    // Unplugged: the screen goes home, the home tile empties; the state and the cover reset with the
    // link's end, which may come just after the removal: then at the next plug at the latest.
    const size_t homes = ShellCount("->0x1ffff]");
    ASSERT_EQ(Sim("ipod unplug"), "");
    EXPECT_TRUE(Eventually([&] { return ShellCount("->0x1ffff]") > homes; })) << "home without an iPod";
    int tileLeft = -1;
    EXPECT_TRUE(Eventually([&] {
        tileLeft =
            Differing(homeBefore, Settled(kHomeTile), kHomeTile[0], kHomeTile[1], kHomeTile[2], kHomeTile[3]);
        return tileLeft == 0;
    })) << tileLeft
        << " pixels of the tile differ from before the plug";

    // Plugged in again, with pictures of 600 x 600: it plays, and the cover shows the picture's top-left
    // part, as much as the cover's texture (256 x 256) holds.
    ASSERT_EQ(Sim("ipod picture 600"), "");
    const size_t opened = ShellCount("->0xd0000]");
    ASSERT_EQ(Sim("ipod plug usb"), "");
    EXPECT_TRUE(Eventually([&] { return ShellCount("->0xd0000]") > opened; }));
    EXPECT_TRUE(StateHas("authenticated yes")) << State();
    EXPECT_TRUE(StateHas("play playing")) << State();
    EXPECT_TRUE(Logged("Begin to ReloadTextureFromSkin....")) << "the skin's cover";
    EXPECT_TRUE(Logged("++Get right id:3,"));
    const std::string state = State();
    const size_t at = state.find("\nindex ");
    const int index = at == std::string::npos ? 0 : std::atoi(state.c_str() + at + 7);
    // The top-left part of the track's picture.
    TickedUntil([&](const auto& now) { return CoverMismatch(now, index, 256) == 0; });

    // The Bluetooth row opens the Bluetooth music screen.
    Settled(kTrackRows);
    Tap(145, 432);
    EXPECT_TRUE(Eventually([&] { return ShellCount("->0xd0001]") >= 3; }));
    ListShown();
    Tap(93, 120);
    EXPECT_TRUE(Logged("->0x40002]"));
    // Back from home on the iPod's page, it plays again; the exit comes while it plays, and ends clean.
    const size_t homesNow = ShellCount("->0x1ffff]"), pages = ShellCount("->0xd0000]");
    Sim("mcu key 0x3E");
    EXPECT_TRUE(Eventually([&] { return ShellCount("->0x1ffff]") > homesNow; }));
    Settled(kHomeTile);
    Tap(730, 261);
    EXPECT_TRUE(Eventually([&] { return ShellCount("->0xd0000]") > pages; }));
    EXPECT_TRUE(StateHas("play playing")) << State();
    QuitShell();
}
