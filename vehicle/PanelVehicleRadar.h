// The Radar page: the parking-radar control at the centre, turned by 90 degrees.
#pragma once

#include "PanelVehicleSubpage.h"
#include "ParkingRadarGL.h"

// Leaves the fading to its base class and the drawing to the control it owns, which Initialize
// must have set up before the first Render.
class CPanelVehicleRadar : public CPanelVehicleSubpage {
public:
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void Render() override;

    // Passes straight through: the control clamps the level to 0..10 and ignores sectors outside
    // 0..7.
    void SetLevel(int sector, int level) {
        m_radar.SetLevel(sector, level);
    }
    // Read-only, so levels change only through SetLevel.
    const CParkingRadarGL& Radar() const {
        return m_radar;
    }

private:
    CParkingRadarGL m_radar;
};
