// The player against a recording link: play control and the states it reports, the iPod's status
// notifications and answers (each dropped when too short), artwork assembly with its size bound,
// formats, lyrics, shuffle and repeat, and the Digital Audio rates passed to the bridge.
#include <string>

#include "IapRecordingLink.h"
#include "projection/iap/CIapPlayer.h"

namespace {

// Notes each callback as a line. It has no lock, so the callbacks have to come on the test's own
// thread.
struct Recorder : IIapPlayerListener {
    std::vector<std::string> seen;
    void Note(const std::string& what, uint32_t v) { seen.push_back(what + " " + std::to_string(v)); }
    void onNotifyPlayStatus(uint32_t v) override { Note("status", v); }
    void onNotifyTrackLength(uint32_t v) override { Note("length", v); }
    void onNotifyTrackPosition(uint32_t v) override { Note("position", v); }
    void onNotifyTrackIndex(uint32_t v) override { Note("index", v); }
    void onNotifyTrackTitle(const char* t) override { seen.push_back(std::string("title ") + t); }
    void onNotifyTrackArtist(const char* t) override { seen.push_back(std::string("artist ") + t); }
    void onNotifyTrackAlbum(const char* t) override { seen.push_back(std::string("album ") + t); }
    void onNotifyArtwork(const void* record) override {
        const auto* r = static_cast<const BYTE*>(record);
        // The record comes without a size, so the test sets artworkBytes before the picture
        // completes; that many bytes are read after the header. The copy lets a test look at the
        // picture after the callback has returned.
        artwork.assign(r, r + CIapArtwork::kHeaderSize + artworkBytes);
        seen.push_back("artwork");
    }
    void onNotifyArtworkAvailable(uint32_t v) override { Note("available", v); }
    void onNotifyTrackLyric(const void* record) override {
        // Two length bytes, low byte first, then the text from offset 4, read up to its
        // terminating zero.
        const auto* r = static_cast<const BYTE*>(record);
        seen.push_back("lyrics " + std::to_string(r[0] | r[1] << 8) + " " +
                       reinterpret_cast<const char*>(r + 4));
    }
    void onNotifyShuffle(uint32_t v) override { Note("shuffle", v); }
    void onNotifyRepeat(uint32_t v) override { Note("repeat", v); }
    void onNofityPlayingTrackNum(uint32_t v) override { Note("tracks", v); }
    std::vector<std::string> Take() { return std::exchange(seen, {}); }

    size_t artworkBytes = 0;
    std::vector<BYTE> artwork;
};

// Records what the player asks of the audio side, in order.
struct Bridge : IIapAudioBridge {
    std::vector<std::string> calls;
    void Resume() override { calls.push_back("resume"); }
    void SetSampleRate(DWORD rate) override { calls.push_back("rate " + std::to_string(rate)); }
};

using Events = std::vector<std::string>;

class IapPlayerTest : public IapRecordingFixture {
protected:
    void SetUp() override {
        IapRecordingFixture::SetUp();
        m_player = new CIapPlayer(&m_bridge);
        m_player->SetListener(&m_seen);
    }
    void TearDown() override {
        // The player goes before the base fixture is taken down, and before m_seen and m_bridge,
        // which it knows only by address.
        m_player.Reset();
        IapRecordingFixture::TearDown();
    }
    // The picture header in the iPod's order: format, width, height, corners, row size.
    static Bytes ArtworkHeader(WORD width, WORD height, DWORD rowSize) {
        // Gives 17 bytes: one for the format, four for the size, eight for two corners and four
        // for the row size. Numbers go most significant byte first, so width 50 is 0, 50.
        return {0x02,
                BYTE(width >> 8),
                BYTE(width),
                BYTE(height >> 8),
                BYTE(height),
                0,
                0,
                0,
                0,
                0,
                1,
                0,
                1,
                BYTE(rowSize >> 24),
                BYTE(rowSize >> 16),
                BYTE(rowSize >> 8),
                BYTE(rowSize)};
    }
    // Each packet opens with its two-byte index. Packet 0 carries the picture header before its
    // pixels, and later ones carry pixels alone.
    void ArtworkPacket(WORD index, Bytes data) {
        Bytes params{BYTE(index >> 8), BYTE(index)};
        params.insert(params.end(), data.begin(), data.end());
        Receive(Extended(0x0011, params));
    }

    Recorder m_seen;
    Bridge m_bridge;
    IapRef<CIapPlayer> m_player;
};

TEST_F(IapPlayerTest, PlayStatusBytesMapToStatesAndThoseAboveElevenAreUndetermined) {
    // The position in the table is the iPod's status byte: 2 gives 0, 5 gives 3, 6 gives 4, 7 and
    // 10 both give 1, and 11 gives 2. Everything else is 255.
    const DWORD expected[] = {255, 255, 0, 255, 255, 3, 4, 1, 255, 255, 1, 2, 255, 255};
    for (BYTE status = 0; status < 14; ++status)
        EXPECT_EQ(CIapPlayer::StateOfStatus(status), expected[status]) << int(status);
    EXPECT_EQ(CIapPlayer::StateOfStatus(0xFF), 255u);
}

TEST_F(IapPlayerTest, FollowsPlayStatusChangesAndDropsShortOnes) {
    struct Case {
        Bytes params;
        Events events;
    };
    // The cases share one player, so their order matters: the second 0x0B finds state 2 already
    // set and reports nothing. Type 4 carries milliseconds, 0xEA60 = 60000 becoming 60, while type
    // 7 carries seconds and 0x2A is reported as 42.
    const Case cases[] = {
        {{0x04, 0x00, 0x00, 0xEA, 0x60}, {"position 60"}},
        {{0x06, 0x0B}, {"status 2"}},
        {{0x06, 0x0B}, {}},
        {{0x06, 0x0C}, {"status 255"}},
        {{0x06, 0x07}, {"status 1"}},
        {{0x01, 0x00, 0x00, 0x00, 0x05}, {"index 5"}},
        {{0x07, 0x00, 0x00, 0x00, 0x2A}, {"position 42"}},
        {{0x00}, {"status 0"}},
        {{0x09, 1, 2, 3, 4}, {}},
        // Too short for their values, or for a type at all.
        {{0x04, 0x00, 0xEA, 0x60}, {}},
        {{0x01, 0x05}, {}},
        {{0x06}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        Receive(Extended(0x0027, c.params));
        EXPECT_EQ(m_seen.Take(), c.events) << testing::PrintToString(c.params);
    }
    // The short notifications at the end of the table have left the stored values as they were.
    EXPECT_EQ(m_player->GetTrackIndex(), 5u);
    EXPECT_EQ(m_player->GetPlayPosition(), 42u);
}

TEST_F(IapPlayerTest, APlayStatusAnswerReportsThePositionOnlyWhenItMoved) {
    // Length and position are in milliseconds: 0xEA60 is 60000, or 60 seconds, and 0x2710 is
    // 10000, or 10. The same answer again repeats only the length, and one without its ninth byte
    // is dropped whole, length included.
    Receive(Extended(0x001D, {0, 0, 0xEA, 0x60, 0, 0, 0x27, 0x10, 0x01}));
    EXPECT_EQ(m_seen.Take(), (Events{"length 60", "position 10", "status 1"}));
    Receive(Extended(0x001D, {0, 0, 0xEA, 0x60, 0, 0, 0x27, 0x10, 0x01}));
    EXPECT_EQ(m_seen.Take(), (Events{"length 60"}));
    Receive(Extended(0x001D, {0, 0, 0xEA, 0x60, 0, 0, 0x27, 0x10}));
    EXPECT_EQ(m_seen.Take(), Events{});
}

TEST_F(IapPlayerTest, TrackIndexCountTextsAndModesAsAnswered) {
    // An index of all ones is stored but not reported. The two-byte answer after it is too short
    // and leaves the stored value alone.
    Receive(Extended(0x001F, {0xFF, 0xFF, 0xFF, 0xFF}));
    Receive(Extended(0x001F, {0x00, 0x03}));
    EXPECT_EQ(m_seen.Take(), Events{});
    EXPECT_EQ(m_player->GetTrackIndex(), 0xFFFFFFFFu);
    Receive(Extended(0x001F, {0, 0, 0, 3}));
    Receive(Extended(0x0036, {0, 0, 0, 12}));
    // A text ends at its first zero or, without one, at the end of the packet; an empty packet
    // gives an empty text and still counts as an answer.
    Receive(Extended(0x0021, {'A', 'b', 0, 'x'}));
    Receive(Extended(0x0023, {'N', 'o', 'e', 'n', 'd'}));
    Receive(Extended(0x0025, {}));
    Receive(Extended(0x002D, {2}));
    Receive(Extended(0x0030, {1}));
    Receive(Extended(0x0030, {}));
    // On lingo 3 the first byte tells the setting, 7 for shuffle and 8 for repeat, and the second
    // its value. Without a value the packet is dropped. These come last, so they are what the
    // getters return.
    Receive({3, 0x09, 7, 1});
    Receive({3, 0x00, 8, 2});
    Receive({3, 0x09, 7});
    EXPECT_EQ(m_seen.Take(), (Events{"index 3", "tracks 12", "title Ab", "artist Noend", "album ",
                                     "shuffle 2", "repeat 1", "shuffle 1", "repeat 2"}));
    EXPECT_EQ(m_player->GetShuffle(), 1);
    EXPECT_EQ(m_player->GetRepeat(), 2);
}

TEST_F(IapPlayerTest, PlayAndPauseUseTheirCodesOrTheToggleByTheIpodsVersion) {
    IapStackValues::SetExtendedVersion(1, 12);
    // Stores the paused state without a report, so that Play has something to change.
    m_player->StorePlayState(2);
    m_player->Play();
    auto sent = m_link->Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].payload, Bytes{1});
    EXPECT_EQ(m_seen.Take(), (Events{"status 1"}));
    m_player->Play(); // playing already: nothing goes out
    EXPECT_TRUE(m_link->Take().empty());
    m_player->Pause();
    // With version 1.12 pausing sends the same code 1 as playing. This is why Play must send
    // nothing while the state is already 1: a second toggle would pause.
    EXPECT_EQ(m_link->Take().at(0).payload, Bytes{1});
    EXPECT_EQ(m_seen.Take(), (Events{"status 2"}));
    EXPECT_EQ(m_bridge.calls, (std::vector<std::string>{"resume", "resume"}));

    IapStackValues::SetExtendedVersion(1, 19);
    // With version 1.19 each direction has a code of its own, 10 for play and 11 for pause.
    m_player->Play();
    m_player->Pause();
    sent = m_link->Take();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].payload, Bytes{10});
    EXPECT_EQ(sent[1].payload, Bytes{11});
}

TEST_F(IapPlayerTest, ControlCommandsReportTheStateTheyAssume) {
    m_player->StorePlayState(2);
    m_player->Stop();
    // Stopping from pause passes through state 1 before 0, although only one code goes out for it.
    EXPECT_EQ(m_seen.Take(), (Events{"status 1", "status 0"}));
    m_player->StartFastForward();
    m_player->EndFastForwardRewind();
    m_player->StartRewind();
    m_player->NextTrack();
    EXPECT_EQ(m_seen.Take(), (Events{"status 1", "status 3", "status 1", "status 4", "status 1"}));
    const auto sent = m_link->Take();
    std::vector<BYTE> codes;
    for (const auto& s : sent)
        codes.push_back(s.payload.at(0));
    // One code for each of the five calls, against seven reports: the passing states are reported
    // only and not sent.
    EXPECT_EQ(codes, (Bytes{2, 5, 7, 6, 3}));
    m_player->SetShuffle(1);
    m_player->SetDisplayPosition(61);
    const auto modes = m_link->Take();
    ASSERT_EQ(modes.size(), 2u);
    // The transaction is taken from the sent packet itself, so these two comparisons leave it
    // unchecked.
    EXPECT_EQ(modes[0], (IapSent{4, 0x002E, {1, 1}, modes[0].transaction}));
    // 61 seconds go out as 61000 milliseconds, which is 0xEE48.
    EXPECT_EQ(modes[1], (IapSent{3, 0x0E, {0, 0, 0, 0xEE, 0x48}, modes[1].transaction}));
}

TEST_F(IapPlayerTest, ARefusedMaskFallsBackToTheOneByteRequestAndAsksForStatusAfterASelection) {
    m_player->Start();
    EXPECT_EQ(SentCommands(), (std::vector<WORD>{0x0026, 0x08, 0x000E, 0x002F, 0x002C}));
    // Status 4 for command 0x0026 refuses the mask. The player asks again with the single byte 1,
    // and from then on follows a selection with a status request of its own, 0x001C.
    Receive(Extended(0x0001, {0x04, 0x00, 0x26}));
    const auto sent = m_link->Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, 0x0026);
    EXPECT_EQ(sent[0].payload, Bytes{1});
    m_player->PlaySelection(1, 9);
    const auto after = m_link->Take();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].command, 0x0017);
    // Selection type 1 goes out as 7, followed by the index in four bytes.
    EXPECT_EQ(after[0].payload, (Bytes{7, 0, 0, 0, 9}));
    EXPECT_EQ(after[1].command, 0x001C);
    EXPECT_EQ(m_seen.Take(), (Events{"status 1"}));
}

TEST_F(IapPlayerTest, ArtworkFormatsKeepWholeEntriesAndIndexesWithoutOneHaveNoFormat) {
    EXPECT_EQ(m_player->GetArtworkFormatId(0), 0xFFFFu);
    m_player->Start();
    // An entry takes seven bytes: two for the id, one for the pixel format, two each for width and
    // height. These 16 bytes hold two entries, with ids 5 and 6, and the remaining 0x00, 0x07 is
    // no whole entry and is dropped.
    Receive(Extended(0x000F, {0x00, 0x05, 0x02, 0x00, 0x80, 0x00, 0x80, 0x00, 0x06, 0x03, 0x01, 0x00, 0x00,
                              0x40, 0x00, 0x07}));
    EXPECT_EQ(m_player->GetArtworkFormatId(0), 5u);
    EXPECT_EQ(m_player->GetArtworkFormatId(1), 6u);
    EXPECT_EQ(m_player->GetArtworkFormatId(2), 0xFFFFu);
    WORD w = 1, h = 1;
    m_player->GetArtworkFormatSize(&w, &h, 1);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 64);
    // An index without an entry leaves both outputs untouched, so the width is still 256 from the
    // call before.
    m_player->GetArtworkFormatSize(&w, &h, 7);
    EXPECT_EQ(w, 256);
}

TEST_F(IapPlayerTest, ArtworkCompletesAtRowSizeTimesHeightWhateverThePackets) {
    // The same picture in one packet and then in three, with a fresh request each time because
    // completion ends the previous one.
    for (int pieces : {1, 3}) {
        m_player->RequestArtwork(4, 5);
        EXPECT_EQ(m_link->Take().at(0).payload, (Bytes{0, 0, 0, 4, 0, 5, 0, 0, 0, 0}));
        m_seen.artworkBytes = 200;
        Bytes first = ArtworkHeader(50, 2, 100);
        const Bytes pixels(200, 0xAB);
        // One piece gives a step of 201, so the first packet takes all 200 bytes. Three give 67,
        // so the packets hold 67, 67 and 66 bytes and cut through the rows of 100.
        const size_t step = 200 / pieces + 1;
        first.insert(first.end(), pixels.begin(),
                     pixels.begin() + static_cast<long>(std::min<size_t>(step, 200)));
        ArtworkPacket(0, first);
        for (size_t at = step, n = 1; at < 200; at += step, ++n)
            ArtworkPacket(static_cast<WORD>(n),
                          Bytes(pixels.begin() + static_cast<long>(at),
                                pixels.begin() + static_cast<long>(std::min<size_t>(at + step, 200))));
        // Availability is reported once and the picture once, however many packets brought it.
        EXPECT_EQ(m_seen.Take(), (Events{"available 1", "artwork"})) << pieces;
        // The header's 17 bytes and 100 * 2 bytes of pixels.
        ASSERT_EQ(m_seen.artwork.size(), 217u);
        // The header least significant byte first: width 50, height 2, row size 100.
        EXPECT_EQ(Bytes(m_seen.artwork.begin(), m_seen.artwork.begin() + 5), (Bytes{2, 50, 0, 2, 0}));
        EXPECT_EQ(Bytes(m_seen.artwork.begin() + 13, m_seen.artwork.begin() + 17), (Bytes{100, 0, 0, 0}));
        ArtworkPacket(static_cast<WORD>(pieces + 1), {1, 2, 3}); // complete: the handler is gone
        EXPECT_TRUE(m_seen.Take().empty());
    }
}

TEST_F(IapPlayerTest, ArtworkDropsPicturesTooLargeOrEmptyAndIgnoresDataPastTheEnd) {
    struct Case {
        WORD height;
        DWORD rowSize;
        Events events;
    };
    // The size is row size times height. In the second case 16 * 0x10000001 would wrap to 16 in 32
    // bits, just the number of pixel bytes sent, so only a wider product rejects it. 1025 * 4096
    // is 4096 bytes over 4 MiB, and height 0 gives an empty picture. The last case needs 2 * 4 = 8
    // bytes.
    const Case cases[] = {
        {0xFFFF, 0xFFFFFFFF, {"available 0"}}, // the product overflows 32 bits
        {0x0010, 0x10000001, {"available 0"}}, // wraps to 16 in 32 bits
        {1025, 4096, {"available 0"}},         {0, 100, {"available 0"}}, {2, 4, {"available 1", "artwork"}},
    };
    for (const auto& c : cases) {
        m_player->RequestArtwork(0, 1);
        Bytes first = ArtworkHeader(1, c.height, c.rowSize);
        first.insert(first.end(), 16, 0x11);
        m_seen.artworkBytes = 8;
        ArtworkPacket(0, first);
        // After a rejected header these pixels must bring no further report. After the small
        // picture they come too late, as packet 0 already held all it needed.
        ArtworkPacket(1, Bytes(64, 0x22));
        EXPECT_EQ(m_seen.Take(), c.events) << c.rowSize;
    }
    // Left from the last case: 17 + 8 bytes. The final 0x11 shows that the pixels came from the
    // first packet and none from the second.
    EXPECT_EQ(m_seen.artwork.size(), 25u);
    EXPECT_EQ(m_seen.artwork.back(), 0x11);
    // A first packet too short for its header, and pixels before any header, are ignored.
    m_player->RequestArtwork(0, 1);
    ArtworkPacket(0, Bytes(10, 1));
    ArtworkPacket(1, Bytes(10, 1));
    Receive(Extended(0x0011, {0}));
    EXPECT_TRUE(m_seen.Take().empty());
    // A refusal of the artwork request, 0x0010, ends the waiting with a report that there is no
    // picture.
    Receive(Extended(0x0001, {0x04, 0x00, 0x10}));
    EXPECT_EQ(m_seen.Take(), (Events{"available 0"}));
}

TEST_F(IapPlayerTest, LyricsGatherUntilTheLastPieceAndCapabilitiesTellOfArtwork) {
    m_player->RequestTrackLyrics(2);
    EXPECT_EQ(m_link->Take().at(0).payload, (Bytes{4, 0, 0, 0, 2, 0, 0}));
    // After the type 4 comes a byte that is 1 while more pieces follow and 0 on the last, then the
    // piece's index. Nothing is reported until the last piece, and the length 4 covers both texts
    // joined.
    Receive(Extended(0x000D, {4, 1, 0, 0, 'l', 'a'}));
    Receive(Extended(0x000D, {4, 0, 0, 1, 'l', 'a'}));
    Receive(Extended(0x000D, {4, 0, 0}));
    EXPECT_EQ(m_seen.Take(), (Events{"lyrics 4 lala"}));
    m_player->RequestTrackCapabilities(2);
    // The bit 0x04 of the capabilities tells of artwork. 0x03 has other bits set but not that one,
    // so it reports 0, and an answer cut short reports nothing.
    Receive(Extended(0x000D, {0, 0, 0, 0, 0x04}));
    Receive(Extended(0x000D, {0, 0, 0, 0, 0x03}));
    Receive(Extended(0x000D, {0, 0, 0}));
    EXPECT_EQ(m_seen.Take(), (Events{"available 1", "available 0"}));
}

TEST_F(IapPlayerTest, DigitalAudioAnswersWithTheRequestsIdAndPassesOnlyNewRatesToTheBridge) {
    Receive({10, 0x02}, 0x0101);
    // 0xAC44 is 44100. The request is acknowledged, but the rate isn't passed on, since it is no
    // change for the player.
    Receive({10, 0x04, 0, 0, 0xAC, 0x44}, 0x0102);
    Receive({10, 0x04, 0, 0, 0xBB, 0x80}, 0x0103);
    Receive({10, 0x04, 0, 0, 0xBB}, 0x0104);
    // Each answer repeats the id of its request. The first lists 32000, 44100 and 48000 in four
    // bytes each. The rate request cut to three bytes, with id 0x0104, gets no answer and changes
    // nothing.
    EXPECT_EQ(m_link->Take(), (std::vector<IapSent>{
                                  {10, 0x03, {0, 0, 0x7D, 0, 0, 0, 0xAC, 0x44, 0, 0, 0xBB, 0x80}, 0x0101},
                                  {10, 0x00, {0, 4}, 0x0102},
                                  {10, 0x00, {0, 4}, 0x0103},
                              }));
    EXPECT_EQ(m_bridge.calls, (std::vector<std::string>{"rate 48000"}));
    EXPECT_EQ(m_player->SampleRate(), 48000u);
}

} // namespace
