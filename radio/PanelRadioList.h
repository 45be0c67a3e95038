// The radio's station list 0x30001: the stations found in each region and the favourites.
#pragma once

#include "gui/PanelGL.h"

class CPanelRadioList : public CPanelGL {
public:
    void Render() override {
        BeginRender();
        EndRender();
    }

    // Called by the radio controller, on the GUI thread.
    void SetTunerRegion(int, int) {}
    BOOL ReselectCurrent() { return 1; }
    void AddFavorite(DWORD, int, int, const WCHAR*) {}
    void RemoveFavorite(DWORD) {}
    BOOL IsFavorite(DWORD) const { return 0; }
    int GetFMStationCount() const { return 0; }
    int GetAMStationCount() const { return 0; }
    int GetFMStationIndex(DWORD) const { return -1; }
    int GetAMStationIndex(DWORD) const { return -1; }
    // The frequency after (before) the current one in the band's list, wrapping; -1 when none.
    int NextFMStation() { return -1; }
    int PrevFMStation() { return -1; }
    int NextAMStation() { return -1; }
    int PrevAMStation() { return -1; }
    void SetStationPS(const WCHAR*) {}
    void ClearStationLists(int) {}
};
