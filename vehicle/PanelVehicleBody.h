// The Body page: the car from above with its four doors, turned open or closed, and the boot.
#pragma once

#include "gui/ImageGL.h"
#include "PanelVehicleSubpage.h"

class CPanelVehicleBody : public CPanelVehicleSubpage {
public:
    // Doors: 0 left front, 1 right front, 2 left rear, 3 right rear.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void Render() override;

    void SetDoor(int door, BOOL bOpen);
    void ShowBoot(BOOL bShow);

    BOOL IsDoorOpen(int door) const {
        return door >= 0 && door < 4 && m_bOpen[door];
    }
    // The door's turn in the screen plane, in degrees.
    float DoorAngle(int door) const;
    BOOL IsBootShown() const {
        return m_imgBoot.IsVisible();
    }

private:
    CImageGL m_imgCar;
    CImageGL m_imgDoor[4];
    CImageGL m_imgBoot;
    BOOL m_bOpen[4] = {};
};
