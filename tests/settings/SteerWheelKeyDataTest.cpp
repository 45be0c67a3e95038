// The steering-wheel key data through the advanced page: the default file and its download when the unit
// keeps the table, a stored table sent as it is, the resistor number rewriting the file, the query loop
// over codes 32..44 and its end, the MCU update stopping it, the cancel on leaving, and the bounded
// key-value list.
#include <cstdio>

#include "AudioPagesFixture.h"
#include "settings/PanelSettingAdvanced.h"

namespace {

using P = CPanelSettingAdvanced;
using K = CSteerWheelKeyData;

// Drives the advanced settings page with MCU items set straight on the link, and checks the
// commands read at the link's far end, the table file and the state behind page.SteerWheel(). A
// full state with item 12 at 1 loads or creates the file and downloads it. With 0 it starts the
// timed query loop, where command 184 asks for a code and item 184 brings the answer. The helpers
// need the page linked and initialised by SetUp; the last test uses the data class without a page.
class SteerWheelTest : public AudioPagesTest {
protected:
    void SetUp() override {
        AudioPagesTest::SetUp();
        OpenLink();
        page.SetCommander(m_link.get());
        page.Initialize(13, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
    }
    void FullState(BYTE study) {
        m_link->items[12] = study;
        page.OnMCUCmd(0, reinterpret_cast<LPARAM>(m_link.get()));
    }
    // The value is stored first because the notice carries just the id and the link, so the page
    // has to read the value back from the link. 0x10000 marks a single item with its id in the low
    // bits: id 180 gives 0x100B4.
    void Item(int id, BYTE value) {
        m_link->items[id] = value;
        page.OnMCUCmd(0x10000 | id, reinterpret_cast<LPARAM>(m_link.get()));
    }
    static std::vector<BYTE> ReadFile() {
        // 64 bytes leave room beyond the 38 of a record, so a file that grew would show in the
        // size. A missing file and an empty one both come back as an empty vector.
        std::vector<BYTE> bytes(64);
        FILE* f = _wfopen(K::kFile, u"rb");
        if (!f)
            return {};
        bytes.resize(fread(bytes.data(), 1, bytes.size(), f));
        fclose(f);
        return bytes;
    }
    static void WriteFile(const std::vector<BYTE>& bytes) {
        // CreateDirectory makes one level at a time, so the parent goes first. For a folder that
        // already exists the call fails, and that result is ignored.
        CreateDirectory(u"\\ResidentFlash\\", nullptr);
        CreateDirectory(K::kFolder, nullptr);
        FILE* f = _wfopen(K::kFile, u"wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    // The download a record gives: 113, 112, then 109, 110, 111 per key.
    static McuCommandList Download(const std::array<BYTE, K::kRecordSize>& r) {
        // Byte 1, the learned flag, goes ahead of byte 0, the resistor number. Keys follow in
        // threes from byte 2: for k = 1, bytes 5, 6 and 7 go out as 109, 110 and 111. Twelve keys
        // make 2 + 36 = 38 commands.
        McuCommandList out{{113, r[1]}, {112, r[0]}};
        for (int k = 0; k < K::kEntries; ++k) {
            out.emplace_back(109, r[2 + 3 * k]);
            out.emplace_back(110, r[3 + 3 * k]);
            out.emplace_back(111, r[4 + 3 * k]);
        }
        return out;
    }
    // The queries of the next ticks, each answered with level when given.
    std::vector<int> Queries(int ticks) {
        // Sends no answer itself, so a code repeats until the test answers through Item(184, ...).
        // Other commands read along the way are dropped.
        std::vector<int> codes;
        for (int i = 0; i < ticks; ++i) {
            Advance(200, 200);
            for (int v : Values(McuCommands(30), 184))
                codes.push_back(v);
        }
        return codes;
    }
    McuCommandList McuCommands(int quietMs = 200) { return ReadMcuCommands(m_peer, quietMs); }

    P page;
};

} // namespace

TEST_F(SteerWheelTest, WithoutItsFolderTheDefaultsAreWrittenAndDownloaded) {
    FullState(1);
    const std::vector<BYTE> file = ReadFile();
    ASSERT_EQ(file.size(), 38u);
    EXPECT_EQ(file[0], 0x00);
    EXPECT_EQ(file[1], 0x00);
    EXPECT_EQ((std::vector<BYTE>(file.begin() + 2, file.begin() + 8)),
              (std::vector<BYTE>{0x20, 0xFF, 0x03, 0x21, 0xFF, 0x03}));
    // Twelve keys from 0x20 on end at 0x2B, code 43. Code 44, which the query loop also asks for,
    // has no place in the file.
    EXPECT_EQ((std::vector<BYTE>(file.end() - 3, file.end())), (std::vector<BYTE>{0x2B, 0xFF, 0x03}));
    const McuCommandList sent = McuCommands();
    ASSERT_EQ(sent.size(), 38u);
    EXPECT_EQ(sent, Download(K::DefaultRecord()));
    EXPECT_TRUE(page.SteerWheel().KeyValues().empty()) << "a table not learned adds no entries";
}

TEST_F(SteerWheelTest, AStoredLearnedTableIsSentAsItIsAndItsKeysListed) {
    const auto defaults = K::DefaultRecord();
    std::vector<BYTE> stored(defaults.begin(), defaults.end());
    stored[0] = 4;
    stored[1] = 1;
    // The level of key k sits at byte 3 + 3k, so bytes 3 and 6 belong to codes 0x20 and 0x21.
    stored[3] = 0x40; // VOL_MINUS learned
    stored[6] = 0x80;
    WriteFile(stored);
    FullState(1);
    std::array<BYTE, K::kRecordSize> want{};
    std::copy(stored.begin(), stored.end(), want.begin());
    EXPECT_EQ(McuCommands(), Download(want));
    EXPECT_TRUE(page.SteerWheel().IsCalibrated());
    EXPECT_TRUE(
        Logged("MSG:[CPanelSettingAdvanced::CheckCalibrate]: invalid STW count :0 m_bCalibrated:1\r\n"));

    // Byte 0 alone may change, from 4 to 5. A rewrite from the defaults would lose the flag and
    // the learned levels.
    Item(180, 5);
    const std::vector<BYTE> file = ReadFile();
    ASSERT_EQ(file.size(), 38u);
    EXPECT_EQ(file[0], 5);
    EXPECT_TRUE(std::equal(file.begin() + 1, file.end(), stored.begin() + 1));
}

TEST_F(SteerWheelTest, ResistanceWhileTheMcuKeepsTheTableIsOnlyLogged) {
    FullState(0);
    Item(180, 9);
    EXPECT_TRUE(ReadFile().empty());
    EXPECT_TRUE(Logged("MSG:OnMCUCmd: MCU_KEY_STUDY_RESISTANCE[9] \r\n"));
    // Three bytes cover the resistor number, the flag and the first key's code, so byte 4 must
    // keep its default 3.
    std::vector<BYTE> shortFile = {7, 1, 0x20};
    WriteFile(shortFile);
    FullState(1);
    EXPECT_EQ(page.SteerWheel().Resistance(), 7) << "a short file replaces only what it has";
    EXPECT_EQ(page.SteerWheel().Record()[4], 3);
}

TEST_F(SteerWheelTest, TheQueryAsksCodes32To44EachUntilAnsweredAndThenStops) {
    FullState(0);
    EXPECT_EQ(Queries(2), (std::vector<int>{32, 32})) << "an unanswered query repeats every 200 ms";
    std::vector<int> asked;
    for (int code = 32; code <= 44; ++code) {
        // Each answer releases the next code, and 255 counts as an answer too. The one for 32
        // brings 33, and the one for 44 brings none, which leaves the 12 codes 33 to 44.
        Item(184, code == 36 ? 0x50 : 255);
        for (int c : Queries(1))
            asked.push_back(c);
    }
    EXPECT_EQ(asked, (std::vector<int>{33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44}))
        << "no query past HOME";
    EXPECT_EQ(page.SteerWheel().GetQueryState(), K::kIdle);
    EXPECT_TRUE(page.SteerWheel().IsCalibrated());
    EXPECT_TRUE(Queries(3).empty());
    FullState(0);
    EXPECT_TRUE(Queries(3).empty()) << "a later full state asks nothing more";
    // Entry 4 is code 36 because the 255 answers for 32 to 35 took entries 0 to 3.
    EXPECT_EQ(page.SteerWheel().KeyValues()[4].code, 36);
}

TEST_F(SteerWheelTest, AnMcuUpdateStopsTheQueryForGood) {
    FullState(0);
    // Value 1 leaves the loop running; 2 is what stops it.
    Item(255, 1);
    EXPECT_EQ(Queries(1), (std::vector<int>{32}));
    Item(255, 2);
    EXPECT_TRUE(Queries(3).empty());
    Item(255, 0);
    EXPECT_TRUE(Queries(2).empty()) << "the update flag is never cleared";
    EXPECT_TRUE(page.SteerWheel().IsMcuUpdating());
}

TEST_F(SteerWheelTest, LeavingWhileAQueryWaitsCancelsAndAsksTheSameStepAgain) {
    FullState(0);
    EXPECT_EQ(Queries(1), (std::vector<int>{32}));
    Item(184, 255);
    EXPECT_EQ(Queries(1), (std::vector<int>{33}));
    page.OnQuitPanel(0, 0, nullptr);
    EXPECT_EQ(McuCommands(), (McuCommandList{{186, 0}}));
    EXPECT_EQ(page.SteerWheel().Record(), K::DefaultRecord());
    EXPECT_EQ(page.SteerWheel().GetQueryState(), K::kIdle);
    // The cancel did not move the step on, so the next tick asks for 33 again, even with the page
    // left.
    EXPECT_EQ(Queries(1), (std::vector<int>{33}));
    page.SetLock(TRUE);
    EXPECT_EQ(Values(McuCommands(), 186), (std::vector<int>{0})) << "locking cancels as leaving does";
    page.SetLock(FALSE);
    Item(184, 255);
    page.OnQuitPanel(0, 0, nullptr);
    EXPECT_TRUE(Values(McuCommands(), 186).empty()) << "nothing to cancel while idle";
}

TEST_F(SteerWheelTest, TheKeyValueListStaysBoundedAndKeepsItsAnswer) {
    K data;
    // A cancel without a link still adds an unlearned entry, and 100 of them fill the list to its
    // cap.
    for (int i = 0; i < 100; ++i)
        data.Cancel(nullptr);
    EXPECT_EQ(data.KeyValues().size(), K::kMaxUnlearnedEntries);
    data.ShowKeyValue(33, 0x60);
    EXPECT_EQ(data.KeyValues().size(), K::kMaxUnlearnedEntries + 1)
        << "the first learned entry is still kept";
    data.CheckCalibrate();
    EXPECT_TRUE(data.IsCalibrated());
    for (int i = 0; i < 10; ++i)
        data.Cancel(nullptr);
    // The list is already one past the cap, so neither the ten cancels nor code 34 may lengthen
    // it.
    data.ShowKeyValue(34, 0x70);
    EXPECT_EQ(data.KeyValues().size(), K::kMaxUnlearnedEntries + 1);
    data.CheckCalibrate();
    EXPECT_TRUE(data.IsCalibrated());
    EXPECT_TRUE(Logged("invalid STW count :255 m_bCalibrated:1\r\n"));
}
