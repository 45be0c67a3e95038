// The Drive page of the vehicle screen: speed and engine-speed gauges, the acceleration run from a
// standstill to 100 km/h, battery, fuel and odometer, three indicators. Speed jumps of more than 50 km/h
// within a second are dropped as bus noise.
#pragma once

#include <string>
#include <vector>

#include "gui/ButtonGL.h"
#include "gui/DialGaugeGL.h"
#include "gui/ImageGL.h"
#include "PanelVehicleSubpage.h"

// Holds the last readings, the state of the current acceleration run and the controls that show
// them. A run begins with the first speed above zero and ends with the next reading below 1; its
// points and time outlast it until the following run. The image getters answer from the warning
// flags, which the setters change together with the pictures' visibility.
class CPanelVehicleDrive : public CPanelVehicleSubpage {
public:
    // Counted in points, not floats: 600 points fill 1800 entries of m_points.
    static constexpr int kMaxPoints = 600;
    // The curve takes no point from 100 s after the run's start.
    static constexpr DWORD kRunMs = 100000;
    static constexpr DWORD kJumpWindowMs = 1000;
    // In hundredths of km/h like the speed itself, so 5000 is 50 km/h. A difference of exactly
    // 5000 still passes.
    static constexpr int kMaxJump = 5000;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void Render() override;

    void SetEngineSpeed(int rpm);
    void SetSpeed(int v); // hundredths of km/h
    // Hundredths of a volt.
    void SetBatteryVoltage(int v);
    void SetOdometer(int km);
    void SetFuel(int litres);
    void SetFuelWarning(BOOL bOn);
    void SetBatteryWarning(BOOL bOn);
    void ShowIndicator(int n, BOOL bShow); // 1..3

    int GetSpeed() const {
        // The last accepted speed in hundredths of km/h; a reading dropped as a jump does not show
        // here.
        return m_iLastSpeed;
    }
    int GetEngineSpeed() const {
        return m_iLastEngineSpeed;
    }
    const CDialGaugeGL& SpeedGauge() const {
        return m_gaugeSpeed;
    }
    const CDialGaugeGL& EngineGauge() const {
        return m_gaugeEngine;
    }
    std::u16string AccelerationText() const {
        return Caption(m_txtAccel);
    }
    std::u16string BatteryText() const {
        return Caption(m_txtBattery);
    }
    std::u16string FuelText() const {
        return Caption(m_txtFuel);
    }
    std::u16string OdometerText() const {
        return Caption(m_txtOdometer);
    }
    int BatteryImage() const {
        return m_bBatteryWarning ? 338 : 332;
    }
    int FuelImage() const {
        return m_bFuelWarning ? 336 : 331;
    }
    BOOL IsIndicatorShown(int n) const;
    // Flat triples, so the number of points is the size divided by 3.
    const std::vector<float>& Points() const {
        return m_points;
    }
    BOOL IsRunActive() const {
        return m_bRunActive;
    }

private:
    static std::u16string Caption(const CButtonGL& b);
    static void SetSeatText(CButtonGL& b, const std::u16string& text);
    void InitText(CButtonGL& b, int id, float x, float y, int size, const WCHAR* text);
    void InitImage(CImageGL& img, int idImage, float x, float y);
    float EngineGaugeX() const;
    float InsideRightEdge(float x, int width) const;
    int TextureWidth(int idImage) const;
    void AddRunPoint(int v);
    void DrawCurve();

    CDialGaugeGL m_gaugeSpeed;
    CDialGaugeGL m_gaugeEngine;
    CImageGL m_imgGraph;
    CImageGL m_imgBattery, m_imgBatteryWarn, m_imgFuel, m_imgFuelWarn, m_imgOdometer;
    CImageGL m_imgIndicator[3];
    CButtonGL m_txtAccel, m_txtBattery, m_txtFuel, m_txtOdometer;
    // z stays 0; it is there because DrawCurve hands GL three floats a point.
    std::vector<float> m_points; // x, y, z
    BOOL m_bRunActive = FALSE;
    // Set once the run has passed 100 km/h, so that later readings do not overwrite the time.
    BOOL m_bRunTimed = FALSE;
    DWORD m_dwRunStart = 0;
    // Tells a first reading from one taken at tick 0, which m_dwLastAccepted alone could not.
    BOOL m_bHasAccepted = FALSE;
    DWORD m_dwLastAccepted = 0;
    int m_iLastSpeed = 0;
    int m_iLastEngineSpeed = 0;
    // TRUE from the start of the sweep until Render finds both needles at rest.
    BOOL m_bSweep = FALSE;
    BOOL m_bFuelWarning = FALSE;
    BOOL m_bBatteryWarning = FALSE;
};
