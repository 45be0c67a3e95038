/*
 * Shows the tuned band, frequency and station as three text lines over a frame. OperateControl
 * stores each incoming value in a member and then refreshes the line built from it: frequency and
 * unit share one caption, type and band share the label, and the station name also decides how the
 * frequency looks. Initialize sets the frequency, unit and label to starting values, so anything
 * sent for them earlier is overwritten. Render draws the lines as last set and then passes on a
 * click.
 */
#include "WidgetRadio.h"

#include "gui/TexManagerGL.h"
#include "shell/ResString.h"

namespace {

constexpr int kTextFM = 187;
constexpr int kTextAM = 188;
constexpr int kTextRadio = 10;
constexpr int kTextMHz = 336;
constexpr int kLabelChars = 256;
const float kCyan[4] = {0.17f, 0.66f, 0.77f, 1.0f};
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

BOOL CWidgetRadio::Initialize(int id, int width, int height, CControlGL* pParent, CTexManagerGL* pTexManager,
                              CTextGL* pText, HWND hWnd) {
    CWidget::Initialize(id, width, height, pParent, pTexManager, pText, hWnd);
    m_frame.Initialize(this, pTexManager ? pTexManager->GetTexture(100) : nullptr, width, height);

    const float sy = ScaleY(), h = static_cast<float>(height);
    m_strUnit = GetResString(kTextMHz, -1);
    m_strFrequency = u"87.50";
    // 120 design px: "FM Radio" at 18 is 100 px wide.
    InitTextLine(&m_btnLabel, 0, 120, 18, kWhite, h / 2.0f - 27.0f * sy);
    // This literal stays until RebuildLabel first runs with a type and band it knows.
    m_btnLabel.SetCaption(u"FM Radio");
    m_pCaption = &m_btnLabel;
    InitTextLine(&m_btnFrequency, kFrequencyControl, 260, 28, kCyan, -h / 2.0f + 83.0f * sy);
    RebuildFrequency();
    InitTextLine(&m_btnStation, kStationControl, 260, 28, kCyan, h / 2.0f - 88.0f * sy);
    m_btnStation.SetCaption(m_strStation.GetBuffer());
    return TRUE;
}

// When BeginRender refuses, the call ends before DeliverClick too, so a click is passed on only by
// a call that drew the tile.
void CWidgetRadio::Render() {
    if (!BeginRender())
        return;
    m_frame.Render(m_bPressed, m_fBrightness, m_fAlpha);
    m_btnLabel.SetAlpha(m_fAlpha, FALSE);
    m_btnLabel.Render();
    for (CButtonGL* line : {&m_btnFrequency, &m_btnStation}) {
        line->SetBrightness(m_fBrightness);
        line->SetAlpha(m_fAlpha, FALSE);
        line->Render();
    }
    EndRender();
    DeliverClick();
}

void CWidgetRadio::RebuildFrequency() {
    CWideString caption = m_strFrequency + m_strUnit;
    m_btnFrequency.SetCaption(caption.GetBuffer());
}

// Type 3 with band 0 or 1 gives FM or AM, and type 21 gives DAB whatever the band. Any other
// combination returns early and leaves the previous label standing.
void CWidgetRadio::RebuildLabel() {
    const WCHAR* band = nullptr;
    if (m_nRadioType == kTypeRadio && m_nBand == 0)
        band = GetResString(kTextFM, -1);
    else if (m_nRadioType == kTypeRadio && m_nBand == 1)
        band = GetResString(kTextAM, -1);
    else if (m_nRadioType == kTypeDAB)
        band = u"DAB";
    if (!band)
        return;
    WCHAR label[kLabelChars];
    swprintf(label, kLabelChars, u"%s %s", band, GetResString(kTextRadio, -1));
    m_btnLabel.SetCaption(label);
}

// The small form sits 11 design pixels lower than the large one (72 against 83 from the bottom
// edge); the x position is kept.
void CWidgetRadio::PlaceFrequency(BOOL bSmall) {
    const float sy = ScaleY(), h = static_cast<float>(m_iHeight);
    m_btnFrequency.SetCaptionSize(bSmall ? 18 : 28);
    m_btnFrequency.SetCaptionColor(bSmall ? kWhite : kCyan, bSmall ? kWhite : kCyan);
    m_btnFrequency.SetPos(m_btnFrequency.GetPosX(), -h / 2.0f + (bSmall ? 72.0f : 83.0f) * sy, 0.0f, FALSE);
}

void CWidgetRadio::OperateControl(int idControl, int idOperation, LPARAM lParam) {
    const WCHAR* text = reinterpret_cast<const WCHAR*>(lParam);
    if (idOperation == WIDGET_OP_SET_TEXT && idControl == kFrequencyControl) {
        m_strFrequency = text;
        RebuildFrequency();
    } else if (idOperation == WIDGET_OP_SET_TEXT && idControl == kUnitControl) {
        m_strUnit = text;
        RebuildFrequency();
    } else if (idOperation == WIDGET_OP_SET_TEXT && idControl == kStationControl) {
        m_strStation = text;
        // An empty name is how the station line is taken away: it hides that line and returns the
        // frequency to size 28 in cyan.
        BOOL named = m_strStation.GetLength() > 0;
        PlaceFrequency(named);
        m_btnStation.SetCaption(m_strStation.GetBuffer());
        m_btnStation.SetVisible(named, FALSE);
    } else if (idOperation == WIDGET_OP_SET_VALUE && idControl == kTypeControl) {
        m_nRadioType = static_cast<int>(lParam);
        RebuildLabel();
    } else if (idOperation == WIDGET_OP_GET_VALUE && idControl == kTypeControl) {
        // The answer is written through the caller's pointer; a null one is ignored.
        if (lParam)
            *reinterpret_cast<int*>(lParam) = m_nRadioType;
    } else if (idOperation == WIDGET_OP_SET_VALUE && idControl == kBandControl) {
        // The band is kept even while the type is DAB. If band 1 arrives under type 21 the label
        // stays "DAB", and a later switch to type 3 shows AM.
        m_nBand = FlagOf(lParam);
        if (m_nRadioType == kTypeRadio)
            RebuildLabel();
    }
}
