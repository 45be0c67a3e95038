// The station list's memory: the found stations of each region and band, the current station of
// each, the favourites, and what the tuner's items and the list taps do with them.
#include "PanelRadioList.h"

#include <cstdio>
#include <string_view>

#include "base/AppConfig.h"
#include "gui/ListItemGL.h"
#include "gui/TexManagerGL.h"
#include "PanelRadioWrapper.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "vehicle/CommanderEx.h"
#include "windebug.h"

namespace {

// A wParam from here up names one changed item: 0x10084 is item 132. A smaller one makes OnMCUCmd
// read the whole state again.
constexpr DWORD kItemPackage = 0x10000;

const WCHAR* Res(int id) {
    const WCHAR* text = GetResString(id, -1);
    // A missing text becomes an empty one, because the result goes straight into a %s field.
    return text ? text : u"";
}

// The region number itself is stored in the row's data pointer, so there is nothing to allocate or
// free. RegionOf turns it back.
void* RegionData(int region) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(region));
}

int RegionOf(const CListItemGL* row) {
    return row ? static_cast<int>(reinterpret_cast<intptr_t>(row->GetData())) : -1;
}

bool Listed(const std::vector<RadioStationRecord>& list, DWORD dwFreq) {
    for (const RadioStationRecord& r : list)
        if (r.dwFreq == dwFreq)
            return true;
    return false;
}

} // namespace

CPanelRadioList::CPanelRadioList() = default;
CPanelRadioList::~CPanelRadioList() = default;

// Null until a texture manager is set. The region code then takes the setting as 0.
CAppConfig* CPanelRadioList::Config() const {
    return m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
}

// Formats a frequency in Hz. AM 1008000 splits into 10 and 08 and reads 1008; FM 98500000 splits
// into 98 and 50 and reads 98.50. The two-digit field keeps the zero in 08. The unit text comes
// from the resources.
void CPanelRadioList::Caption(int iBand, DWORD dwFreq, WCHAR* pText, size_t cch) const {
    if (iBand == 1)
        swprintf(pText, cch, u"%d%02d %s", static_cast<int>(dwFreq / 100000),
                 static_cast<int>(dwFreq / 1000 % 100), Res(337));
    else
        swprintf(pText, cch, u"%d.%02d %s", static_cast<int>(dwFreq / 1000000),
                 static_cast<int>(dwFreq / 10000 % 100), Res(336));
}

// The filled and the plain star change places between a favourite and any other station. The row
// is found by its frequency.
void CPanelRadioList::SetStationIcons(CListBoxGL& list, DWORD dwFreq, BOOL bFavorite) {
    list.SetItemIconsById(static_cast<int>(dwFreq), bFavorite ? &m_imgStarFilled : &m_imgStar,
                          bFavorite ? &m_imgStar : &m_imgStarFilled, 30.0f, 0.0f);
}

// Rows are added in the order the stations come (a scan reports them upwards), so that next and
// previous walk the band in frequency order.
void CPanelRadioList::AddStationRow(int iBand, const RadioStationRecord& record) {
    WCHAR caption[64];
    // A stored name takes precedence over the frequency caption.
    if (record.szName[0])
        swprintf(caption, 64, u"%s", record.szName);
    else
        Caption(iBand, record.dwFreq, caption, 64);
    CListBoxGL& list = iBand ? m_listAM : m_listFM;
    auto* row = new CListItemGL(caption, nullptr, nullptr, 70.0f);
    // The frequency is the row's id, by which selection, stars and tuning find it. The row has to
    // be in the list before its icons can be set by that id.
    list.AddItem(row, static_cast<int>(record.dwFreq));
    row->SetBackgrounds(Texture(1411), Texture(1412), Texture(1412));
    row->SetTextOffsets(10.0f, 0.0f, 10.0f);
    row->ShowSubText(FALSE);
    row->SetData(RegionData(m_iRegion));
    SetStationIcons(list, record.dwFreq, IsFavorite(record.dwFreq));
}

void CPanelRadioList::SetTunerRegion(int iRegion, int iRetune) {
    m_iTunerRegion = iRegion;
    m_bRetune = iRetune;
}

void CPanelRadioList::SelectCurrent(CListBoxGL& list) {
    int index = list.GetIndexById(static_cast<int>(m_dwCurFreq));
    if (index >= 0)
        list.SetCurSel(index);
    else
        list.ClearSelection();
}

// The list belonging to the page on show, or null for any other page, in which case the callers
// select nothing.
CListBoxGL* CPanelRadioList::ShownList() {
    switch (m_iPage) {
    case kPageFM:
        return &m_listFM;
    case kPageAM:
        return &m_listAM;
    case kPageFavorites:
        return &m_listFavorites;
    default:
        return nullptr;
    }
}

BOOL CPanelRadioList::ReselectCurrent() {
    if (CListBoxGL* list = ShownList())
        SelectCurrent(*list);
    return 1;
}

// The favourites list is itself the record of what is a favourite. Only the frequency is compared,
// so one frequency can be a favourite once, whatever its region or band.
BOOL CPanelRadioList::IsFavorite(DWORD dwFreq) const {
    return m_listFavorites.GetIndexById(static_cast<int>(dwFreq)) >= 0;
}

void CPanelRadioList::AddFavorite(DWORD dwFreq, int iBand, int iRegion, const WCHAR* pName) {
    // Frequency 0, a station already listed and a band other than 0 or 1 are ignored.
    if (!dwFreq || IsFavorite(dwFreq) || (iBand != 0 && iBand != 1))
        return;
    WCHAR caption[64];
    if (pName && pName[0])
        swprintf(caption, 64, u"%s", pName);
    else
        Caption(iBand, dwFreq, caption, 64);
    // The AM or FM tag is more than display text: OnFavoriteTap reads the band back from it.
    auto* row = new CListItemGL(caption, nullptr, iBand ? u"AM" : u"FM", 70.0f);
    m_listFavorites.AddItem(row, static_cast<int>(dwFreq));
    row->SetBackgrounds(Texture(1411), Texture(1412), Texture(1412));
    row->SetTextOffsets(10.0f, 0.0f, 10.0f);
    row->ShowSubText(FALSE);
    // The region is kept with the row so that a later tap can switch back to it.
    row->SetData(RegionData(iRegion));
    m_listFavorites.SetItemIconsById(static_cast<int>(dwFreq), &m_imgFavorite, &m_imgFavoriteSelected, 30.0f,
                                     0.0f);
    SetStationIcons(iBand ? m_listAM : m_listFM, dwFreq, TRUE);
    // Sent after the list has changed, and with the current station's frequency, not that of the
    // added one.
    SendRadioCommand(RADIO_CMD_UPDATE_STATION_INDEX, static_cast<int>(m_dwCurFreq));
    m_bFavoritesDirty = TRUE;
}

void CPanelRadioList::RemoveFavorite(DWORD dwFreq) {
    m_listFavorites.DeleteItem(static_cast<int>(dwFreq));
    // The band is not passed in, so the star is reset in both station lists.
    SetStationIcons(m_listFM, dwFreq, FALSE);
    SetStationIcons(m_listAM, dwFreq, FALSE);
    SendRadioCommand(RADIO_CMD_UPDATE_STATION_INDEX, static_cast<int>(m_dwCurFreq));
    m_bFavoritesDirty = TRUE;
    // Puts the selection back on the current station, or clears it if that was the one removed.
    SelectCurrent(m_listFavorites);
}

// Moves the selection from the current station by direction and returns the new row's id, the
// frequency to tune. It returns -1 when the current station is not listed, when there are fewer
// than two rows or when the row cannot be selected.
int CPanelRadioList::Step(CListBoxGL& list, int direction) {
    const int count = list.GetItemCount();
    const int index = list.GetIndexById(static_cast<int>(m_dwCurFreq));
    if (index < 0 || count < 2 || !list.SetCurSel(index))
        return -1;
    // Adding count keeps the remainder from going negative: of 5 rows, index 0 with -1 gives 4,
    // and index 4 with +1 gives 0.
    const int next = (index + direction + count) % count;
    list.SetCurSel(next);
    return list.GetSelectedItemId();
}

void CPanelRadioList::SetStationPS(const WCHAR* pText) {
    // Null empties the stored text only; the captions already shown stay.
    if (!pText) {
        m_strPS = u"";
        return;
    }
    m_strPS = pText;
    // The text is stored for either band, but only FM rows are relabelled with it.
    if (m_iBand != 0)
        return;
    WCHAR caption[64];
    swprintf(caption, 64, u"%d.%02d %s (%s)", static_cast<int>(m_dwCurFreq / 1000000),
             static_cast<int>(m_dwCurFreq / 10000 % 100), Res(336), pText);
    m_listFM.SetItemTextById(static_cast<int>(m_dwCurFreq), caption);
    if (IsFavorite(m_dwCurFreq)) {
        m_listFavorites.SetItemTextById(static_cast<int>(m_dwCurFreq), caption);
        m_bFavoritesDirty = TRUE;
    }
    if (m_iRegion < kRegions) {
        for (RadioStationRecord& r : m_stationsFM[m_iRegion]) {
            if (r.dwFreq == m_dwCurFreq) {
                // The full caption is stored as the station's name, so AddStationRow shows the
                // same text when the rows are rebuilt.
                SetStationName(r.szName, caption);
                m_bDirtyFM[m_iRegion] = TRUE;
            }
        }
    }
}

void CPanelRadioList::ClearStationLists(int iBand) {
    // 0 clears FM, 1 clears AM, and any other value, such as -1, clears both.
    const BOOL fm = iBand != 1, am = iBand != 0;
    if (fm) {
        m_listFM.DeleteAllItems();
        if (m_iRegion < kRegions)
            m_stationsFM[m_iRegion].clear();
    }
    if (am) {
        m_listAM.DeleteAllItems();
        if (m_iRegion < kRegions)
            m_stationsAM[m_iRegion].clear();
    }
}

// Fills both lists from the region's stored stations and, if asked, tunes to one of them. OnMCUCmd
// and OnRegionItem pass m_iRegion, which is also the region AddStationRow writes into each row.
void CPanelRadioList::RebuildStationRows(int iRegion, BOOL bTune) {
    m_listFM.DeleteAllItems();
    m_listAM.DeleteAllItems();
    if (iRegion >= 0 && iRegion < kRegions) {
        for (const RadioStationRecord& r : m_stationsAM[iRegion])
            AddStationRow(1, r);
        for (const RadioStationRecord& r : m_stationsFM[iRegion])
            AddStationRow(0, r);
    }
    if (!bTune || (m_iBand != 0 && m_iBand != 1))
        return;
    const BOOL inRange = m_iRegion >= 0 && m_iRegion < kRegions;
    const DWORD current = inRange ? (m_iBand ? m_currentAM : m_currentFM)[m_iRegion].dwFreq : 0;
    CListBoxGL& list = m_iBand ? m_listAM : m_listFM;
    int freq = static_cast<int>(current);
    // The region's last current station is preferred; if it is not listed, the first row takes its
    // place. With an empty list the stored frequency is kept and tuned.
    if (list.GetIndexById(freq) < 0 && list.GetItem(0))
        freq = list.GetItem(0)->GetID();
    // 0 means there is neither a stored station nor a row, so no command is sent.
    if (freq != 0 && freq != -1)
        SendRadioCommand(RADIO_CMD_TUNE, freq);
}

void CPanelRadioList::OnFoundStation() {
    const int d = m_pCommander->GetItem(58), e = m_pCommander->GetItem(59);
    int band;
    DWORD freq;
    // The first part tells the band, as the two ranges do not overlap. Parts 10 and 53 give AM
    // 1053000 Hz; 98 and 50 give FM 98500000 Hz.
    if (d >= 5 && d <= 17) {
        band = 1;
        freq = static_cast<DWORD>(d * 100 + e) * 1000;
    } else if (d >= 60 && d <= 108) {
        band = 0;
        freq = static_cast<DWORD>(d * 100 + e) * 10000;
    } else {
        return;
    }
    if (!freq)
        return;
    std::vector<RadioStationRecord>* stations = nullptr;
    if (m_iTunerRegion >= 0 && m_iTunerRegion < kRegions)
        stations = band ? &m_stationsAM[m_iTunerRegion] : &m_stationsFM[m_iTunerRegion];
    CListBoxGL& list = band ? m_listAM : m_listFM;
    // A row is added only while the region on show is the one being scanned. For another region
    // the station goes to the stored list alone, where Listed keeps duplicates out.
    if (m_iRegion == m_iTunerRegion) {
        if (list.GetIndexById(static_cast<int>(freq)) >= 0)
            return;
        RadioStationRecord shown{};
        shown.dwFreq = freq;
        AddStationRow(band, shown);
    }
    if (stations && !Listed(*stations, freq)) {
        RadioStationRecord r{};
        r.dwSize = kRadioStationRecordBytes;
        r.dwBand = static_cast<DWORD>(band);
        r.dwRegion = static_cast<DWORD>(m_iTunerRegion);
        r.dwFreq = freq;
        stations->push_back(r);
        (band ? m_bDirtyAM : m_bDirtyFM)[m_iTunerRegion] = TRUE;
    }
}

// Remembers the station per region and band, which RebuildStationRows later uses to pick what to
// tune. A region without storage is ignored, and other fields of the record are left alone.
void CPanelRadioList::PutCurrent(int iBand, DWORD dwFreq) {
    if (m_iRegion < 0 || m_iRegion >= kRegions)
        return;
    RadioStationRecord& r = iBand ? m_currentAM[m_iRegion] : m_currentFM[m_iRegion];
    r.dwSize = kRadioStationRecordBytes;
    r.dwBand = static_cast<DWORD>(iBand);
    r.dwRegion = static_cast<DWORD>(m_iRegion);
    r.dwFreq = dwFreq;
}

// A unit set to one of the two toggled regions (4: region 0, 15: region 2) takes no other; a unit
// set to any other region below 16 takes only that one.
void CPanelRadioList::EnforceRegion() {
    CAppConfig* config = Config();
    const DWORD setting = config ? config->GetData().idRadioRegion : 0;
    int want = -1;
    // With setting 4, a reported region 1 is answered with region 0, while region 2 is accepted.
    if (setting == 4 && m_iRegion != 0 && m_iRegion != 2)
        want = 0;
    else if (setting == 15 && m_iRegion != 0 && m_iRegion != 2)
        want = 2;
    else if (setting != 4 && setting != 15 && setting < 16 && static_cast<int>(setting) != m_iRegion)
        want = static_cast<int>(setting);
    if (want < 0)
        return;
    NKDbgPrintfW(u"MSG:RADIO:RadioMain: Reset radio region.%d\r\n", want);
    m_pCommander->SendCmd(31, static_cast<BYTE>(want), FALSE);
    // A fixed setting takes effect here at once; with 4 or 15, m_iRegion keeps the reported value.
    if (setting != 4 && setting != 15)
        m_iRegion = want;
}

void CPanelRadioList::OnRegionItem(BYTE region) {
    // A repeated report of the same region must not rebuild the lists or tune again.
    if (region == m_iRegion)
        return;
    m_iRegion = region;
    CAppConfig* config = Config();
    const DWORD setting = config ? config->GetData().idRadioRegion : 0;
    // The two toggled settings bring back the new region's stored stations, and tune if
    // SetTunerRegion asked for it. Any other setting starts with empty lists.
    if (setting == 4 || setting == 15)
        RebuildStationRows(m_iRegion, m_bRetune);
    else
        ClearStationLists(-1);
}

void CPanelRadioList::OnMCUCmd(WPARAM wParam, LPARAM lParam) {
    auto* link = reinterpret_cast<CCommanderEx*>(lParam);
    // The message may bring the link with it; if it does not, the last one stays in use.
    if (link)
        m_pCommander = link;
    if (!m_pCommander)
        return;
    CCommanderEx* c = m_pCommander;
    // Items 131 and 132 are the high and low parts: 98 and 50 give 9850, which is scaled by 10000
    // for FM or 1000 for AM.
    const DWORD freqUnits = c->GetItem(131) * 100u + c->GetItem(132);
    if (wParam < kItemPackage) {
        m_iRegion = c->GetItem(16);
        EnforceRegion();
        // Copied after EnforceRegion, so that a corrected region applies to the tuner's side too.
        m_iTunerRegion = m_iRegion;
        if (!c->GetItem(129)) {
            m_iBand = 0;
            SetPage(kPageFM);
            m_dwCurFreq = freqUnits * 10000;
        } else {
            m_iBand = 1;
            SetPage(kPageAM);
            m_dwCurFreq = freqUnits * 1000;
        }
        PutCurrent(m_iBand, m_dwCurFreq);
        // No tuning here, because the frequency shown was just read from the unit.
        RebuildStationRows(m_iRegion, FALSE);
        return;
    }
    switch (wParam - kItemPackage) {
    case 9:
    case 16:
        OnRegionItem(c->GetItem(16));
        break;
    // The station is read when its low part, item 59, arrives; OnFoundStation fetches item 58
    // along with it.
    case 59:
        OnFoundStation();
        break;
    case 129:
        m_iBand = c->GetItem(129) ? 1 : 0;
        // A band change does not take the user away from the favourites page.
        if (m_iPage != kPageFavorites)
            SetPage(m_iBand ? kPageAM : kPageFM);
        break;
    case 132:
        m_dwCurFreq = freqUnits * (c->GetItem(129) ? 1000 : 10000);
        // While the tuner is on another region than the one shown, its frequency must not
        // overwrite the shown region's current station.
        if (m_iRegion == m_iTunerRegion)
            PutCurrent(c->GetItem(129) ? 1 : 0, m_dwCurFreq);
        break;
    default:
        break;
    }
}

void CPanelRadioList::SetPage(int iPage) {
    m_iPage = iPage;
    m_listFM.SetVisible(iPage == kPageFM, FALSE);
    m_listAM.SetVisible(iPage == kPageAM, FALSE);
    m_listFavorites.SetVisible(iPage == kPageFavorites, FALSE);
    // Tab ids run from 0 and pages from 1, hence iPage - 1. Only the matching tab gets the marker
    // image.
    for (int tab = 0; tab < 3; ++tab)
        m_listTabs.SetItemIconsById(tab, tab == iPage - 1 ? &m_imgTabSelected : nullptr, nullptr, 20.0f,
                                    0.0f);
    if (iPage >= kPageFM && iPage <= kPageFavorites)
        m_listTabs.SetCurSel(iPage - 1);
    if (CListBoxGL* list = ShownList())
        SelectCurrent(*list);
}

void CPanelRadioList::OnRowTap(CListBoxGL& list, int iBand) {
    const int id = list.GetSelectedItemId();
    if (!m_pCommander || id == -1)
        return;
    // The band is switched before tuning, and only if it differs, since the frequency belongs to
    // the row's band.
    if (m_iBand != iBand)
        SendRadioCommand(RADIO_CMD_SET_BAND, iBand);
    SendRadioCommand(RADIO_CMD_TUNE, id);
}

// A favourite of another region changes the region first.
void CPanelRadioList::OnFavoriteTap() {
    const CListItemGL* row = m_listFavorites.GetSelectedItem();
    const int id = m_listFavorites.GetSelectedItemId();
    if (!row || id == -1)
        return;
    // A missing tag text counts as FM.
    const int band =
        std::u16string_view(m_listFavorites.GetSelectedTagText() ? m_listFavorites.GetSelectedTagText()
                                                                 : u"") == u"AM";
    if (RegionOf(row) != m_iRegion)
        SendRadioCommand(RADIO_CMD_SET_REGION, RegionOf(row));
    // Region, then band, then frequency: the last command only makes sense once the first two have
    // been given.
    if (m_iBand != band)
        SendRadioCommand(RADIO_CMD_SET_BAND, band);
    SendRadioCommand(RADIO_CMD_TUNE, id);
}

// Branches that break end with the click sound; those that return stay silent, as do unknown
// controls and codes.
void CPanelRadioList::HandleControlMSG(int idControl, int code, int, LPARAM) {
    switch (idControl) {
    case IDC_HOME:
        SwitchPage(1, -1, 1, 0, nullptr, 0);
        break;
    case IDC_TABS:
        if (code != 1)
            return;
        switch (m_listTabs.GetSelectedItemId()) {
        case 0:
            SetPage(kPageFM);
            SendRadioCommand(RADIO_CMD_SET_BAND, 0);
            break;
        case 1:
            SetPage(kPageAM);
            SendRadioCommand(RADIO_CMD_SET_BAND, 1);
            break;
        // The favourites tab changes only the page, as its rows may belong to either band.
        case 2:
            SetPage(kPageFavorites);
            break;
        default:
            return;
        }
        break;
    case IDC_FM_LIST:
    case IDC_AM_LIST: {
        CListBoxGL& list = idControl == IDC_FM_LIST ? m_listFM : m_listAM;
        // Code 6 toggles the favourite, while codes 1 and 4 tune to the row.
        if (code == 6) {
            SendRadioCommand(RADIO_CMD_TOGGLE_FAVORITE, list.GetSelectedItemId());
        } else if (code == 1 || code == 4) {
            // The same test as in OnRowTap, made here so that a tap that cannot tune also makes no
            // sound.
            if (!m_pCommander || list.GetSelectedItemId() == -1)
                return;
            OnRowTap(list, idControl == IDC_AM_LIST);
        } else {
            return;
        }
        break;
    }
    case IDC_FAVORITES:
        if (code == 6)
            SendRadioCommand(RADIO_CMD_REMOVE_FAVORITE, m_listFavorites.GetSelectedItemId());
        else if (code == 1 || code == 4)
            OnFavoriteTap();
        else
            return;
        break;
    case IDC_PLAYING:
        SwitchPage(3, 0, 3, 0, nullptr, 0);
        break;
    default:
        return;
    }
    PlaySoundEffect(0);
}

void CPanelRadioList::OnGestureMsg(WPARAM wParam, LPARAM) {
    // Gesture 52 opens the same page as the IDC_PLAYING control, without the sound.
    if (wParam == 52)
        SwitchPage(3, 0, 3, 0, nullptr, 0);
}

void CPanelRadioList::OnSystemPowerStatePrepare(int iState) {
    CPanelGL::OnSystemPowerStatePrepare(iState);
    // State 0 is when the lists are written out: the favourites and the stations of regions 0 and
    // 2, the two that can be toggled.
    if (iState == 0) {
        SaveFavorites();
        SaveRegionStations(0);
        SaveRegionStations(2);
    }
}
