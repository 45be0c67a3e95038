// The simulated iPod's database as the accessory's frames reach it: the mode first, selections by
// category (playlists in their own order, audiobooks and podcasts apart), counts and records, and what it
// refuses (outside the mode, past a list, past the end).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/ipod/IpodDatabase.h"

namespace {

using velmora::sim::IpodDatabase;
using velmora::sim::IpodLibrary;
using velmora::sim::IpodTrack;
using velmora::sim::IpodWireFrame;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

// Holds a database over one small library and speaks to it in frames only, so each expectation is
// the list of answers as text. A new database is outside the extended mode, so a test has to enter
// it before it lists anything.
class IpodDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        IpodLibrary library;
        // Every track gets the same genre, so only kind, artist and album tell them apart.
        auto track = [&](const char* kind, const char* title, const char* artist, const char* album) {
            IpodTrack t;
            t.kind = kind;
            t.title = title;
            t.artist = artist;
            t.album = album;
            t.genre = "G";
            library.tracks.push_back(t);
        };
        track("music", "a1", "A", "X");       // 0
        track("music", "b1", "B", "Y");       // 1
        track("music", "a2", "A", "Z");       // 2
        track("audiobook", "book", "R", "W"); // 3
        track("podcast", "ep1", "P", "Show"); // 4
        track("video", "film", "V", "M");     // 5
        // The numbers are positions in the track list above, out of order and with a podcast among
        // them, so the playlist shows whether its own order is kept.
        library.playlists.push_back({"mix", {2, 0, 4}});
        m_db.SetLibrary(library);
    }
    // What the iPod answered: "lingo:command params", a record as "index:name".
    Lines Send(uint8_t lingo, uint16_t command, Bytes params) {
        IpodWireFrame f;
        f.lingo = lingo;
        f.command = command;
        f.params = std::move(params);
        Lines out;
        m_db.Handle(f, [&](uint8_t l, uint16_t c, Bytes p) {
            std::string line = std::to_string(l) + ":" + std::to_string(c);
            // Only the lowest byte of the four-byte index is printed, enough for indexes below
            // 256. The name follows it, and its closing zero byte is cut off.
            if (l == 4 && c == 0x001B)
                line += " " + std::to_string(p[3]) + ":" + std::string(p.begin() + 4, p.end() - 1);
            else
                for (uint8_t b : p)
                    line += " " + std::to_string(b);
            out.push_back(line);
        });
        return out;
    }
    Lines Count(uint8_t category) { return Send(4, 0x0018, {category}); }
    // The index goes out highest byte first. 0xFFFFFFFF is no position: it takes the selection in
    // that category back.
    Lines Select(uint8_t category, uint32_t index) {
        return Send(4, 0x0017,
                    {category, static_cast<uint8_t>(index >> 24), static_cast<uint8_t>(index >> 16),
                     static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index)});
    }
    // Starts at record 0, and the count of 0xFFFFFFFF asks for everything up to the end.
    Lines All(uint8_t category) { return Send(4, 0x001A, {category, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}); }

    IpodDatabase m_db;
};

TEST_F(IpodDatabaseTest, RefusesTheDatabaseOutsideTheExtendedMode) {
    // An acknowledgement carries the status and then the command it answers, in two bytes: status
    // 2 for command 0x0018, which is 24.
    EXPECT_EQ(Count(5), (Lines{"4:1 2 0 24"}));
    EXPECT_EQ(Send(0, 0x37, {1}), (Lines{"0:2 0 55"}));
    EXPECT_TRUE(m_db.Extended());
    // Answers come as command 25 with a four-byte count. It is 3, not 6: the audiobook, the
    // podcast and the video are not among the songs.
    EXPECT_EQ(Count(5), (Lines{"4:25 0 0 0 3"}));
    EXPECT_EQ(Send(0, 0x06, {}), (Lines{"0:2 0 6"}));
    EXPECT_EQ(Count(5), (Lines{"4:1 2 0 24"}));
    // Command 0x05 enters the mode, as 0x37 with 1 did, and 0x06 leaves it; 0x03 then asks for it
    // and is told 1.
    EXPECT_EQ(Send(0, 0x05, {}), (Lines{"0:2 0 5"}));
    EXPECT_EQ(Send(0, 0x03, {}), (Lines{"0:4 1"}));
    // A reset ends the mode even though no frame left it.
    m_db.Reset();
    EXPECT_FALSE(m_db.Extended());
}

TEST_F(IpodDatabaseTest, SelectsByCategoryAndListsInLibraryOrder) {
    Send(0, 0x05, {});
    // Artist A has two tracks but is listed once, and the artists of the book, the episode and the
    // film do not appear.
    EXPECT_EQ(All(2), (Lines{"4:27 0:A", "4:27 1:B"}));
    EXPECT_EQ(All(5), (Lines{"4:27 0:a1", "4:27 1:b1", "4:27 2:a2"}));
    EXPECT_EQ(All(7), (Lines{"4:27 0:book"}));
    EXPECT_EQ(All(8), (Lines{"4:27 0:Show"}));
    EXPECT_EQ(Select(2, 0), (Lines{"4:1 0 0 23"}));
    // With artist A selected, only the albums X and Z are left, and the index in the next
    // selection counts within this shortened list: 1 is Z.
    EXPECT_EQ(All(3), (Lines{"4:27 0:X", "4:27 1:Z"}));
    EXPECT_EQ(Select(3, 1), (Lines{"4:1 0 0 23"}));
    EXPECT_EQ(All(5), (Lines{"4:27 0:a2"}));
    // Up from the albums: the artist stays.
    EXPECT_EQ(Select(3, 0xFFFFFFFF), (Lines{"4:1 0 0 23"}));
    // Both of A's tracks are back, a1 and a2, but not b1, so only the album was given up.
    EXPECT_EQ(Count(5), (Lines{"4:25 0 0 0 2"}));
    // Past the list: refused, the selection as it was.
    EXPECT_EQ(Select(3, 2), (Lines{"4:1 4 0 23"}));
    // Still two albums, so the refused index did not clear the artist.
    EXPECT_EQ(Count(3), (Lines{"4:25 0 0 0 2"}));
    // A playlist in its own order, a podcast's episodes.
    Send(4, 0x0016, {});
    EXPECT_EQ(Select(1, 0), (Lines{"4:1 0 0 23"}));
    EXPECT_EQ(All(5), (Lines{"4:27 0:a2", "4:27 1:a1", "4:27 2:ep1"}));
    // Drops the playlist chosen above, so the podcast selection starts from the whole library.
    Send(4, 0x0016, {});
    Select(8, 0);
    EXPECT_EQ(All(5), (Lines{"4:27 0:ep1"}));
    // The video hierarchy holds the videos alone, and no playlists.
    EXPECT_EQ(Send(4, 0x003B, {2}), (Lines{"4:1 0 0 59"}));
    EXPECT_EQ(All(5), (Lines{"4:27 0:film"}));
    EXPECT_EQ(Count(1), (Lines{"4:25 0 0 0 0"}));
    EXPECT_EQ(Send(4, 0x003B, {3}), (Lines{"4:1 4 0 59"}));
}

TEST_F(IpodDatabaseTest, ListsRecordsFromTheFirstAskedAndRefusesPastTheEnd) {
    Send(0, 0x05, {});
    EXPECT_EQ(Send(4, 0x001A, {5, 0, 0, 0, 1, 0, 0, 0, 1}), (Lines{"4:27 1:b1"}));
    // Ten are asked for from record 2, but only one is left; a count past the end is cut short and
    // not refused.
    EXPECT_EQ(Send(4, 0x001A, {5, 0, 0, 0, 2, 0, 0, 0, 10}), (Lines{"4:27 2:a2"}));
    // A start of 3 equals the number of songs, the first position that is refused.
    EXPECT_EQ(Send(4, 0x001A, {5, 0, 0, 0, 3, 0, 0, 0, 1}), (Lines{"4:1 4 0 26"}));
    // Start plus count would wrap around in 32 bits, so this shows that the start is checked by
    // itself.
    EXPECT_EQ(Send(4, 0x001A, {5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), (Lines{"4:1 4 0 26"}));
    // Too short to hold a start and a count: refused with the same status 4, not read past its
    // end.
    EXPECT_EQ(Send(4, 0x001A, {5, 0}), (Lines{"4:1 4 0 26"}));
    EXPECT_EQ(Send(4, 0x0018, {9}), (Lines{"4:1 4 0 24"}));
}

TEST_F(IpodDatabaseTest, AcknowledgesALaunchWithItsSettingAndNotesIt) {
    EXPECT_EQ(Send(0, 0x64, {0, 2, 0, 'a', 'p', 'p', 0}), (Lines{"0:2 0 100"}));
    velmora::sim::IpodDatabaseSettings settings;
    // The acknowledgement takes its status from this setting, so the same command that gave 0
    // above gives 4 from here on.
    settings.launchStatus = 4;
    m_db.SetSettings(settings);
    EXPECT_EQ(Send(0, 0x64, {0, 1, 0, 'a', 'p', 'p', 0}), (Lines{"0:2 4 100"}));
    EXPECT_EQ(Send(0, 0x64, {0, 3, 0, 'x', 0}), (Lines{"0:2 4 100"}));
    const auto state = m_db.State();
    // The launch with option 1 is noted although it was answered with status 4, and the later one
    // does not replace it.
    EXPECT_NE(std::find(state.begin(), state.end(), "launched app option 1"), state.end());
}

} // namespace
