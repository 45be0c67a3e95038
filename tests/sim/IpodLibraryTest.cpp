// The simulated iPod's library file and its default: the default reads back as written and holds what
// the browsing checks need; a file that breaks the format is refused at its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "sim/ipod/IpodLibrary.h"

namespace {

using velmora::sim::IpodLibrary;

// Checks the library's text format from both sides. The default library is written with Format,
// parsed back and written again, and its tracks are then walked for the variety that browsing
// needs. After that Parse gets one broken text per case and the start of its message is compared,
// followed by a text it must accept. Parse fills a library and an error string that the caller
// owns.
TEST(IpodLibrary, TheDefaultReadsBackAsWrittenAndHoldsEveryKindOfName) {
    const IpodLibrary library = IpodLibrary::Default();
    IpodLibrary again;
    std::string error;
    ASSERT_TRUE(IpodLibrary::Parse(library.Format(), &again, &error)) << error;
    // Comparing the two written texts covers every field that Format writes, with no
    // field-by-field list to maintain here.
    EXPECT_EQ(again.Format(), library.Format());
    ASSERT_EQ(again.tracks.size(), library.tracks.size());

    std::set<std::string> kinds;
    bool longName = false, cjk = false, emoji = false;
    for (size_t i = 0; i < library.tracks.size(); ++i) {
        const auto& t = library.tracks[i];
        kinds.insert(t.kind);
        const uint32_t rates[] = {32000, 44100, 48000};
        // The rates go round by position: track 0 has 32000, track 1 44100, track 2 48000, track 3
        // 32000 again. A track put into the middle of the default shifts the rates due to those
        // after it.
        EXPECT_EQ(t.rate, rates[i % 3]) << i;
        EXPECT_GT(t.lengthMs, 0u);
        EXPECT_FALSE(t.title.empty());
        // size() counts bytes, not characters: 86 three-byte characters already make 258.
        longName = longName || t.title.size() > 255;
        const std::string all = t.title + t.artist + t.album;
        cjk = cjk || all.find("\xE5\xA4\x9C") != std::string::npos; // 夜
        emoji = emoji || all.find("\xF0\x9F") != std::string::npos; // a four-byte emoji
    }
    // The sets must be equal, so a new kind in the default has to be added here too.
    EXPECT_EQ(kinds, (std::set<std::string>{"audiobook", "music", "podcast", "video"}));
    EXPECT_TRUE(longName && cjk && emoji);
    EXPECT_GE(library.playlists.size(), 2u);
    EXPECT_TRUE(std::any_of(library.tracks.begin(), library.tracks.end(),
                            [](const auto& t) { return t.artwork == 0; }));
    EXPECT_TRUE(std::any_of(library.tracks.begin(), library.tracks.end(),
                            [](const auto& t) { return t.artwork != 0; }));
}

TEST(IpodLibrary, RefusesAFileThatBreaksTheFormatAtItsLine) {
    const std::string head = "velmora-ipod-library 1\n";
    // Ten tab-separated fields, with the word "track" as the first.
    const std::string good = "track\tmusic\tT\tA\tB\tG\tC\t1000\t44100\t1\n";
    struct Case {
        std::string text, error;
    };
    const Case cases[] = {
        {"", "empty library file"},
        {"# only a comment\n", "empty library file"},
        {"velmora-ipod-library 2\n" + good, "line 1: the first line"},
        {head + "track\tmusic\tT\n", "line 2: a track has 10 fields"},
        {head + "track\tradio\tT\tA\tB\tG\tC\t1000\t44100\t1\n", "line 2: unknown kind radio"},
        {head + "track\tmusic\tT\tA\tB\tG\tC\t-5\t44100\t1\n", "line 2: bad length -5"},
        {head + "track\tmusic\tT\tA\tB\tG\tC\t1000\t4000\t1\n", "line 2: bad rate 4000"},
        {head + "track\tmusic\tT\tA\tB\tG\tC\t1000\t44100\t99999999999\n", "line 2: bad artwork"},
        {head + good + "playlist\tP\t0,1\n", "line 3: no track 1"},
        {head + good + "playlist\tP\n", "line 3: a playlist has 3 fields"},
        {head + "\n# note\n" + good + "album\tX\n", "line 5: unknown record album"},
    };
    for (const auto& c : cases) {
        IpodLibrary library;
        std::string error;
        EXPECT_FALSE(IpodLibrary::Parse(c.text, &library, &error)) << c.text;
        // Finding the text at position 0 means the message begins with it; what follows may vary.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    IpodLibrary library;
    std::string error;
    // Accepted together: a track listed twice, a line ending in CR LF, and a playlist whose third
    // field is there but empty.
    ASSERT_TRUE(IpodLibrary::Parse(head + good + "playlist\tP\t0,0\r\nplaylist\tEmpty\t\n", &library, &error))
        << error;
    EXPECT_EQ(library.playlists.size(), 2u);
    EXPECT_EQ(library.playlists[0].tracks, (std::vector<size_t>{0, 0}));
    EXPECT_FALSE(IpodLibrary::Load("/nonexistent/library.txt", &library, &error));
}

} // namespace
