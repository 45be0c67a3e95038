// The radio screen's own station memories: ten quick favourites a band in a fan around the frequency,
// the station names and PI codes learnt from RDS, and their two files.
#include <cmath>
#include <cstdio>
#include <string_view>

#include "base/AppConfig.h"
#include "base/ScreenMetrics.h"
#include "gui/TexManagerGL.h"
#include "PanelRadioMain.h"
#include "PanelRadioWrapper.h"
#include "radio/RadioStationFile.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "windebug.h"

namespace {

// Frequencies here are in hertz, so this is 2 MHz, and a station at exactly 2000000 still counts
// as AM.
constexpr DWORD kLastAMFreq = 2000000;
constexpr const WCHAR* kQuickFavFile = u"QuickRadioFav.dat";
constexpr const WCHAR* kRdsListFile = u"RdsList.dat";

// Judges the band from the frequency alone, with the same coding as m_iBand: 999000 gives 1 (AM),
// 98500000 gives 0 (FM). A zero frequency would come out as AM, so StoreQuickFav and
// RemoveQuickFav turn zero away before they ask.
int BandOf(DWORD dwFreq) {
    return dwFreq <= kLastAMFreq ? 1 : 0;
}

// Compares the text, not the pointers, and takes null as empty, so a null and an empty name are
// the same.
bool SameName(const WCHAR* a, const WCHAR* b) {
    return std::u16string_view(a ? a : u"") == std::u16string_view(b ? b : u"");
}

// Turns a missing text into an empty one, so a caption is never handed a null pointer from here.
const WCHAR* Res(int id) {
    const WCHAR* text = GetResString(id, -1);
    return text ? text : u"";
}

// A file of this screen's read whole, between its begin and end log lines; false, logged, when it
// cannot be read. The end line counts the records the file held.
bool ReadStations(const WCHAR* file, const WCHAR* what, std::vector<RadioStationEntry>* entries) {
    DWORD start = GetTickCount();
    WCHAR path[MAX_PATH];
    CRadioStationFile::Path(file, path, MAX_PATH);
    NKDbgPrintfW(u"\n*************Begin %s.%s*************\n", what, path);
    size_t walked = 0;
    if (!CRadioStationFile::Read(path, entries, &walked)) {
        NKDbgPrintfW(u"ERROR: radio data file not found,%s\n", path);
        return false;
    }
    NKDbgPrintfW(u"\n*************End %s, total count:%d,  take %d ms*************\n", what,
                 static_cast<int>(walked), static_cast<int>(GetTickCount() - start));
    return true;
}

// Writes the records in the order given. The end line is logged only after a successful write; a
// failure logs its own line and returns false, which lets the callers keep their dirty flag.
bool WriteStations(const WCHAR* file, const WCHAR* what, const std::vector<RadioStationRecord>& records) {
    DWORD start = GetTickCount();
    WCHAR path[MAX_PATH];
    CRadioStationFile::Path(file, path, MAX_PATH);
    NKDbgPrintfW(u"\n*************Begin %s.%s*************\n", what, path);
    if (!CRadioStationFile::Write(path, records)) {
        NKDbgPrintfW(u"ERROR: radio data file not written,%s\n", path);
        return false;
    }
    NKDbgPrintfW(u"\n*************End %s,  take %d ms*************\n", what,
                 static_cast<int>(GetTickCount() - start));
    return true;
}

} // namespace

// The result points into m_RdsList. Adding a record, as SetFreqPS does for a new frequency, can
// move the vector's storage and leave the pointer dangling, so use it before the list grows.
RadioStationRecord* CPanelRadioMain::FindRds(DWORD dwFreq) {
    for (RadioStationRecord& r : m_RdsList)
        if (r.dwFreq == dwFreq)
            return &r;
    return nullptr;
}

// Gives null, not an empty text, both for an unknown frequency and for one whose name is still
// empty. The pointer leads into the list's own record, so callers hand it straight to
// SetStationName and do not keep it.
const WCHAR* CPanelRadioMain::GetFreqPS(DWORD dwFreq) const {
    for (const RadioStationRecord& r : m_RdsList) {
        if (r.dwFreq == dwFreq && r.szName[0]) {
            NKDbgPrintfW(u"\n*************GetFreqPS %d %s *************\n", static_cast<int>(dwFreq),
                         r.szName);
            return r.szName;
        }
    }
    return nullptr;
}

// Zero means either that the frequency is unknown or that no PI has been learnt for it yet.
DWORD CPanelRadioMain::GetFreqPI(DWORD dwFreq) const {
    for (const RadioStationRecord& r : m_RdsList)
        if (r.dwFreq == dwFreq)
            return r.dwPI;
    return 0;
}

// Merges news about a frequency into the RDS list, then into the matching quick favourite. A null
// name or a zero PI means no news and leaves the stored value of a known frequency alone. For a
// known frequency the list's dirty flag rises only on a real difference, so repeated reports do
// not cause a file write.
void CPanelRadioMain::SetFreqPS(DWORD dwFreq, const WCHAR* pName, DWORD dwPI) {
    if (RadioStationRecord* r = FindRds(dwFreq)) {
        // Only null means no news: an empty name that is not null does replace a stored one.
        if (pName && !SameName(r->szName, pName)) {
            SetStationName(r->szName, pName);
            m_bRdsListDirty = TRUE;
        }
        if (dwPI && r->dwPI != dwPI) {
            r->dwPI = dwPI;
            m_bRdsListDirty = TRUE;
        }
    } else {
        // Even a frequency of which only the PI is known gets a record. The fields not set below,
        // band and region among them, stay zero.
        RadioStationRecord entry{};
        entry.dwSize = kRadioStationRecordBytes;
        SetStationName(entry.szName, pName);
        entry.dwFreq = dwFreq;
        entry.dwPI = dwPI;
        m_RdsList.push_back(entry);
        m_bRdsListDirty = TRUE;
    }
    // A call that brings only a PI, as from SetStationPI, ends here and leaves the quick
    // favourites as they are.
    if (!pName)
        return;
    // The first quick favourite of the frequency takes the name: on FM only one of the same PI.
    const int band = BandOf(dwFreq);
    RadioStationRecord* slots = QuickFavSlots(band);
    for (int i = 0; i < kQuickFavs; ++i) {
        if (slots[i].dwFreq != dwFreq || (band == 0 && slots[i].dwPI != dwPI))
            continue;
        SetStationName(slots[i].szName, pName);
        // The ten buttons are shared by both bands, so a slot of the band not on show changes only
        // in memory.
        if (band == m_iBand)
            m_btnQuickFav[i].SetCaption(slots[i].szName);
        m_bQuickFavDirty = TRUE;
        break;
    }
}

// Keeps the last pair, so that a PI reported again and again for one station costs no search of
// the list. FillQuickFavSlot reads the same pair when it stores that station.
void CPanelRadioMain::SetStationPI(DWORD dwFreq, DWORD dwPI) {
    if (!dwFreq || !dwPI || (dwFreq == m_dwStationPIFreq && dwPI == m_dwStationPI))
        return;
    m_dwStationPIFreq = dwFreq;
    m_dwStationPI = dwPI;
    SetFreqPS(dwFreq, nullptr, dwPI);
}

// Whatever is not 1 gets the FM slots, so callers that pass m_iBand first check that it is 0 or 1.
RadioStationRecord* CPanelRadioMain::QuickFavSlots(int iBand) {
    return iBand == 1 ? m_QuickFavAM : m_QuickFavFM;
}

// Counter-clockwise from the right in 30° places, the top and bottom ones left free.
void CPanelRadioMain::ShowQuickFav(BOOL bShow, BOOL bAnimated) {
    m_bQuickFavShown = bShow;
    for (int i = 0; i < kQuickFavs; ++i) {
        CButtonGL& b = m_btnQuickFav[i];
        b.SetEnable(bShow);
        if (bShow) {
            // Leaves out places 3 (90°) and 9 (270°) of the twelve. Slots 0 to 2 stand at 0° to
            // 60°, slots 3 to 7 at 120° to 240°, and slots 8 and 9 at 300° and 330°.
            const int k = i <= 2 ? i : i <= 7 ? i + 1 : i + 2;
            const double angle = k * 30.0 * 3.14159265358979 / 180.0;
            float dx = 0.0f, dy = 0.0f;
            // The four buttons beside the free places move 30 units towards the middle and 20
            // further up or down. Slot 2, at 60°, thus lands at x = 115 - 30 = 85 and y = about
            // 156 + 20 = 176 before scaling.
            if (i == 2 || i == 8)
                dx = -30.0f;
            if (i == 3 || i == 7)
                dx = 30.0f;
            if (i == 2 || i == 3)
                dy = 20.0f;
            if (i == 7 || i == 8)
                dy = -20.0f;
            b.SetPos((230.0f * static_cast<float>(std::cos(angle)) + dx) * ScreenScaleX,
                     (180.0f * static_cast<float>(std::sin(angle)) + dy) * ScreenScaleY, -1.0f, bAnimated);
            b.SetAlpha(1.0f, bAnimated);
        } else {
            // Hidden buttons gather near the centre, far back and transparent, so the next
            // animated show spreads them out from there.
            b.SetPos(0.0f, 20.0f * ScreenScaleY, -1600.0f, bAnimated);
            b.SetAlpha(0.0f, bAnimated);
        }
    }
    if (bShow)
        m_dwQuickFavTick = GetTickCount();
    // The fan replaces the ordinary controls: they are visible exactly while it is not.
    for (CButtonGL* b : {&m_btnFM, &m_btnAM, &m_btnList, &m_btnNext, &m_btnPrev, &m_btnStepUp, &m_btnStepDown,
                         &m_btnScan, &m_btnHome})
        b->SetVisible(!bShow, FALSE);
    CAppConfig* config = Config();
    // Without a configuration the region counts as 0, which keeps the region button hidden.
    const DWORD region = config ? config->GetData().idRadioRegion : 0;
    m_btnRegion.SetVisible(!bShow && m_iBand == 0 && (region == 4 || region == 15), FALSE);
}

// Does not check the band, so callers must pass a slot of the band on show. A zero frequency marks
// an empty slot and blanks both captions.
void CPanelRadioMain::ShowQuickFavSlot(int iSlot, const RadioStationRecord& slot) {
    CButtonGL& b = m_btnQuickFav[iSlot];
    WCHAR sub[16] = {};
    if (!slot.dwFreq) {
        b.SetCaption(u"");
        b.SetSubCaption(u"");
    } else if (slot.dwBand == 1 || BandOf(slot.dwFreq) == 1) {
        b.SetCaption(Res(32));
        // AM is shown in whole kHz, 999000 as 999; FM below in MHz with two decimals, 98500000 as
        // 98.50.
        swprintf(sub, 16, u"%d", static_cast<int>(slot.dwFreq / 1000));
        b.SetSubCaption(sub);
    } else {
        b.SetCaption(slot.szName[0] ? slot.szName : Res(32));
        swprintf(sub, 16, u"%.2f", slot.dwFreq / 1000000.0);
        b.SetSubCaption(sub);
    }
    b.SetTag(static_cast<int>(slot.dwFreq));
}

void CPanelRadioMain::RefreshQuickFavButtons() {
    if (m_iBand != 0 && m_iBand != 1)
        return;
    RadioStationRecord* slots = QuickFavSlots(m_iBand);
    for (int i = 0; i < kQuickFavs; ++i) {
        RadioStationRecord& slot = slots[i];
        // An FM station may have been stored before its name was learnt. The name is fetched now
        // and the slot marked dirty, so that it reaches the file too.
        if (m_iBand == 0 && slot.dwFreq && !slot.szName[0]) {
            if (const WCHAR* name = GetFreqPS(slot.dwFreq)) {
                SetStationName(slot.szName, name);
                m_bQuickFavDirty = TRUE;
            }
        }
        ShowQuickFavSlot(i, slot);
    }
}

// The zero frequency is what frees the slot. Size and band stay as they were, because
// FillQuickFavSlot sets both again.
void CPanelRadioMain::ClearQuickFavSlot(RadioStationRecord& slot, int iSlot, int iBand) {
    slot.dwFreq = 0;
    slot.dwRegion = 0;
    slot.dwPI = 0;
    SetStationName(slot.szName, nullptr);
    if (iBand == m_iBand)
        ShowQuickFavSlot(iSlot, slot);
    m_bQuickFavDirty = TRUE;
}

void CPanelRadioMain::FillQuickFavSlot(RadioStationRecord& slot, int iSlot, DWORD dwFreq, int iBand) {
    slot.dwSize = kRadioStationRecordBytes;
    slot.dwBand = static_cast<DWORD>(iBand);
    slot.dwFreq = dwFreq;
    slot.dwRegion = static_cast<DWORD>(m_iRegion);
    // The PI last reported by SetStationPI counts only if it belongs to this very frequency;
    // otherwise the RDS list is asked, which may give 0.
    slot.dwPI = m_dwStationPIFreq == dwFreq ? m_dwStationPI : GetFreqPI(dwFreq);
    SetStationName(slot.szName, iBand == 0 ? GetFreqPS(dwFreq) : nullptr);
    if (iBand == m_iBand)
        ShowQuickFavSlot(iSlot, slot);
    m_bQuickFavDirty = TRUE;
}

// With iSlot -1 this toggles: a held frequency is cleared, a new one takes the first free slot,
// and if all ten are taken nothing changes. With a slot given, the station moves there and
// overwrites what was in it. Held in slot 2 and stored to 5, it leaves 2 and fills 5; stored to 2
// again, it is only cleared.
void CPanelRadioMain::StoreQuickFav(DWORD dwFreq, int iSlot) {
    if (!dwFreq || iSlot < -1 || iSlot >= kQuickFavs)
        return;
    const int band = BandOf(dwFreq);
    RadioStationRecord* slots = QuickFavSlots(band);
    int held = -1;
    for (int i = 0; i < kQuickFavs && held < 0; ++i)
        if (slots[i].dwFreq == dwFreq)
            held = i;
    if (iSlot == -1) {
        if (held >= 0) {
            ClearQuickFavSlot(slots[held], held, band);
            return;
        }
        for (int i = 0; i < kQuickFavs; ++i) {
            if (!slots[i].dwFreq) {
                FillQuickFavSlot(slots[i], i, dwFreq, band);
                return;
            }
        }
        return;
    }
    if (held >= 0) {
        ClearQuickFavSlot(slots[held], held, band);
        if (held == iSlot)
            return;
    }
    FillQuickFavSlot(slots[iSlot], iSlot, dwFreq, band);
}

void CPanelRadioMain::RemoveQuickFav(DWORD dwFreq) {
    if (!dwFreq)
        return;
    const int band = BandOf(dwFreq);
    RadioStationRecord* slots = QuickFavSlots(band);
    for (int i = 0; i < kQuickFavs; ++i) {
        if (slots[i].dwFreq == dwFreq) {
            ClearQuickFavSlot(slots[i], i, band);
            return;
        }
    }
}

// The slot number is used as an index unchecked, so it must be 0 to 9. Code 1 tunes to a filled
// slot and fills an empty one with the current frequency. Code 2 overwrites a slot that holds
// another station and removes the favourite if the slot holds the current one.
void CPanelRadioMain::OnQuickFavPress(int iSlot, int code) {
    m_dwQuickFavTick = GetTickCount();
    if (m_iBand != 0 && m_iBand != 1)
        return;
    const RadioStationRecord& slot = QuickFavSlots(m_iBand)[iSlot];
    if (code == 1 && slot.dwFreq) {
        if (static_cast<int>(slot.dwRegion) != m_iRegion)
            SendRadioCommand(RADIO_CMD_SET_REGION, static_cast<int>(slot.dwRegion));
        if (slot.dwFreq != m_dwCurFreq) {
            const DWORD freq = slot.dwFreq, pi = slot.dwPI;
            SendRadioCommand(RADIO_CMD_TUNE, static_cast<int>(freq));
            // Packs the frequency in 100 kHz steps above the 16-bit PI: 98500000 with PI 0x1234
            // gives 985, or 0x3D9, and so 0x03D91234. It must follow the tune, because the
            // wrapper's handling of a tune zeroes the user PI through AbortRds.
            if (m_iBand == 0)
                SendRadioCommand(RADIO_CMD_SET_PI, static_cast<int>(pi + ((freq / 100000) << 16)));
        }
        ShowQuickFav(FALSE, TRUE);
    } else if (code == 1 || (code == 2 && slot.dwFreq != m_dwCurFreq)) {
        SendRadioCommand(RADIO_CMD_ADD_FAVORITE, static_cast<int>(m_dwCurFreq));
        StoreQuickFav(m_dwCurFreq, iSlot);
    } else if (code == 2) {
        // The slot needs no clearing here: the wrapper's RemoveFavorite does it through
        // RemoveQuickFav.
        SendRadioCommand(RADIO_CMD_REMOVE_FAVORITE, static_cast<int>(m_dwCurFreq));
    }
}

BOOL CPanelRadioMain::GetQuickFavData() {
    std::vector<RadioStationEntry> entries;
    if (!ReadStations(kQuickFavFile, u"GetQuickFavData", &entries))
        return FALSE;
    for (const RadioStationEntry& e : entries) {
        // Positions 0 to 9 are the FM slots and 10 to 19 the AM ones, so position 12 is AM slot 2.
        // Records further on fill no slot, but their names are still learnt below.
        if (e.position < 2 * kQuickFavs)
            (e.position < kQuickFavs ? m_QuickFavFM : m_QuickFavAM)[e.position % kQuickFavs] = e.record;
        if (e.record.szName[0])
            SetFreqPS(e.record.dwFreq, e.record.szName, e.record.dwPI);
    }
    // SetFreqPS can raise the flag while the names are read in, though the slots then hold just
    // what the file held.
    m_bQuickFavDirty = FALSE;
    return TRUE;
}

// The change stays to be written until a write has worked: a failed one is tried at the next power-off.
BOOL CPanelRadioMain::SaveQuickFavData() {
    if (!m_bQuickFavDirty)
        return FALSE;
    // Empty slots are written too, since a record's position is what tells GetQuickFavData its
    // band and slot.
    std::vector<RadioStationRecord> records(m_QuickFavFM, m_QuickFavFM + kQuickFavs);
    records.insert(records.end(), m_QuickFavAM, m_QuickFavAM + kQuickFavs);
    if (!WriteStations(kQuickFavFile, u"SaveQuickFavData", records))
        return FALSE;
    m_bQuickFavDirty = FALSE;
    return TRUE;
}

BOOL CPanelRadioMain::GetRdsListData() {
    std::vector<RadioStationEntry> entries;
    if (!ReadStations(kRdsListFile, u"GetRdsListData", &entries))
        return FALSE;
    // Merges into the list and does not replace it. An empty name is passed as null, so that it
    // cannot wipe out a name already known.
    for (const RadioStationEntry& e : entries)
        SetFreqPS(e.record.dwFreq, e.record.szName[0] ? e.record.szName : nullptr, e.record.dwPI);
    m_bRdsListDirty = FALSE;
    return TRUE;
}

// FALSE means either that nothing had changed or that the write failed; after a failure the flag
// stays up for another try.
BOOL CPanelRadioMain::SaveRdsListData() {
    if (!m_bRdsListDirty || !WriteStations(kRdsListFile, u"SaveRdsListData", m_RdsList))
        return FALSE;
    m_bRdsListDirty = FALSE;
    return TRUE;
}
