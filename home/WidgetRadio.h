// The home page's radio tile (61): the band, the frequency with its unit and, when the radio data
// system gives one, the station name. The radio panel is its only sender.
#pragma once

#include "base/WideString.h"
#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "Widget.h"
#include "WidgetFrame.h"

class CWidgetRadio : public CWidget {
public:
    static constexpr int kFrequencyControl = 301;
    static constexpr int kUnitControl = 321;
    static constexpr int kStationControl = 379;
    static constexpr int kTypeControl = 390;
    static constexpr int kBandControl = 391;
    static constexpr int kTypeRadio = 3;
    static constexpr int kTypeDAB = 21;

    using CWidget::Initialize;
    BOOL Initialize(int id, int width, int height, CControlGL* pParent, CTexManagerGL* pTexManager,
                    CTextGL* pText, HWND hWnd) override;
    void OperateControl(int idControl, int idOperation, LPARAM lParam) override;
    void Render() override;

    int GetRadioType() const { return m_nRadioType; }
    const WCHAR* GetLabel() const { return m_btnLabel.GetCaption(); }
    const CButtonGL& GetFrequencyLine() const { return m_btnFrequency; }
    const CButtonGL& GetStationLine() const { return m_btnStation; }

private:
    void RebuildFrequency();
    void RebuildLabel();
    // The frequency as the large cyan line (no station name) or the small white one above the name.
    void PlaceFrequency(BOOL bSmall);

    int m_nRadioType = kTypeRadio;
    CWidgetFrame m_frame;
    CButtonGL m_btnLabel;
    CButtonGL m_btnFrequency;
    CButtonGL m_btnStation;
    int m_nBand = 0;
    CWideString m_strStation;
    CWideString m_strUnit;
    CWideString m_strFrequency;
};
