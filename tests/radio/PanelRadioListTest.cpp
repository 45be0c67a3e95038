// The station list with the radio controller: what a scan's reports list in each region, next and
// previous, favourites and the station counter, the region rule, taps that tune, and its files.
#include <filesystem>
#include <fstream>

#include "gui/ListItemGL.h"
#include "radio/RadioStationFile.h"
#include "RadioFixture.h"

namespace {

// Runs the station list, the main screen and the wrapper together on one simulated tuner. The
// helpers write the tuner's items and then notify the three panels, as a report would; radio
// commands sent by the tests go through the wrapper, and the resulting tuner commands are
// compared. Create must come first, since the panels need their commander. Stations are kept by
// band and region, so the tests change the region between reports to see where a station ends up.
class RadioListTest : public RadioTest {
protected:
    void Create() {
        list.Initialize(0x30001, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        main.Initialize(0x30000, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        CreateWrapper();
        list.SetCommander(&link);
        main.SetCommander(&link);
    }
    // A wParam of 0 announces the whole set of items, 0x10000 plus an id a single one. The casts
    // give the three panels one pointer type, which the braced list needs.
    void All(WPARAM wParam) {
        for (CPanelGL* p :
             {static_cast<CPanelGL*>(&list), static_cast<CPanelGL*>(&main), static_cast<CPanelGL*>(&wrapper)})
            p->OnMCUCmd(wParam, reinterpret_cast<LPARAM>(&link));
    }
    void State(int region, int band, DWORD hz) {
        link.items[16] = static_cast<BYTE>(region);
        link.items[129] = static_cast<BYTE>(band);
        // The frequency is split over two items. On FM 95300000 gives 95 and 30, on AM 999000
        // gives 9 and 99.
        link.items[131] = static_cast<BYTE>(band ? hz / 100000 : hz / 1000000);
        link.items[132] = static_cast<BYTE>(band ? hz / 1000 % 100 : hz / 10000 % 100);
        All(0);
    }
    void ItemAll(int id, BYTE value) {
        link.items[id] = value;
        All(0x10000 + id);
    }
    void Tuned(DWORD hz) {
        const int band = link.items[129];
        // The upper part is written without a notice and the lower part announced, so the panels
        // see the complete pair and not a mix of old and new.
        link.items[131] = static_cast<BYTE>(band ? hz / 100000 : hz / 1000000);
        ItemAll(132, static_cast<BYTE>(band ? hz / 1000 % 100 : hz / 10000 % 100));
    }
    void Found(DWORD hz) {
        // The band follows from the frequency, not from the band the tuner is on, so an AM station
        // can be reported while FM is shown.
        const bool am = hz <= 2000000;
        link.items[58] = static_cast<BYTE>(am ? hz / 100000 : hz / 1000000);
        ItemAll(59, static_cast<BYTE>(am ? hz / 1000 % 100 : hz / 10000 % 100));
    }
    std::vector<std::u16string> Rows(int idControl) {
        std::vector<std::u16string> rows;
        const CListBoxGL& l = list.List(idControl);
        // A row without text is listed as an empty string, because building a string from a null
        // pointer is not allowed.
        for (int i = 0; i < l.GetItemCount(); ++i)
            rows.push_back(l.GetItemText(i) ? l.GetItemText(i) : u"");
        return rows;
    }
    std::filesystem::path FileOf(const std::string& name) {
        return m_root / "ResidentFlash" / "Radio" / name;
    }
};

} // namespace

TEST_F(RadioListTest, AScanListsItsStationsInOrderAndEachRegionKeepsItsOwn) {
    Create();
    State(0, 0, 87500000);
    SendRadioCommand(RADIO_CMD_AUTO_SEARCH, 1);
    EXPECT_EQ(Sent(), (McuCommandList{{59, 1}}));
    for (DWORD hz : {88100000u, 95300000u, 106800000u})
        Found(hz);
    Found(95300000); // listed already: neither a row nor a record
    // 30 and 0 make 30 MHz, which must not appear in either list.
    link.items[58] = 30;
    ItemAll(59, 0); // neither band
    EXPECT_EQ(Rows(CPanelRadioList::IDC_FM_LIST),
              (std::vector<std::u16string>{u"88.10 MHz", u"95.30 MHz", u"106.80 MHz"}));
    EXPECT_EQ(list.Stations(0, 0).size(), 3u);
    Found(999000);
    EXPECT_EQ(Rows(CPanelRadioList::IDC_AM_LIST), (std::vector<std::u16string>{u"999 KHz"}));
    // Found while another region is shown: stored for the tuner's region, once, no row.
    list.SetTunerRegion(1, 0);
    Found(91500000);
    Found(91500000);
    EXPECT_EQ(list.Stations(0, 1).size(), 1u);
    EXPECT_EQ(Rows(CPanelRadioList::IDC_FM_LIST).size(), 3u);
    // A new scan empties the band's rows and the shown region's records.
    list.SetTunerRegion(0, 0);
    SendRadioCommand(RADIO_CMD_AUTO_SEARCH, 1);
    EXPECT_TRUE(Rows(CPanelRadioList::IDC_FM_LIST).empty());
    EXPECT_TRUE(list.Stations(0, 0).empty());
    // The scan ran on FM, so the AM row found earlier stays.
    EXPECT_EQ(Rows(CPanelRadioList::IDC_AM_LIST).size(), 1u);
}

TEST_F(RadioListTest, NextAndPreviousTuneTheNeighboursWrappingAndSeekWithFewerThanTwo) {
    Create();
    State(0, 0, 88100000);
    Found(88100000);
    EXPECT_EQ(list.NextFMStation(), -1) << "one row: the controller seeks";
    SendRadioCommand(RADIO_CMD_NEXT_STATION, 0);
    // With a single row there is no neighbour to tune, so a seek upwards is sent instead.
    EXPECT_EQ(Sent(), (McuCommandList{{60, 225}}));
    Found(95300000);
    Found(106800000);
    SendRadioCommand(RADIO_CMD_PREV_STATION, 0);
    // Tuning takes three commands: 65, then the two halves of the frequency, 106 and 80 for 106.80
    // MHz.
    EXPECT_EQ(Sent(), (McuCommandList{{65, 1}, {62, 106}, {63, 80}})) << "from the first, round to the last";
    // The command alone does not move the simulated tuner. Its report has to be played back before
    // the next step can start from the last station.
    Tuned(106800000);
    SendRadioCommand(RADIO_CMD_NEXT_STATION, 0);
    EXPECT_EQ(Sent(), (McuCommandList{{65, 1}, {62, 88}, {63, 10}}));
    // The neighbours are found from the row of the tuned frequency. 93.0 MHz has no row, so this
    // seeks although three stations are listed.
    Tuned(93000000); // not listed
    SendRadioCommand(RADIO_CMD_NEXT_STATION, 0);
    EXPECT_EQ(Sent(), (McuCommandList{{60, 225}}));
}

TEST_F(RadioListTest, FavouritesAndTheStationCounter) {
    Create();
    State(0, 0, 95300000);
    for (DWORD hz : {88100000u, 95300000u, 106800000u})
        Found(hz);
    SendRadioCommand(RADIO_CMD_UPDATE_STATION_INDEX, 95300000);
    // The position counts from 1: 95.3 MHz is the second of three.
    EXPECT_EQ(std::u16string(main.GetStationCounter()), u"2/3");
    SendRadioCommand(RADIO_CMD_TOGGLE_FAVORITE, 95300000);
    EXPECT_TRUE(list.IsFavorite(95300000));
    EXPECT_EQ(main.QuickFav(0, 0).dwFreq, 95300000u) << "the first free quick favourite takes it";
    EXPECT_EQ(Rows(CPanelRadioList::IDC_FAVORITES), (std::vector<std::u16string>{u"95.30 MHz"}));
    SendRadioCommand(RADIO_CMD_ADD_FAVORITE, 95300000); // held already
    EXPECT_EQ(Rows(CPanelRadioList::IDC_FAVORITES).size(), 1u);
    // An RDS name renames the row, in the list and among the favourites.
    list.SetStationPS(u"COAST");
    EXPECT_EQ(Rows(CPanelRadioList::IDC_FAVORITES), (std::vector<std::u16string>{u"95.30 MHz (COAST)"}));
    EXPECT_EQ(std::u16string(list.Stations(0, 0)[1].szName), u"95.30 MHz (COAST)");
    SendRadioCommand(RADIO_CMD_TOGGLE_FAVORITE, 95300000);
    EXPECT_FALSE(list.IsFavorite(95300000));
    // Taking the favourite away also empties the quick slot it had been given.
    EXPECT_EQ(main.QuickFav(0, 0).dwFreq, 0u);
    SendRadioCommand(RADIO_CMD_UPDATE_STATION_INDEX, 93000000);
    // A frequency that is not in the list clears the counter instead of leaving the old 2/3.
    EXPECT_EQ(std::u16string(main.GetStationCounter()), u"");
}

TEST_F(RadioListTest, AFixedRegionSettingAnswersAnotherRegionWithCommandThirtyOne) {
    Create();
    // The setting is not always the region's own number: 4 asks for region 0 and 15 for region 2,
    // while 7 below stands for itself. Command 31 carries the region, not the setting.
    config.GetData().idRadioRegion = 4;
    State(1, 0, 87500000);
    EXPECT_EQ(Sent(), (McuCommandList{{31, 0}}));
    EXPECT_TRUE(Logged("MSG:RADIO:RadioMain: Reset radio region.0\r\n"));
    State(2, 0, 65000000);
    EXPECT_TRUE(Sent().empty()) << "regions 0 and 2 are taken as reported";
    config.GetData().idRadioRegion = 15;
    State(5, 0, 87500000);
    EXPECT_EQ(Sent(), (McuCommandList{{31, 2}}));
    config.GetData().idRadioRegion = 7;
    State(5, 0, 87500000);
    EXPECT_EQ(Sent(), (McuCommandList{{31, 7}}));
    // The tuner still reports 5, but the list already uses the region that was asked for.
    EXPECT_EQ(list.GetRegion(), 7);
}

TEST_F(RadioListTest, TappedRowsTuneAndAFavouriteOfAnotherRegionChangesTheRegionFirst) {
    Create();
    State(0, 1, 999000);
    Found(88100000);
    // Done after Create and the report, which need the wrapper in place. From here on a command
    // stays in the record and does not reach the tuner.
    s_wrapper = nullptr; // the commands are only recorded
    Clear();
    list.SetPage(CPanelRadioList::kPageFM);
    // The handler takes the tapped row from the selection, so the row is selected before the
    // message is sent. List returns a const reference, hence the cast.
    const_cast<CListBoxGL&>(list.List(CPanelRadioList::IDC_FM_LIST)).SetCurSel(0);
    list.HandleControlMSG(CPanelRadioList::IDC_FM_LIST, 1, 0, 0);
    // The tuner is on AM, so the band has to change before an FM frequency is tuned.
    EXPECT_EQ(RadioCommands(),
              (std::vector<std::pair<int, int>>{{RADIO_CMD_SET_BAND, 0}, {RADIO_CMD_TUNE, 88100000}}));
    Clear();
    list.AddFavorite(66320000, 0, 2, nullptr);
    // Drops whatever adding the favourite has posted, so that the tap's commands stand alone.
    Clear();
    const_cast<CListBoxGL&>(list.List(CPanelRadioList::IDC_FAVORITES)).SetCurSel(0);
    list.HandleControlMSG(CPanelRadioList::IDC_FAVORITES, 1, 0, 0);
    // 66.32 MHz lies below region 0's FM band, so the region must be set before the band and the
    // frequency.
    EXPECT_EQ(RadioCommands(),
              (std::vector<std::pair<int, int>>{
                  {RADIO_CMD_SET_REGION, 2}, {RADIO_CMD_SET_BAND, 0}, {RADIO_CMD_TUNE, 66320000}}));
}

TEST_F(RadioListTest, ThePowerOffWritesRegionsZeroAndTwoAndTheFavouritesAndARestartShowsThem) {
    Create();
    State(0, 0, 95300000);
    for (DWORD hz : {88100000u, 95300000u})
        Found(hz);
    Found(999000);
    list.AddFavorite(95300000, 0, 0, nullptr);
    list.SetTunerRegion(1, 0);
    Found(91500000); // region 1 lives in memory only
    list.OnSystemPowerStatePrepare(0);
    // Five records of 84 bytes: the current FM and AM stations, then 88.1 MHz, 95.3 MHz and 999
    // kHz.
    EXPECT_EQ(std::filesystem::file_size(FileOf("RadioPreset_0.dat")), 84u * 5);
    EXPECT_EQ(std::filesystem::file_size(FileOf("RadioFav.dat")), 84u);
    EXPECT_FALSE(std::filesystem::exists(FileOf("RadioPreset_1.dat")));
    EXPECT_FALSE(std::filesystem::exists(FileOf("RadioPreset_2.dat"))) << "nothing changed there";
    // A second panel stands for the restart: it reads the files in Initialize and shares no lists
    // with the first.
    CPanelRadioList again;
    again.Initialize(0x30001, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(again.Current(0, 0).dwFreq, 95300000u);
    ASSERT_EQ(again.Stations(0, 0).size(), 2u);
    EXPECT_EQ(again.Stations(1, 0).size(), 1u);
    EXPECT_TRUE(again.IsFavorite(95300000));
    // A file of exactly two records gives the current stations and no list.
    std::vector<RadioStationRecord> two = {again.Current(0, 0), again.Current(1, 0)};
    ASSERT_TRUE(CRadioStationFile::Write(u"\\ResidentFlash\\Radio\\RadioPreset_2.dat", two));
    // The file was written after the second panel had loaded, so a new panel is needed to read it.
    CPanelRadioList third;
    third.Initialize(0x30001, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(third.Current(0, 2).dwFreq, 95300000u);
    EXPECT_TRUE(third.Stations(0, 2).empty());
}
