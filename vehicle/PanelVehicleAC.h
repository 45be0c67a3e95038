// The AC page: the two set temperatures with seven fan marks around each, the outside temperature,
// ON/OFF, airflow, seat levels and the climate indicators, as the CAN box reports them.
#pragma once

#include <string>

#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "PanelVehicleSubpage.h"

class CPanelVehicleAC : public CPanelVehicleSubpage {
public:
    static constexpr int kMarks = 7;
    // Skin ids of the pictures the box protocol names no id for.
    static constexpr int kImageMarkOn = 7301, kImageMarkOff = 7302, kImageAirflow = 7303;
    static constexpr int kImageSeat0 = 7304;     // levels 0..3: 7304..7307
    static constexpr int kImageIndicator = 7308; // 7308..7313: the six climate indicators
    static constexpr int kImageOutside = 7314;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void Render() override;

    void SetClimateFlags(BYTE flags);
    void SetFan(BYTE fan);
    void SetLeftTemperature(int code);
    void SetRightTemperature(int code);
    void SetOutsideTemperature(int tenths);
    void SetSeatLevels(BYTE seats);

    std::u16string LeftText() const {
        return Text(m_txtLeft);
    }
    std::u16string RightText() const {
        return Text(m_txtRight);
    }
    std::u16string OutsideText() const {
        return Text(m_txtOutside);
    }
    std::u16string PowerText() const {
        return Text(m_txtPower);
    }
    BOOL IsOutsideShown() const {
        return m_txtOutside.IsVisible();
    }
    int LitMarks() const;
    int FanLevel() const {
        return m_iFan;
    }
    // The airflow tint of a side (0 left, 1 right) as RGBA.
    const float* AirflowColour(int side) const {
        return m_fAirflow[side];
    }
    BOOL IsAirflowShown(int group) const {
        return m_imgAirflow[group][0].IsVisible();
    }
    int SeatLevel(int side) const {
        return m_iSeat[side];
    }
    BOOL IsIndicatorOn(int n) const {
        return m_bIndicator[n];
    } // 0..5
    int LeftTenths() const {
        return m_iLeft;
    }
    int RightTenths() const {
        return m_iRight;
    }

private:
    static std::u16string Text(const CButtonGL& b);
    void InitText(CButtonGL& b, int id, float x, float y, const WCHAR* text);
    void SetTemperature(CButtonGL& text, int* pTenths, int code);
    void Layout();
    void Tint();

    CButtonGL m_txtLeft, m_txtRight, m_txtOutside, m_txtPower;
    CImageGL m_imgOutside;
    CImageGL m_imgMarks[2][kMarks];
    CImageGL m_imgAirflow[2][2]; // group, side
    CImageGL m_imgSeat[2];
    CImageGL m_imgIndicators[6];
    BOOL m_bIndicator[6] = {};
    float m_fAirflow[2][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
    int m_iLeft = 250, m_iRight = 250, m_iOutside = 0;
    BOOL m_bHasOutside = FALSE;
    BYTE m_byFlags = 0;
    int m_iFan = 0;
    int m_iSeat[2] = {};
};
