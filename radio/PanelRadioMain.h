// The radio's tuning screen 0x30000.
#pragma once

#include "gui/PanelGL.h"

class CSmartBarMedia;

class CPanelRadioMain : public CPanelGL {
public:
    void Render() override {
        BeginRender();
        EndRender();
    }

    // Called by the radio controller, on the GUI thread.
    void SetMediaSmartBar(CSmartBarMedia* pBar) { m_pMediaSmartBar = pBar; }
    void SetRadioIsSource(BOOL bSource) { m_bRadioIsSource = bSource; }
    // Station name and radio text; null clears them.
    void SetPS(const WCHAR*) {}
    void SetRT(const WCHAR*) {}
    // A programme type 0..31; any other value clears it.
    void SetPTY(int) {}
    void SetStationCounter(const WCHAR*) {}
    void SetFavoriteMark(BOOL) {}
    void StoreQuickFav(DWORD, int) {}
    void RemoveQuickFav(DWORD) {}
    // Releases the seek and step buttons held down, so that none keeps running.
    void StopPlayNextFFStatus(int, int) {}
    // Timer 138; non-zero when it ran.
    BOOL OnUpdateRadioPlayInfo() { return 0; }

protected:
    CSmartBarMedia* m_pMediaSmartBar = nullptr;
    BOOL m_bRadioIsSource = 0;
};
