// The parking-radar control: front and rear zones round the car, eight sectors (0..3 front, 4..7 rear)
// that move out, change colour and show as an obstacle's level 1..10 rises; level 0 hides a sector.
#pragma once

#include "gui/ControlGL.h"
#include "gui/ImageGL.h"

class CParkingRadarGL : public CControlGL {
public:
    static constexpr int kSectors = 8;

    using CControlGL::Initialize;
    BOOL Initialize(int id, CControlGL* pParent, CTexManagerGL* pTexManager);

    // Levels below 0 count as 0, above 10 as 10; other sectors are ignored.
    void SetLevel(int sector, int level);

    int Level(int sector) const { return m_iLevel[sector]; }
    BOOL IsSectorShown(int sector) const { return m_imgSector[sector].IsVisible(); }
    const float* SectorColour(int sector) const { return m_fColour[sector]; }
    float SectorRadius(int sector) const { return 250.0f + 11.0f * m_iLevel[sector]; }
    float SectorAngle(int sector) const;

    void Render() override;
    BOOL OnTouchDown(const TouchPoint*) override { return FALSE; }
    BOOL OnTouchUp(const TouchPoint*) override { return FALSE; }
    BOOL OnTouchMove(const TouchPoint*) override { return FALSE; }
    BOOL OnMessage(void*) override { return FALSE; }

private:
    CImageGL m_imgZone[2];
    CImageGL m_imgCar;
    CImageGL m_imgSector[kSectors];
    int m_iLevel[kSectors] = {};
    float m_fColour[kSectors][4] = {};
};
