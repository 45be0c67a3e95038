// The radio's station list 0x30001: three pages chosen by a tab column, the FM and the AM stations a
// scan found in the region shown and the favourites of both bands. It keeps every region's found
// stations and current station a band (regions 0 and 2 in their files, the others in memory) and the
// favourites, and is the radio controller's station memory: next and previous station, favourite test,
// positions and counts.
#pragma once

#include <vector>

#include "base/WideString.h"
#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/ListBoxGL.h"
#include "gui/PanelGL.h"
#include "radio/RadioStationRecord.h"

class CPanelRadioList : public CPanelGL {
public:
    enum {
        IDC_HOME = 300,
        IDC_TABS = 349,
        IDC_FM_LIST = 350,
        IDC_AM_LIST = 351,
        IDC_FAVORITES = 352,
        IDC_PLAYING = 353,
    };
    enum { kPageNone = 0, kPageFM = 1, kPageAM = 2, kPageFavorites = 3 };
    static constexpr int kRegions = 16;

    CPanelRadioList();
    ~CPanelRadioList() override;

    void Render() override;
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnSystemPowerStatePrepare(int iState) override;
    void OnGestureMsg(WPARAM wParam, LPARAM lParam) override;
    void OnMCUCmd(WPARAM wParam, LPARAM lParam) override;
    void HandleControlMSG(int idControl, int code, int wPara, LPARAM lpPara) override;

    // Called by the radio controller, on the GUI thread.
    void SetTunerRegion(int iRegion, int iRetune);
    BOOL ReselectCurrent();
    void AddFavorite(DWORD dwFreq, int iBand, int iRegion, const WCHAR* pName);
    void RemoveFavorite(DWORD dwFreq);
    BOOL IsFavorite(DWORD dwFreq) const;
    int GetFMStationCount() const { return m_listFM.GetItemCount(); }
    int GetAMStationCount() const { return m_listAM.GetItemCount(); }
    int GetFMStationIndex(DWORD dwFreq) const { return m_listFM.GetIndexById(static_cast<int>(dwFreq)); }
    int GetAMStationIndex(DWORD dwFreq) const { return m_listAM.GetIndexById(static_cast<int>(dwFreq)); }
    // The frequency after (before) the current one in the band's list, wrapping; -1 when it is not
    // listed or fewer than two are.
    int NextFMStation() { return Step(m_listFM, 1); }
    int PrevFMStation() { return Step(m_listFM, -1); }
    int NextAMStation() { return Step(m_listAM, 1); }
    int PrevAMStation() { return Step(m_listAM, -1); }
    void SetStationPS(const WCHAR* pText);
    // 0 FM, 1 AM, anything else both: the rows and the region's records of the band.
    void ClearStationLists(int iBand);
    void SetPage(int iPage);

    BOOL LoadFavorites();
    BOOL SaveFavorites();
    BOOL LoadRegionStations(int iRegion);
    BOOL SaveRegionStations(int iRegion);

    // What the page shows, for the tests.
    int GetPage() const { return m_iPage; }
    int GetRegion() const { return m_iRegion; }
    DWORD GetCurFreq() const { return m_dwCurFreq; }
    const CListBoxGL& List(int idControl) const;
    const std::vector<RadioStationRecord>& Stations(int iBand, int iRegion) const {
        return iBand ? m_stationsAM[iRegion] : m_stationsFM[iRegion];
    }
    const RadioStationRecord& Current(int iBand, int iRegion) const {
        return iBand ? m_currentAM[iRegion] : m_currentFM[iRegion];
    }

private:
    CTextureGL* Texture(int id) const;
    class CAppConfig* Config() const;
    void BuildList(CListBoxGL& list, int id, float x, float y, int w, int h);
    void BuildTabs();
    int Step(CListBoxGL& list, int direction);
    void Caption(int iBand, DWORD dwFreq, WCHAR* pText, size_t cch) const;
    void AddStationRow(int iBand, const RadioStationRecord& record);
    void SetStationIcons(CListBoxGL& list, DWORD dwFreq, BOOL bFavorite);
    void RebuildStationRows(int iRegion, BOOL bTune);
    void OnFoundStation();
    void OnRegionItem(BYTE region);
    void EnforceRegion();
    void SelectCurrent(CListBoxGL& list);
    CListBoxGL* ShownList();
    void OnRowTap(CListBoxGL& list, int iBand);
    void OnFavoriteTap();
    void PutCurrent(int iBand, DWORD dwFreq);

    int m_iPage = kPageNone;
    int m_iRegion = 0;
    int m_iBand = -1;
    int m_iTunerRegion = 0;
    CWideString m_strPS;
    BOOL m_bRetune = 0;
    std::vector<RadioStationRecord> m_stationsFM[kRegions];
    std::vector<RadioStationRecord> m_stationsAM[kRegions];
    BOOL m_bDirtyFM[kRegions] = {};
    BOOL m_bDirtyAM[kRegions] = {};
    RadioStationRecord m_currentFM[kRegions] = {};
    RadioStationRecord m_currentAM[kRegions] = {};
    DWORD m_dwCurFreq = 0;
    BOOL m_bFavoritesDirty = 0;
    CButtonGL m_btnHome, m_btnPlaying, m_btnNoItems;
    CListBoxGL m_listTabs, m_listFM, m_listAM, m_listFavorites;
    CImageGL m_imgStar, m_imgStarFilled, m_imgFavorite, m_imgFavoriteSelected, m_imgTabSelected;
    CImageGL m_imgHome, m_imgPlaying, m_imgPlayingPressed;
};
