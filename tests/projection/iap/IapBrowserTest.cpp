// The database browser against a scripted iPod: the way into the extended mode, the browse table's
// walk (hierarchies, menu rows, records, going up), pages of at most 10 in order, application launch
// with its retry, preferences, and what a Select past the lists or a short body does (nothing).
#include "IapIpodFixture.h"

#include <condition_variable>
#include <string>

#include "projection/iap/CIapBrowser.h"

namespace {

// What the browser reported, one line each, in order.
struct Reports : IIapBrowserListener {
    // Guards `lines`, so reports can come from another thread than the one that takes them.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> lines;

    void Add(std::string line) {
        std::lock_guard<std::mutex> g(lock);
        lines.push_back(std::move(line));
        changed.notify_all();
    }
    void onNotifyExtendedMode(uint32_t on) override { Add("mode " + std::to_string(on)); }
    void onNotifyItemCount(uint32_t n) override { Add("count " + std::to_string(n)); }
    void onNotifyRootItem(uint32_t a, uint32_t b) override {
        Add("root " + std::to_string(a) + " " + std::to_string(b));
    }
    void onNotifyMenuRow(uint32_t a, uint32_t b) override {
        Add("row " + std::to_string(a) + " " + std::to_string(b));
    }
    void onNotifyRecord(uint32_t i, const char* name) override {
        Add("record " + std::to_string(i) + " " + name);
    }
    void onApplicationLaunched(uint32_t ok) override { Add("launched " + std::to_string(ok)); }

    // The next n lines (fewer when they do not come within a while).
    std::vector<std::string> Take(size_t n) {
        // With n = 0 the condition holds at once and the result is empty, so Take(0) doesn't prove
        // that nothing was reported. Tests that need this call TakeAll at the end.
        std::unique_lock<std::mutex> g(lock);
        changed.wait_for(g, std::chrono::seconds(30), [&] { return lines.size() >= n; });
        std::vector<std::string> out(lines.begin(),
                                     lines.begin() + static_cast<long>(std::min(n, lines.size())));
        lines.erase(lines.begin(), lines.begin() + static_cast<long>(out.size()));
        return out;
    }
    std::vector<std::string> TakeAll() {
        // Doesn't wait, so it suits reports made during the call itself, like the root list, or a
        // check after Quiet().
        std::lock_guard<std::mutex> g(lock);
        return std::exchange(lines, {});
    }
};

using Lines = std::vector<std::string>;

// Most significant byte first, the order the iPod's frames use here: 10 becomes 00 00 00 0A.
std::vector<uint8_t> Be32(uint32_t v) {
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
            static_cast<uint8_t>(v)};
}

class IapBrowserTest : public IapIpodFixture {
protected:
    void SetUp() override {
        IapIpodFixture::SetUp();
        StartLink();
        m_browser = new CIapBrowser;
        // The browser is given a pointer to m_reports, which belongs to the fixture and so
        // outlives the reference released in TearDown.
        m_browser->SetListener(&m_reports);
    }
    void TearDown() override {
        m_browser.Reset();
        IapIpodFixture::TearDown();
    }
    void ExtendedAck(uint16_t command, uint8_t status) {
        // The status comes first, then the acknowledged command, high byte first: command 0x003B
        // with status 0 is sent as 00 00 3B.
        Answer(4, 0x0001, {status, static_cast<uint8_t>(command >> 8), static_cast<uint8_t>(command)});
    }
    void Record(uint32_t index, const std::string& name) {
        // The body is the index, the name and a closing zero: Record(10, "ten") sends 00 00 00 0A
        // 74 65 6E 00.
        Bytes p = Be32(index);
        p.insert(p.end(), name.begin(), name.end());
        p.push_back(0);
        Answer(4, 0x001B, p);
    }
    // "lingo:command params" of each frame.
    static Lines Sent(const std::vector<Frame>& frames) {
        // Lingo 4, command 0x003B with the single parameter 1 becomes "4:003B 01". Text makes a
        // failed comparison readable.
        Lines out;
        for (const auto& f : frames) {
            char head[16];
            std::snprintf(head, sizeof(head), "%u:%04X", f.lingo, f.command);
            std::string line = head;
            for (uint8_t b : f.params) {
                char hex[4];
                std::snprintf(hex, sizeof(hex), " %02X", b);
                line += hex;
            }
            out.push_back(line);
        }
        return out;
    }
    Lines Sent(size_t n) { return Sent(Expect(n)); }
    // Into the audio hierarchy's category list.
    void OpenAudio() {
        // The count of 8 is reported after the reset is acknowledged, without a count request to
        // the iPod: the browser knows its own menu rows.
        m_browser->Select(0, 0);
        ASSERT_EQ(Sent(2), (Lines{"4:0016", "4:003B 01"}));
        ExtendedAck(0x003B, 0);
        ASSERT_EQ(m_reports.Take(1), (Lines{"count 8"}));
    }
    // Row 1 (artists), then artist 4: at the albums.
    void OpenAlbumsOfArtist4() {
        OpenAudio();
        // Choosing a row only asks for the count of its category. Choosing a record in it sends a
        // selection (0017), and the count of the next category is requested once that is
        // acknowledged.
        m_browser->Select(1, 0);
        ASSERT_EQ(Sent(1), (Lines{"4:0018 02"}));
        m_browser->Select(4, 0);
        ASSERT_EQ(Sent(1), (Lines{"4:0017 02 00 00 00 04"}));
        ExtendedAck(0x0017, 0);
        ASSERT_EQ(Sent(1), (Lines{"4:0018 03"}));
        ASSERT_EQ(m_browser->GetLevel(), 2);
    }

    Reports m_reports;
    IapRef<CIapBrowser> m_browser;
};

TEST_F(IapBrowserTest, EntersTheExtendedModeByTheIpodsAnswers) {
    m_browser->Start();
    EXPECT_EQ(Sent(2), (Lines{"0:004B 04", "0:004F"}));
    // The mode is requested only after this answer: first the browser sends its own eight event
    // bytes, then 0037.
    Answer(0, 0x51, {0, 0, 0, 0, 0, 0, 0xFF, 0});
    EXPECT_EQ(Sent(2), (Lines{"0:0049 00 00 00 00 00 00 02 04", "0:0037 01"}));
    struct Case {
        uint8_t command, status;
        Lines sent, reports;
    };
    // The cases run in order on one browser, so its state carries over. Status 4 to 0x37 or 0x4F
    // makes it fall back to command 0x05, whose success reports mode 1 just as that of 0x37 does.
    // The last report is "mode 0", which is why the extended mode is off at the end.
    const Case cases[] = {
        {0x37, 0, {}, {"mode 1"}}, {0x37, 4, {"0:0005"}, {}}, {0x37, 2, {}, {}}, {0x4F, 4, {"0:0005"}, {}},
        {0x4F, 0, {}, {}},         {0x05, 0, {}, {"mode 1"}}, {0x05, 6, {}, {}}, {0x05, 2, {}, {"mode 0"}},
        {0x06, 0, {}, {"mode 0"}}, {0x06, 4, {}, {}},
    };
    for (const auto& c : cases) {
        Ack(c.command, c.status);
        EXPECT_EQ(Sent(c.sent.size()), c.sent) << int(c.command) << " " << int(c.status);
        EXPECT_EQ(m_reports.Take(c.reports.size()), c.reports) << int(c.command) << " " << int(c.status);
    }
    // The cases that expect nothing don't wait, so a stray frame or report from the last of them
    // would show up only here.
    EXPECT_TRUE(Quiet().empty());
    EXPECT_TRUE(m_reports.TakeAll().empty());
    EXPECT_FALSE(m_browser->IsExtendedMode());
}

TEST_F(IapBrowserTest, ReportsTheRootListAndTheMenuRowsWithinTheirBounds) {
    m_browser->GetRecords(0, 10);
    EXPECT_EQ(m_reports.TakeAll(), (Lines{"root 0 0", "root 1 1"}));
    // Start plus count wraps here: 1 + 0xFFFFFFFF is 0 in 32 bits. A bound computed that way would
    // report nothing, yet entry 1 has to come.
    m_browser->GetRecords(1, 0xFFFFFFFF);
    EXPECT_EQ(m_reports.TakeAll(), (Lines{"root 1 1"}));
    // Past the root list: nothing is opened.
    m_browser->Select(2, 0);
    EXPECT_TRUE(Quiet().empty());
    EXPECT_TRUE(m_browser->IsIdle());
    OpenAudio();
    EXPECT_TRUE(m_browser->IsAtCategoryList());
    // Rows 5 to 14 are requested, and the list is cut off at the eighth row, number 7.
    m_browser->GetRecords(5, 10);
    EXPECT_EQ(m_reports.TakeAll(), (Lines{"row 5 5", "row 6 6", "row 7 7"}));
    // Past the eight rows: nothing is selected.
    m_browser->Select(8, 0);
    EXPECT_TRUE(Quiet().empty());
    EXPECT_TRUE(m_browser->IsAtCategoryList());
    EXPECT_EQ(m_browser->GetMenuRow(), 0);
}

TEST_F(IapBrowserTest, FetchesRecordsInPagesOfTenEachAfterTheLastOfThePreviousOne) {
    OpenAudio();
    // In the rows these tests open, the category sent is the row plus one: row 4 asks for category
    // 05, row 1 for 02.
    m_browser->Select(4, 0); // all tracks
    EXPECT_EQ(Sent(1), (Lines{"4:0018 05"}));
    EXPECT_TRUE(m_browser->IsLeaf());
    EXPECT_TRUE(m_browser->IsTrack());
    m_browser->GetRecords(0, 25);
    // The 25 records split into pages starting at 0, 10 and 20 (0x14), the last with the remaining
    // 5.
    const Lines pages[] = {{"4:001A 05 00 00 00 00 00 00 00 0A"},
                           {"4:001A 05 00 00 00 0A 00 00 00 0A"},
                           {"4:001A 05 00 00 00 14 00 00 00 05"}};
    uint32_t index = 0;
    for (const auto& page : pages) {
        ASSERT_EQ(Sent(1), page);
        // Read before the inner loop moves the index on, so it sees 0, 10 and 20.
        const uint32_t size = index < 20 ? 10 : 5;
        for (uint32_t i = 0; i < size; ++i, ++index) {
            // Just before the page's last record is sent, the browser must still be silent.
            // Requesting the next page early would mix the records of two pages.
            if (i + 1 == size) {
                EXPECT_TRUE(Quiet().empty())
                    << "a page before the last record of the one before, at " << index;
            }
            Record(index, "t" + std::to_string(index));
            EXPECT_EQ(m_reports.Take(1),
                      (Lines{"record " + std::to_string(index) + " t" + std::to_string(index)}));
        }
    }
    EXPECT_TRUE(Quiet().empty());
    // A record nobody asked for now is dropped.
    Record(25, "late");
    EXPECT_TRUE(Quiet().empty());
    EXPECT_TRUE(m_reports.TakeAll().empty());
    // A selection at a track level plays nothing here.
    m_browser->Select(3, 0);
    EXPECT_TRUE(Quiet().empty());
}

TEST_F(IapBrowserTest, DropsARecordOutOfOrderAndReadsOnlyInsideTheBody) {
    OpenAudio();
    m_browser->Select(4, 0);
    // Takes the count request off the queue, so that the next Sent sees the page request.
    Sent(1);
    // Opens a page for records 10 to 14. Only three of them are delivered, so the page stays open
    // to the end and no further request is due.
    m_browser->GetRecords(10, 5);
    EXPECT_EQ(Sent(1), (Lines{"4:001A 05 00 00 00 0A 00 00 00 05"}));
    Record(10, "ten");
    Record(12, "twelve");                   // out of order: dropped, the page waits
    Answer(4, 0x001B, {0, 0, 0});           // too short for an index
    Answer(4, 0x001B, {0, 0, 0, 11, 'x'});  // a name that runs to the body's end
    Answer(4, 0x0019, {0, 0, 1});           // a count too short
    Answer(0, 0x51, {0, 0, 0, 0, 0, 0, 0}); // seven event bytes of eight
    Answer(0, 0x2A, {});                    // a preference without its class
    Answer(4, 0x0001, {0, 0});              // an acknowledgement without its command
    // The same record is accepted now that 11 has arrived.
    Record(12, "twelve");
    // The order shows that the first "twelve" was dropped: had it been taken, record 12 would
    // stand before record 11.
    EXPECT_EQ(m_reports.Take(3), (Lines{"record 10 ten", "record 11 x", "record 12 twelve"}));
    EXPECT_TRUE(Quiet().empty());
    EXPECT_TRUE(m_reports.TakeAll().empty());
}

TEST_F(IapBrowserTest, TheVideoHierarchyOpensAtTheGenresAndGoesBackToTheRootList) {
    m_browser->Select(1, 0);
    EXPECT_EQ(Sent(2), (Lines{"4:0016", "4:003B 02"}));
    EXPECT_EQ(m_browser->GetHierarchy(), 2);
    // This acknowledgement leads straight to the genre count without another Select, which leaves
    // the browser at row 3, level 1.
    ExtendedAck(0x003B, 0);
    EXPECT_EQ(Sent(1), (Lines{"4:0018 04"}));
    EXPECT_EQ(m_browser->GetMenuRow(), 3);
    EXPECT_EQ(m_browser->GetLevel(), 1);
    Answer(4, 0x0019, Be32(3));
    EXPECT_EQ(m_reports.Take(1), (Lines{"count 3"}));

    // Back sends the same reset as opening did, but its acknowledgement now leads to the root
    // list. What the acknowledgement of 003B means therefore depends on the direction the browser
    // is going.
    m_browser->Back();
    EXPECT_EQ(Sent(2), (Lines{"4:0016", "4:003B 02"}));
    ExtendedAck(0x003B, 0);
    EXPECT_EQ(m_reports.Take(1), (Lines{"count 2"}));
    EXPECT_TRUE(m_browser->IsIdle());

    // A refused reset of the video hierarchy returns to the root list as well.
    m_browser->Select(1, 0);
    Sent(2);
    ExtendedAck(0x003B, 2);
    EXPECT_EQ(m_reports.Take(1), (Lines{"count 2"}));
    EXPECT_TRUE(m_browser->IsIdle());
    EXPECT_TRUE(Quiet().empty());
}

TEST_F(IapBrowserTest, GoesUpALevelWithTheUpIndexAndAsksForTheCountAgain) {
    OpenAlbumsOfArtist4();
    // Going up is a selection in the artists' category with FFFFFFFF in place of a record index.
    // Once it is acknowledged, the artist count is requested again.
    m_browser->Back();
    EXPECT_EQ(Sent(1), (Lines{"4:0017 02 FF FF FF FF"}));
    ExtendedAck(0x0017, 0);
    EXPECT_EQ(Sent(1), (Lines{"4:0018 02"}));
    EXPECT_EQ(m_browser->GetLevel(), 1);
    // Back to the category list: the audio hierarchy is reset and reports its eight rows again.
    m_browser->Back();
    EXPECT_EQ(Sent(2), (Lines{"4:0016", "4:003B 01"}));
    ExtendedAck(0x003B, 0);
    EXPECT_EQ(m_reports.Take(1), (Lines{"count 8"}));
    EXPECT_TRUE(m_browser->IsAtCategoryList());
    // From the category list to the root list no answer from the iPod is needed: the count of 2
    // comes without an acknowledgement.
    m_browser->Back();
    EXPECT_EQ(m_reports.Take(1), (Lines{"count 2"}));
    EXPECT_TRUE(m_browser->IsIdle());
}

TEST_F(IapBrowserTest, ARefusedSelectionKeepsTheLevelAndAsksForNoCount) {
    OpenAudio();
    m_browser->Select(1, 0);
    Sent(1);
    m_browser->Select(4, 0);
    Sent(1);
    ExtendedAck(0x0017, 2);
    EXPECT_TRUE(Quiet().empty());
    // The level went from 1 to 2 with the Select, and the refusal doesn't take it back. What the
    // refusal prevents is the count request that would follow.
    EXPECT_EQ(m_browser->GetLevel(), 2);
    // The acknowledgement's registration went with it: a second one fetches nothing either.
    ExtendedAck(0x0017, 0);
    EXPECT_TRUE(Quiet().empty());
}

TEST_F(IapBrowserTest, LaunchesAnApplicationRetryingOnceWithOption1) {
    EXPECT_TRUE(m_browser->LaunchApplication("com.example.app", TRUE));
    const Bytes app{'c', 'o', 'm', '.', 'e', 'x', 'a', 'm', 'p', 'l', 'e', '.', 'a', 'p', 'p', 0};
    Frame first = ExpectOne();
    EXPECT_EQ(first.command, 0x64);
    // The middle byte is the option: TRUE starts with 2 and falls back to 1 after status 4. The
    // name follows with its closing zero.
    Bytes expected{0x00, 0x02, 0x00};
    expected.insert(expected.end(), app.begin(), app.end());
    EXPECT_EQ(first.params, expected);
    // Awaiting the acknowledgement: a second request is refused and sends nothing.
    EXPECT_FALSE(m_browser->LaunchApplication("other", TRUE));
    EXPECT_TRUE(Quiet().empty());
    Ack(0x64, 4);
    Frame retry = ExpectOne();
    expected[1] = 0x01;
    EXPECT_EQ(retry.params, expected);
    // Option 1 was the last attempt, so a second status 4 ends the launch with "launched 0" and a
    // new request is accepted again.
    Ack(0x64, 4);
    EXPECT_EQ(m_reports.Take(1), (Lines{"launched 0"}));
    // With FALSE the launch uses option 1 from the start.
    EXPECT_TRUE(m_browser->LaunchApplication("com.example.app", FALSE));
    EXPECT_EQ(ExpectOne().params[1], 0x01);
    Ack(0x64, 0);
    EXPECT_EQ(m_reports.Take(1), (Lines{"launched 1"}));
    m_browser->RequestNowPlayingApplication();
    EXPECT_EQ(Sent(1), (Lines{"0:0065"}));
}

TEST_F(IapBrowserTest, AnswersThePreferenceClassesItKnows) {
    // The answer repeats the class and gives 1 as the next byte, or 0 for class 12. Class 3 gets
    // no answer at all.
    const std::pair<uint8_t, Lines> cases[] = {
        {0, {"0:002B 00 01 00"}},  {1, {"0:002B 01 01 00"}},  {8, {"0:002B 08 01 00"}},
        {10, {"0:002B 0A 01 00"}}, {12, {"0:002B 0C 00 00"}}, {3, {}},
    };
    for (const auto& [preferenceClass, sent] : cases) {
        // The second byte of the request, 5, doesn't appear in the answers.
        Answer(0, 0x2A, {preferenceClass, 5});
        // Quiet() collects whatever was sent, so a missing answer and an unexpected one both show,
        // which waiting for a fixed number of frames couldn't do for class 3.
        EXPECT_EQ(Sent(Quiet()), sent) << int(preferenceClass);
    }
}

} // namespace
