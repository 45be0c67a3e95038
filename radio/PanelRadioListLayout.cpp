// The station list's controls on the 800 x 480 grid (centre origin, y up), its frame, entry and files.
#include <algorithm>
#include <string_view>

#include "base/AppConfig.h"
#include "gui/DrawGL.h"
#include "gui/ListItemGL.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "PanelRadioList.h"
#include "radio/RadioStationFile.h"
#include "shell/ResString.h"
#include "windebug.h"

namespace {

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kGrey[4] = {0.9f, 0.9f, 0.9f, 1.0f};
// Both x values are centres on the 800-wide grid: the 180-wide tab column spans -380 to -200 and
// the 560-wide lists span -180 to 380, which leaves a gap of 20 between them.
constexpr float kTabX = -290.0f;
constexpr float kListX = 100.0f;
constexpr int kRowHeight = 64;

// A missing resource gives an empty string, so captions can be set from the result without a null
// test.
const WCHAR* Res(int id) {
    const WCHAR* text = GetResString(id, -1);
    return text ? text : u"";
}

// Loading and saving both take the name from here, so they meet at the same file: region 2 gives
// RadioPreset_2.dat.
void RegionFileName(int region, WCHAR* name, size_t cch) {
    swprintf(name, cch, u"RadioPreset_%d.dat", region);
}

} // namespace

CTextureGL* CPanelRadioList::Texture(int id) const {
    return CTexManagerGL::TextureOf(m_pTexManager, id);
}

// Gives the tab column and the three station lists one common look. The texture manager and text
// object come from the panel's members, so CPanelGL::Initialize has to run first. Notifications
// are registered with this panel as their context.
void CPanelRadioList::BuildList(CListBoxGL& list, int id, float x, float y, int w, int h) {
    ListBoxStyle style = {};
    style.iWidth = style.iBackgroundWidth = w;
    style.iHeight = style.iBackgroundHeight = h;
    style.iRowHeight = kRowHeight;
    style.iTextAlignment = 1;
    style.bNoBackground = 1;
    style.bNoSeparators = 1;
    list.Initialize(id, this, &style, m_pTexManager);
    list.SetTextObject(m_pText);
    list.SetTextColors(kWhite, kWhite, kWhite); // over the accent face of the row tuned
    list.SetFontSizes(24, 0, 20);
    list.SetSortMode(0);
    list.SetPos(x, y, 0.0f, FALSE);
    list.SetNotify(CPanelFade::ToPanel, this);
    list.EnableNotify(TRUE);
}

// Rows get the ids 0, 1 and 2, in the order of the page constants kPageFM, kPageAM and
// kPageFavorites, which are one higher.
void CPanelRadioList::BuildTabs() {
    // Three rows of 64 make 192, centred on y 40: the column reaches from 136 down to -56 and
    // stays clear of the two buttons, whose near edges lie at 162 and -162.
    BuildList(m_listTabs, IDC_TABS, kTabX, 40.0f, 180, 3 * kRowHeight);
    m_listTabs.SetFontSizes(24, 0, 0);
    m_listTabs.EnableSwipe(FALSE);
    const struct {
        const WCHAR* caption;
        int normal, pressed;
    } tabs[3] = {{u"FM", 1409, 1410}, {u"AM", 1405, 1406}, {Res(137), 1413, 1407}};
    for (int i = 0; i < 3; ++i) {
        auto* row = new CListItemGL(tabs[i].caption, nullptr, nullptr, 20.0f);
        m_listTabs.AddItem(row, i);
        row->SetBackgrounds(Texture(tabs[i].normal), Texture(tabs[i].pressed), Texture(tabs[i].pressed));
        row->ShowSubText(FALSE);
        row->SetIcons(nullptr, nullptr, 20.0f, 0.0f);
        CAppConfig* config = Config();
        // Only the third caption comes from the string resources and varies with the language. For
        // language 11 it is set at 16 instead of the column's 24; without a configuration it keeps
        // 24.
        if (i == 2 && config && config->GetData().idLanguage == 11)
            row->SetFontSizes(16, 0, 0);
    }
}

BOOL CPanelRadioList::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                                 HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                 int nCmdShow) {
    // The base class goes first because Texture() and BuildList() read m_pTexManager and m_pText,
    // which nothing in this method sets.
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    const struct {
        CImageGL* image;
        int texture;
    } images[] = {{&m_imgStar, 1403},      {&m_imgStarFilled, 1404},
                  {&m_imgFavorite, 1401},  {&m_imgFavoriteSelected, 1402},

                  {&m_imgTabSelected, 83}, {&m_imgHome, 205},
                  {&m_imgPlaying, 280},    {&m_imgPlayingPressed, 279}};
    for (const auto& i : images) {
        // The texture number serves as the image's control id as well, so one table column covers
        // both.
        i.image->Initialize(i.texture, this, Texture(i.texture));
        i.image->SetSizeWH(40, 40, FALSE);
    }
    m_imgTabSelected.SetSizeWH(32, 32, FALSE);
    // The notice for an empty list is a button used as a plain label: id 0, no background and no
    // notification. Render() draws it over a shown list that has no rows.
    m_btnNoItems.Initialize(0, this, nullptr);
    m_btnNoItems.SetTextObject(m_pText);
    m_btnNoItems.ShowBackground(FALSE);
    m_btnNoItems.SetCaptionColor(kGrey, kGrey);
    m_btnNoItems.SetCaptionAlign(5);
    m_btnNoItems.SetCaptionSize(24, 20);
    m_btnNoItems.SetSizeWH(540, 40, FALSE);
    m_btnNoItems.SetPos(kListX, 0.0f, 0.0f, FALSE);
    m_btnNoItems.SetCaption(Res(248));
    BuildTabs();
    // The three lists lie on the same spot, 560 by 320 or five rows, because ShownList() hands
    // Render() a single one to draw.
    BuildList(m_listFM, IDC_FM_LIST, kListX, 0.0f, 560, 5 * kRowHeight);
    BuildList(m_listAM, IDC_AM_LIST, kListX, 0.0f, 560, 5 * kRowHeight);
    BuildList(m_listFavorites, IDC_FAVORITES, kListX, 0.0f, 560, 5 * kRowHeight);
    const struct {
        CButtonGL* button;
        int id, face, pressed;
        const WCHAR* caption;
        CImageGL *icon, *iconPressed;
        float y;
    } buttons[2] = {
        {&m_btnHome, IDC_HOME, 288, 242, Res(118), &m_imgHome, nullptr, -190.0f},
        {&m_btnPlaying, IDC_PLAYING, 289, 242, Res(119), &m_imgPlaying, &m_imgPlayingPressed, 190.0f}};
    for (const auto& b : buttons) {
        b.button->Initialize(b.id, this, Texture(b.face), nullptr, Texture(b.pressed));
        b.button->SetTextObject(m_pText);
        b.button->SetSizeWH(180, 56, FALSE);
        b.button->SetCaptionSize(20, 14);
        b.button->SetCaptionAlign(2, 58, 0);
        b.button->SetCaptionColor(kWhite, kWhite);
        b.button->SetCaption(b.caption);
        b.button->SetIcon(b.icon, b.iconPressed, -60.0f, 0.0f);
        b.button->SetPos(kTabX, b.y, 0.0f, FALSE);
        b.button->SetNotify(CPanelFade::ToPanel, this);
    }
    // From here on the controls exist. The favourites need that, since their list rows are also
    // their storage. Results of the three loads are ignored: an unreadable file just leaves its
    // part empty and the panel still initializes.
    SetPage(kPageNone);
    LoadFavorites();
    LoadRegionStations(0);
    LoadRegionStations(2);
    return TRUE;
}

// An unknown id falls back to the FM list, so the returned reference is valid for any argument.
const CListBoxGL& CPanelRadioList::List(int idControl) const {
    switch (idControl) {
    case IDC_TABS:
        return m_listTabs;
    case IDC_AM_LIST:
        return m_listAM;
    case IDC_FAVORITES:
        return m_listFavorites;
    default:
        return m_listFM;
    }
}

void CPanelRadioList::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::EnterFadeIn(this, iParam, idAnimation, pZoomTarget);
    // A zero parameter returns to the page shown last; any other value is itself the page to show.
    SetPage(iParam ? iParam : m_iPage);
}

void CPanelRadioList::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::QuitFadeOut(this, iParam, idAnimation, pZoomTarget);
}

void CPanelRadioList::Render() {
    if (!BeginRender())
        return;
    CAppConfig* config = Config();
    const float luminance = config ? config->GetData().fBackLuminance : 1.0f;
    // The background fades with the panel and is dimmed by the configured luminance: alpha 0.5
    // with luminance 0.8 draws at 0.4. Without a configuration the luminance counts as 1 and
    // picture 2001 is used.
    const float back[4] = {1.0f, 1.0f, 1.0f, m_fAlpha * luminance};
    DrawPicture(Texture(config && config->GetData().bBlurEffect ? 2000 : 2001), 0.0f, 0.0f, 800.0f, 480.0f,
                back);
    for (CControlGL* c : std::initializer_list<CControlGL*>{&m_listTabs, &m_btnHome, &m_btnPlaying}) {
        c->SetAlpha(m_fAlpha, FALSE);
        c->Render();
    }
    // With no page chosen there is no list, and the empty notice stays away too.
    if (CListBoxGL* list = ShownList()) {
        list->SetAlpha(m_fAlpha, FALSE);
        list->Render();
        if (!list->GetItemCount()) {
            m_btnNoItems.SetAlpha(m_fAlpha, FALSE);
            m_btnNoItems.Render();
        }
    }
    EndRender();
}

BOOL CPanelRadioList::LoadFavorites() {
    WCHAR path[MAX_PATH];
    CRadioStationFile::Path(u"RadioFav.dat", path, MAX_PATH);
    std::vector<RadioStationEntry> entries;
    if (!CRadioStationFile::Read(path, &entries))
        return FALSE;
    for (const RadioStationEntry& e : entries)
        AddFavorite(e.record.dwFreq, static_cast<int>(e.record.dwBand), static_cast<int>(e.record.dwRegion),
                    e.record.szName);
    // The rows now match the file, so whatever the AddFavorite() calls left in the flag is
    // dropped; otherwise the next SaveFavorites() could write the same data back.
    m_bFavoritesDirty = FALSE;
    return TRUE;
}

// Each row as it is captioned; a failed write stays to be made at the next power-off.
BOOL CPanelRadioList::SaveFavorites() {
    if (!m_bFavoritesDirty)
        return FALSE;
    std::vector<RadioStationRecord> records;
    for (int i = 0; i < m_listFavorites.GetItemCount(); ++i) {
        const CListItemGL* row = m_listFavorites.GetItem(i);
        if (!row)
            continue;
        RadioStationRecord r{};
        r.dwSize = kRadioStationRecordBytes;
        // The band is kept only as the row's tag text: "AM" becomes 1, anything else, a missing
        // tag included, becomes 0.
        r.dwBand = std::u16string_view(row->GetTagText() ? row->GetTagText() : u"") == u"AM";
        // The row's data pointer carries the region number itself, not an address, so it must
        // never be dereferenced or freed.
        r.dwRegion = static_cast<DWORD>(reinterpret_cast<intptr_t>(row->GetData()));
        const WCHAR* caption = row->GetText() ? row->GetText() : u"";
        for (int c = 0; c < 31 && caption[c]; ++c)
            r.szName[c] = caption[c];
        r.dwFreq = static_cast<DWORD>(row->GetID());
        records.push_back(r);
    }
    WCHAR path[MAX_PATH];
    CRadioStationFile::Path(u"RadioFav.dat", path, MAX_PATH);
    if (!CRadioStationFile::Write(path, records)) {
        NKDbgPrintfW(u"ERROR: radio data file not written,%s\n", path);
        return FALSE;
    }
    m_bFavoritesDirty = FALSE;
    return TRUE;
}

// Relies on the order SaveRegionStations() writes: position 0 is the current FM station, 1 the
// current AM station, and the rest are found stations sorted by their own band field. These are
// appended, so the region's vectors should be empty before the call.
BOOL CPanelRadioList::LoadRegionStations(int iRegion) {
    if (iRegion < 0 || iRegion >= kRegions)
        return FALSE;
    WCHAR name[32], path[MAX_PATH];
    RegionFileName(iRegion, name, 32);
    CRadioStationFile::Path(name, path, MAX_PATH);
    std::vector<RadioStationEntry> entries;
    if (!CRadioStationFile::Read(path, &entries))
        return FALSE;
    for (const RadioStationEntry& e : entries) {
        if (e.position == 0)
            m_currentFM[iRegion] = e.record;
        else if (e.position == 1)
            m_currentAM[iRegion] = e.record;
        else
            (e.record.dwBand ? m_stationsAM : m_stationsFM)[iRegion].push_back(e.record);
    }
    return TRUE;
}

// Both bands share one file, so a change in either rewrites both. FALSE is returned for a bad
// region, for nothing changed and for a failed write, which leaves the flags set for another try.
BOOL CPanelRadioList::SaveRegionStations(int iRegion) {
    if (iRegion < 0 || iRegion >= kRegions || (!m_bDirtyFM[iRegion] && !m_bDirtyAM[iRegion]))
        return FALSE;
    // The two current stations are written even when still zeroed, because loading knows them by
    // position alone. With three FM and two AM stations the file holds seven records, the AM ones
    // at positions 5 and 6.
    std::vector<RadioStationRecord> records = {m_currentFM[iRegion], m_currentAM[iRegion]};
    records.insert(records.end(), m_stationsFM[iRegion].begin(), m_stationsFM[iRegion].end());
    records.insert(records.end(), m_stationsAM[iRegion].begin(), m_stationsAM[iRegion].end());
    WCHAR name[32], path[MAX_PATH];
    RegionFileName(iRegion, name, 32);
    CRadioStationFile::Path(name, path, MAX_PATH);
    if (!CRadioStationFile::Write(path, records)) {
        NKDbgPrintfW(u"ERROR: radio data file not written,%s\n", path);
        return FALSE;
    }
    m_bDirtyFM[iRegion] = m_bDirtyAM[iRegion] = FALSE;
    return TRUE;
}
