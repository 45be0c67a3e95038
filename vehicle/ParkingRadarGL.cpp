/*
 * Draws a car between two mirrored zones and lays one image per sector around it. Initialize sets
 * up the images and leaves the sectors hidden, SetLevel then works out a sector's colour, place
 * and turn from its level, and Render only draws what is visible.
 */
#include "ParkingRadarGL.h"

#include <algorithm>
#include <cmath>

#include "gui/TexManagerGL.h"

namespace {

constexpr int kImageZone = 342, kImageCar = 362, kImageSector = 341;
constexpr float kRed[4] = {1, 0, 0, 1}, kYellow[4] = {1, 1, 0, 1}, kGreen[4] = {0, 1, 0, 1};

} // namespace

BOOL CParkingRadarGL::Initialize(int id, CControlGL* pParent, CTexManagerGL* pTexManager) {
    CControlGL::Initialize(id, pParent, pTexManager, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    for (int z = 0; z < 2; ++z) {
        m_imgZone[z].Initialize(kImageZone, this, CTexManagerGL::TextureOf(pTexManager, kImageZone));
        TransformGL tf;
        tf.fScaleX = 3.0f;
        tf.fScaleY = 2.6f;
        tf.fRotateZ = z ? 180.0f : 0.0f;
        tf.fTranslateY = z ? -300.0f : 300.0f;
        m_imgZone[z].SetTransform(tf);
    }
    m_imgCar.Initialize(kImageCar, this, CTexManagerGL::TextureOf(pTexManager, kImageCar));
    m_imgCar.SetUniformScale(0.765625f);
    for (CImageGL& sector : m_imgSector) {
        sector.Initialize(kImageSector, this, CTexManagerGL::TextureOf(pTexManager, kImageSector));
        sector.SetVisible(FALSE, FALSE);
        sector.EnableLighting(TRUE); // the level's colour is the light's
    }
    return TRUE;
}

// Front sectors fan out from 18 degrees down in steps of 12, rear ones the opposite way.
float CParkingRadarGL::SectorAngle(int sector) const {
    // Sectors 0..3 give 18, 6, -6 and -18 degrees, sectors 4..7 give -18, -6, 6 and 18.
    return sector < 4 ? 18.0f - 12.0f * sector : 12.0f * (sector - 4) - 18.0f;
}

void CParkingRadarGL::SetLevel(int sector, int level) {
    if (sector < 0 || sector >= kSectors)
        return;
    level = std::clamp(level, 0, 10);
    // Must be stored before SectorRadius is called below, which reads it: level 5 gives 250 + 55 =
    // 305.
    m_iLevel[sector] = level;
    CImageGL& img = m_imgSector[sector];
    // A hidden sector keeps its last colour and transform; the next level above 0 sets both anew.
    if (level == 0) {
        img.SetVisible(FALSE, FALSE);
        return;
    }
    // Levels 1 and 2 are red, 3 and 4 yellow, 5 to 10 green.
    const float* c = level <= 2 ? kRed : level <= 4 ? kYellow : kGreen;
    std::copy(c, c + 4, m_fColour[sector]);
    img.SetLightColor(c);
    const float r = SectorRadius(sector);
    const float angle = SectorAngle(sector);
    const float zoneY = sector < 4 ? 300.0f : -300.0f;
    const float dir = sector < 4 ? 1.0f : -1.0f; // the rear zone faces down
    const float rad = static_cast<float>(angle * M_PI / 180.0);
    TransformGL tf;
    // The width grows with the radius, so a sector spans the same angle at each distance: level 10
    // gives 360 / 180 = 2.
    tf.fScaleX = r / 180.0f;
    tf.fRotateZ = sector < 4 ? angle : 180.0f + angle;
    tf.fTranslateX = dir * r * std::sin(rad);
    // The 300s cancel out, which puts the sectors on a circle round the car's centre: sector 0 at
    // level 10 lands at x = 111, y = 342, and the rear sectors at negative y.
    tf.fTranslateY = zoneY + dir * (r * std::cos(rad) - 300.0f);
    img.SetTransform(tf);
    img.SetVisible(TRUE, FALSE);
}

void CParkingRadarGL::Render() {
    if (!BeginRender())
        return;
    for (CImageGL& zone : m_imgZone)
        zone.Render();
    m_imgCar.Render();
    for (CImageGL& sector : m_imgSector)
        if (sector.IsVisible())
            sector.Render();
    EndRender();
}
