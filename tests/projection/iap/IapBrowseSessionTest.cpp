// Browsing end to end through the client and its listeners, against the simulated iPod and its default
// library: authenticated, the browser puts the iPod into the extended mode, then the root list, the
// eight menu rows and every category's records arrive as the library holds them, in pages of at most 10;
// a level down and back, the video hierarchy, and a library loaded from a file.
#include "IapIpodFixture.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "projection/iap/CIapClient.h"
#include "projection/iap/IapBrowserListener.h"
#include "projection/iap/IapConnectionListener.h"
#include "shell/UIWndProcMessages.h"
#include "sim/ipod/IpodLibrary.h"
#include "sim/ipod/IpodUsbPeer.h"

namespace {

using Lines = std::vector<std::string>;
using velmora::sim::IpodLibrary;
using velmora::sim::IpodTrack;

// EventProc appends here and Until takes from the front. A window procedure runs on the thread
// that created its window, which is the test's own thread, so the two need no lock.
Lines g_events;

LRESULT CALLBACK EventProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // This also covers the messages sent during CreateWindowEx, where answering 0 to WM_NCCREATE
    // would make the creation fail.
    if (msg != WM_MSG_IPOD_EVENT)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    std::string line = std::to_string(wParam) + " ";
    // For 22 and 23 lParam points to two numbers, for 24 to a record, and otherwise it is the
    // number itself. The values become text before the handler returns, so no pointer is kept: 22
    // with the pair 1 and 1 is stored as "22 1,1", 21 with 8 as "21 8".
    if (wParam == 22 || wParam == 23) {
        const auto* pair = reinterpret_cast<const uint32_t*>(lParam);
        line += std::to_string(pair[0]) + "," + std::to_string(pair[1]);
    } else if (wParam == 24) {
        const auto* record = reinterpret_cast<const IapBrowserRecord*>(lParam);
        line += std::to_string(record->index) + ":" + record->name;
    } else {
        line += std::to_string(lParam);
    }
    g_events.push_back(line);
    return 0;
}

// Names in first-seen order, as the iPod lists a category.
Lines Distinct(const IpodLibrary& library, const std::string& kind, std::string IpodTrack::*field) {
    // The linear search keeps the first-seen order, which a sorted set would lose: Pop, Rock, Pop
    // gives Pop, Rock. Tracks whose field is empty add no name.
    Lines names;
    for (const auto& t : library.tracks)
        if (t.kind == kind && !(t.*field).empty() &&
            std::find(names.begin(), names.end(), t.*field) == names.end())
            names.push_back(t.*field);
    return names;
}

// Unlike Distinct, this keeps repeated and empty titles, because a track list has one row per
// track.
Lines Titles(const IpodLibrary& library, const std::string& kind) {
    Lines names;
    for (const auto& t : library.tracks)
        if (t.kind == kind)
            names.push_back(t.title);
    return names;
}

// The events a list brings: its records numbered from 0, then its end.
Lines Listed(const Lines& names) {
    // The names A and B give "24 0:A", "24 1:B", "25 0". The numbering fits only a request that
    // starts at record 0.
    Lines events;
    for (size_t i = 0; i < names.size(); ++i)
        events.push_back("24 " + std::to_string(i) + ":" + names[i]);
    events.push_back("25 0");
    return events;
}

class IapBrowseSessionTest : public IapIpodFixture {
protected:
    // The window comes first because both listeners are built with its handle, and the client gets
    // the listeners before a test starts it.
    void SetUp() override {
        IapIpodFixture::SetUp();
        WNDCLASS wc = {};
        wc.lpfnWndProc = EventProc;
        wc.lpszClassName = u"IAP_BROWSE_EVENTS";
        RegisterClass(&wc);
        m_window =
            CreateWindowEx(0, u"IAP_BROWSE_EVENTS", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        // The list is global and outlives the fixture, so events left by an earlier test would
        // otherwise be read as this one's.
        g_events.clear();
        m_connection = std::make_unique<IapConnectionListener>(m_window);
        m_browser = std::make_unique<IapBrowserListener>(m_window);
        m_client.Connect(false, m_connection.get(), m_browser.get());
    }
    void TearDown() override {
        m_client.Close();
        m_peer.Pull();
        // The receive thread has to end before the window goes, since the listeners it may still
        // be reporting to hold the window's handle.
        ASSERT_TRUE(PumpUntil([] { return !CIapLink::IsReceiving(); }));
        DestroyWindow(m_window);
        IapIpodFixture::TearDown();
    }
    // The events up to and with `last`.
    Lines Until(const std::string& last) {
        // The result is ignored on purpose: if `last` never comes, whatever did arrive is
        // returned, and the caller's comparison fails showing it. Events after `last` stay queued
        // for the next call.
        PumpUntil([&] { return std::find(g_events.begin(), g_events.end(), last) != g_events.end(); });
        const auto end = std::find(g_events.begin(), g_events.end(), last);
        Lines out(g_events.begin(), end == g_events.end() ? end : end + 1);
        g_events.erase(g_events.begin(), g_events.begin() + static_cast<long>(out.size()));
        return out;
    }
    // Authenticated and in the extended mode, at the root list.
    void Connect() {
        ASSERT_TRUE(m_peer.Plug(*m_lng));
        ASSERT_TRUE(m_client.Start());
        m_client.StartIDPS();
        // Each stage waits for its event before the next begins: 1 for the authentication, 20 for
        // the extended mode, 21 for the item count. Comparing with a one-line list also proves
        // that no other event came before it.
        ASSERT_EQ(Until("1 1"), (Lines{"1 1"})) << m_peer.Ipod().State();
        m_client.BrowserStart();
        ASSERT_EQ(Until("20 1"), (Lines{"20 1"})) << m_peer.Ipod().State();
        m_client.BrowserGoRoot();
        ASSERT_EQ(Until("21 2"), (Lines{"21 2"}));
    }
    // The largest page the accessory asked for.
    size_t LargestPage() {
        size_t largest = 0;
        // The test with rfind at position 0 means "starts with". The last two hex digits are the
        // low byte of the requested count, so a page of 10 reads as "0A". That is enough for
        // counts below 256.
        for (const auto& r : m_peer.Ipod().Records())
            if (r.rfind("0x04 0x001A", 0) == 0 && r.size() >= 2)
                largest = std::max<size_t>(largest, std::stoul(r.substr(r.size() - 2), nullptr, 16));
        return largest;
    }

    velmora::sim::IpodUsbPeer m_peer{VELMORA_IAP_CREDENTIALS};
    HWND m_window = nullptr;
    std::unique_ptr<IapConnectionListener> m_connection;
    std::unique_ptr<IapBrowserListener> m_browser;
    // Declared last, so destroyed first, while the listeners it was given pointers to still exist.
    CIapClient m_client;
};

TEST_F(IapBrowseSessionTest, ListsTheRootTheMenuRowsAndEveryCategoryAsTheLibraryHoldsThem) {
    Connect();
    EXPECT_NE(m_peer.Ipod().State().find("mode extended"), std::string::npos);
    m_client.BrowserGetRecords(0, 2);
    EXPECT_EQ(Until("25 0"), (Lines{"22 0,0", "22 1,1", "25 0"}));
    m_client.BrowserSelect(0, 0);
    EXPECT_EQ(Until("21 8"), (Lines{"21 8"}));
    m_client.BrowserGetRecords(0, 8);
    EXPECT_EQ(Until("25 0"), (Lines{"23 0,0", "23 1,1", "23 2,2", "23 3,3", "23 4,4", "23 5,5", "23 6,6",
                                    "23 7,7", "25 0"}));

    // A second copy of the default library supplies the expected names, so they are worked out
    // from its tracks and not from what the client returned.
    const IpodLibrary library = IpodLibrary::Default();
    Lines playlists;
    for (const auto& p : library.playlists)
        playlists.push_back(p.name);
    // The position in this array is the menu row handed to BrowserSelect below, so the order must
    // be that of the iPod's menu.
    const Lines rows[] = {
        playlists,
        Distinct(library, "music", &IpodTrack::artist),
        Distinct(library, "music", &IpodTrack::album),
        Distinct(library, "music", &IpodTrack::genre),
        Titles(library, "music"),
        Distinct(library, "music", &IpodTrack::composer),
        Titles(library, "audiobook"),
        Distinct(library, "podcast", &IpodTrack::album),
    };
    for (DWORD row = 0; row < 8; ++row) {
        const Lines& names = rows[row];
        m_client.BrowserSelect(row, 0);
        const std::string count = "21 " + std::to_string(names.size());
        ASSERT_EQ(Until(count), (Lines{count})) << "row " << row;
        // The whole list is requested at once, and splitting it into pages is left to the client.
        m_client.BrowserGetRecords(0, static_cast<DWORD>(names.size()));
        EXPECT_EQ(Until("25 0"), Listed(names)) << "row " << row;
        // Going back to the eight rows gives the next pass the same starting point.
        m_client.BrowserBack();
        ASSERT_EQ(Until("21 8"), (Lines{"21 8"})) << "row " << row;
    }
    // Equality checks both sides: no page was larger than 10, and at least one full page was
    // requested, which the 27 tracks of row 4 guarantee.
    EXPECT_EQ(LargestPage(), 10u);
    // 27 tracks: one over 255 bytes among them, pages of 10, 10 and 7.
    EXPECT_EQ(rows[4].size(), 27u);
    EXPECT_TRUE(std::any_of(rows[4].begin(), rows[4].end(), [](const auto& n) { return n.size() > 255; }));
}

TEST_F(IapBrowseSessionTest, GoesDownFromAnArtistToItsAlbumsAndIntoTheVideoHierarchy) {
    Connect();
    m_client.BrowserSelect(0, 0);
    // Waits for the list to open and also removes its event, so that later comparisons start
    // clean.
    Until("21 8");
    m_client.BrowserSelect(1, 0); // artists
    Until("21 7");
    m_client.BrowserSelect(1, 0); // the second artist: one album
    EXPECT_EQ(Until("21 1"), (Lines{"21 1"}));
    m_client.BrowserGetRecords(0, 1);
    EXPECT_EQ(Until("25 0"), (Lines{"24 0:夜明けの歌", "25 0"}));
    m_client.BrowserSelect(0, 0); // its tracks
    EXPECT_EQ(Until("21 4"), (Lines{"21 4"}));
    EXPECT_TRUE(m_client.BrowserIsTrack());
    m_client.BrowserBack();
    EXPECT_EQ(Until("21 1"), (Lines{"21 1"}));
    m_client.BrowserBack();
    EXPECT_EQ(Until("21 7"), (Lines{"21 7"}));
    // Going up has to undo the artist choice on the iPod too, not just in the client. Otherwise
    // later lists would still be narrowed to that artist.
    EXPECT_NE(m_peer.Ipod().State().find("selection none"), std::string::npos) << m_peer.Ipod().State();

    m_client.BrowserGoRoot();
    Until("21 2");
    m_client.BrowserSelect(1, 0); // video: at the genres at once
    EXPECT_EQ(Until("21 3"), (Lines{"21 3"}));
    m_client.BrowserGetRecords(0, 3);
    EXPECT_EQ(Until("25 0"), (Lines{"24 0:Movies", "24 1:TV Shows", "24 2:Music Videos", "25 0"}));
    EXPECT_EQ(m_client.BrowserGetHierarchy(), 2);
    // One step back from the genres reaches the two root entries, because the video hierarchy has
    // no category list in between.
    m_client.BrowserBack();
    EXPECT_EQ(Until("21 2"), (Lines{"21 2"}));
}

TEST_F(IapBrowseSessionTest, BrowsesALibraryLoadedFromAFile) {
    const std::string path = (m_root / "library.txt").string();
    // The stream is a temporary, destroyed at the end of this statement, so the file is written
    // and closed before Load opens it.
    std::ofstream(path) << "velmora-ipod-library 1\n"
                           "track\tmusic\tOne\tA\tX\tPop\tC\t1000\t48000\t1\n"
                           "track\tmusic\tTwo\tB\tY\tPop\tC\t2000\t32000\t0\n";
    IpodLibrary library;
    std::string error;
    ASSERT_TRUE(IpodLibrary::Load(path, &library, &error)) << error;
    m_peer.Ipod().SetLibrary(library);
    Connect();
    m_client.BrowserSelect(0, 0);
    Until("21 8");
    m_client.BrowserSelect(1, 0);
    EXPECT_EQ(Until("21 2"), (Lines{"21 2"}));
    // Asks for 25 although the count was 2: the list ends after the records that exist.
    m_client.BrowserGetRecords(0, 25);
    EXPECT_EQ(Until("25 0"), (Lines{"24 0:A", "24 1:B", "25 0"}));
}

} // namespace
