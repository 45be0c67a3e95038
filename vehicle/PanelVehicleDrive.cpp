/*
 * Shows driving data as two gauges, captions, warning pictures and a speed curve. The setters push
 * readings into the controls at once, and Render draws whatever they left there. SetSpeed has the
 * longest path: it filters the reading, starts or ends a run and hands the speed to AddRunPoint,
 * which collects the curve and notes the time to 100 km/h. OnEnterPanel and Render share a needle
 * sweep, started while speed and engine speed are both zero and brought back once the needles
 * rest.
 */
#include "PanelVehicleDrive.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/WideString.h"
#include "gui/DrawGL.h"
#include "gui/TexManagerGL.h"
#include "gui/TextureGL.h"

namespace {

constexpr DialGaugeStyle kSpeedStyle = {359, 361, 240.0f, -60.0f};
constexpr DialGaugeStyle kEngineStyle = {360, 361, 240.0f, -60.0f};
constexpr int kSweepSpeed = 220;
constexpr int kSweepRpm = 7000;
constexpr int kHundredKmh = 10000;
constexpr float kEngineGaugeX = 250.0f;
constexpr float kOdometerX = 220.0f;
constexpr int kOdometerSeat = 327;
constexpr float kEdgeMargin = 8.0f;
constexpr int kSeatTextSize = 28;
constexpr int kSeatTextMinSize = 16;
constexpr float kCurveColour[3] = {0.8f, 0.0f, 0.0f};

// The buffer bounds the text at 31 characters, and a longer result is cut. Widening char by char
// holds for ASCII, so a format must stay within it.
std::u16string Format(const char* format, double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, v);
    return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

std::u16string FormatInt(const char* format, int v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, v);
    return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

} // namespace

BOOL CPanelVehicleDrive::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                    CTextGL* pText, HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                    LPWSTR lpCmdLine, int nCmdShow) {
    // The base goes first: the helpers below read m_pTexManager and m_pText, which this method
    // does not set itself.
    CPanelVehicleSubpage::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance,
                                     lpCmdLine, nCmdShow);
    m_gaugeSpeed.Initialize(1, this, &kSpeedStyle, pTexManager);
    m_gaugeSpeed.SetRange(0, 220);
    m_gaugeSpeed.SetPos(-10, 52, 0, FALSE);
    m_gaugeSpeed.SetUniformScale(1.4f);
    m_gaugeEngine.Initialize(2, this, &kEngineStyle, pTexManager);
    m_gaugeEngine.SetRange(0, 8000);
    m_gaugeEngine.SetPos(EngineGaugeX(), 0, 0, FALSE);
    InitImage(m_imgGraph, 367, -230, -40);
    // The seat row stands 50 above the screen's bottom edge, the middle of the 100 high band that
    // Render draws. On a 480 high screen that is 50 - 240 = -190.
    const float row = 50.0f - static_cast<float>(GetScreenH()) / 2;
    InitImage(m_imgBattery, 332, -220, row);
    InitImage(m_imgBatteryWarn, 338, -220, row);
    InitImage(m_imgFuel, 331, 0, row);
    InitImage(m_imgFuelWarn, 336, 0, row);
    // The odometer's picture and its text share this one x, so they move in together on a narrow
    // screen.
    const float odometerX = InsideRightEdge(kOdometerX, TextureWidth(kOdometerSeat));
    InitImage(m_imgOdometer, kOdometerSeat, odometerX, row);
    m_imgBatteryWarn.SetVisible(FALSE, FALSE);
    m_imgFuelWarn.SetVisible(FALSE, FALSE);
    const int indicatorImages[3] = {335, 334, 333};
    const float indicatorPos[3][2] = {{25, -60}, {25, 0}, {60, -45}};
    for (int i = 0; i < 3; ++i) {
        InitImage(m_imgIndicator[i], indicatorImages[i], indicatorPos[i][0], indicatorPos[i][1]);
        m_imgIndicator[i].SetVisible(FALSE, FALSE);
    }
    InitText(m_txtAccel, 10, -80, -140, 32, u"");
    InitText(m_txtBattery, 11, -220, row, kSeatTextSize, u"0.0V");
    InitText(m_txtFuel, 12, 0, row, kSeatTextSize, u"0.0L");
    InitText(m_txtOdometer, 13, odometerX, row, kSeatTextSize, u"0Km");
    // Each seat's text keeps to its seat: a six-figure distance at 28 ran out of the odometer's.
    for (CButtonGL* t : {&m_txtBattery, &m_txtFuel, &m_txtOdometer})
        t->SetSizeWH(TextureWidth(kOdometerSeat), 40, FALSE);
    return TRUE;
}

// 250 right of the page's centre leaves the gauge's centre 30 pixels from the screen's right edge: it
// moves in as far as its dial and needle (which turns about its centre) need to show whole.
float CPanelVehicleDrive::EngineGaugeX() const {
    const int width =
        std::max(TextureWidth(kEngineStyle.idDialTexture), TextureWidth(kEngineStyle.idNeedleTexture));
    return InsideRightEdge(kEngineGaugeX, width);
}

// The page stands right of the screen's centre: a picture placed far right moves in until it shows whole.
float CPanelVehicleDrive::InsideRightEdge(float x, int width) const {
    // Positions are centres, counted from the page's centre, which lies kOffsetX right of the
    // screen's. On an 800 wide screen a 300 wide picture may stand at most 250 right of the
    // screen's centre, less kOffsetX and the margin of 8.
    const float inside = static_cast<float>(GetScreenW() - width) / 2 - kOffsetX - kEdgeMargin;
    return std::min(x, inside);
}

// Gives 0 when the texture is missing, so InsideRightEdge then keeps just the centre point inside
// the margin.
int CPanelVehicleDrive::TextureWidth(int idImage) const {
    SIZE size = {};
    if (CTextureGL* texture = CTexManagerGL::TextureOf(m_pTexManager, idImage))
        texture->GetSize(&size);
    return static_cast<int>(size.cx);
}

void CPanelVehicleDrive::InitImage(CImageGL& img, int idImage, float x, float y) {
    img.Initialize(idImage, this, CTexManagerGL::TextureOf(m_pTexManager, idImage));
    img.SetPos(x, y, 0, FALSE);
}

void CPanelVehicleDrive::InitText(CButtonGL& b, int id, float x, float y, int size, const WCHAR* text) {
    b.Initialize(id, this, nullptr);
    b.SetTextObject(m_pText);
    b.ShowBackground(FALSE);
    b.SetSizeWH(200, 40, FALSE);
    b.SetCaptionSize(size);
    b.SetCaptionAlign(5);
    b.SetCaption(text);
    b.SetPos(x, y, 0, FALSE);
}

// Goes back to the full size before each fit; otherwise a size reduced for a long text would stay
// on for the shorter one after it.
void CPanelVehicleDrive::SetSeatText(CButtonGL& b, const std::u16string& text) {
    b.SetCaption(text.c_str());
    b.SetCaptionSize(kSeatTextSize);
    b.FitCaptionSize(kSeatTextMinSize);
}

std::u16string CPanelVehicleDrive::Caption(const CButtonGL& b) {
    return b.GetCaption() ? std::u16string(b.GetCaption()) : std::u16string();
}

void CPanelVehicleDrive::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelVehicleSubpage::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    // With both readings at zero the needles sweep up as a greeting. Once either is known to be
    // other than zero they stay where the readings put them.
    if (m_iLastSpeed == 0 && m_iLastEngineSpeed == 0) {
        m_gaugeSpeed.SetValue(kSweepSpeed, TRUE);
        m_gaugeEngine.SetValue(kSweepRpm, TRUE);
        m_bSweep = TRUE;
    }
}

void CPanelVehicleDrive::SetEngineSpeed(int rpm) {
    m_iLastEngineSpeed = rpm;
    m_gaugeEngine.SetValue(rpm, TRUE);
}

void CPanelVehicleDrive::SetSpeed(int v) {
    const DWORD now = GetTickCount();
    // Compares with the last accepted reading, and a dropped one does not renew the time. After
    // 3000, a 9000 that comes 300 ms later differs by 6000 and is dropped; if 9000 keeps coming,
    // it is taken once 1000 ms have passed since the 3000. The first reading has nothing to be
    // compared with and passes. Unsigned subtraction keeps the age right when the tick count
    // wraps.
    if (m_bHasAccepted && now - m_dwLastAccepted < kJumpWindowMs && std::abs(v - m_iLastSpeed) > kMaxJump)
        return;
    m_bHasAccepted = TRUE;
    m_iLastSpeed = v;
    m_dwLastAccepted = now;
    m_gaugeSpeed.SetValue(v / 100, TRUE);
    // Standing still ends the run but leaves its curve and time on the page until the car moves
    // again.
    if (v < 1) {
        m_bRunActive = FALSE;
        return;
    }
    // The first moving reading after a standstill opens a new run and clears the old curve and
    // time before its first point is added.
    if (!m_bRunActive) {
        m_bRunActive = TRUE;
        m_bRunTimed = FALSE;
        m_points.clear();
        m_txtAccel.SetCaption(u"");
    }
    AddRunPoint(v);
}

void CPanelVehicleDrive::AddRunPoint(int v) {
    const DWORD now = GetTickCount();
    // The clock starts with the run's first point, so that point has an elapsed time of 0 and x =
    // -320.
    if (m_points.empty())
        m_dwRunStart = now;
    const DWORD elapsed = now - m_dwRunStart;
    // Bounds the curve by count and by time; further readings in the run add no points. 10 s and
    // 100 km/h give x = 0.0175 * 10000 - 320 = -145 and y = 0.016 * 10000 - 83 = 77.
    if (m_points.size() / 3 < kMaxPoints && elapsed < kRunMs) {
        m_points.push_back(0.0175f * static_cast<float>(elapsed) - 320.0f);
        m_points.push_back(0.016f * static_cast<float>(v) - 83.0f);
        m_points.push_back(0.0f);
    }
    // Timed once per run, at the first reading of 100 km/h or more, and independent of the curve's
    // limits. 9850 ms shows as 9.85S.
    if (!m_bRunTimed && v >= kHundredKmh) {
        m_bRunTimed = TRUE;
        m_txtAccel.SetCaption(Format("%.2fS", elapsed / 1000.0).c_str());
    }
}

void CPanelVehicleDrive::SetBatteryVoltage(int v) {
    // The reading is in hundredths of a volt: 1234 shows as 12.34 V.
    SetSeatText(m_txtBattery, Format("%.2f V", v * 0.01));
}

void CPanelVehicleDrive::SetOdometer(int km) {
    SetSeatText(m_txtOdometer, FormatInt("%d Km", km));
}

void CPanelVehicleDrive::SetFuel(int litres) {
    SetSeatText(m_txtFuel, FormatInt("%d L", litres));
}

void CPanelVehicleDrive::SetFuelWarning(BOOL bOn) {
    m_bFuelWarning = bOn;
    // Both pictures share one place, so their visibility must stay opposite or they would cover
    // each other.
    m_imgFuel.SetVisible(!bOn, FALSE);
    m_imgFuelWarn.SetVisible(bOn, FALSE);
}

void CPanelVehicleDrive::SetBatteryWarning(BOOL bOn) {
    m_bBatteryWarning = bOn;
    m_imgBattery.SetVisible(!bOn, FALSE);
    m_imgBatteryWarn.SetVisible(bOn, FALSE);
}

void CPanelVehicleDrive::ShowIndicator(int n, BOOL bShow) {
    if (n >= 1 && n <= 3)
        m_imgIndicator[n - 1].SetVisible(bShow, FALSE);
}

BOOL CPanelVehicleDrive::IsIndicatorShown(int n) const {
    return n >= 1 && n <= 3 && m_imgIndicator[n - 1].IsVisible();
}

void CPanelVehicleDrive::DrawCurve() {
    const size_t n = m_points.size() / 3;
    // A line strip needs two points to show anything.
    if (n < 2)
        return;
    // Texturing is off so that the line takes the plain colour, and both texturing and the white
    // colour are put back for the pictures drawn next. GL reads the points straight from the
    // vector, which must not change before the draw call.
    glDisable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glColor4f(kCurveColour[0], kCurveColour[1], kCurveColour[2], m_fAlpha);
    glLineWidth(3.0f);
    glVertexPointer(3, GL_FLOAT, 0, m_points.data());
    glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(n));
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
}

void CPanelVehicleDrive::Render() {
    if (!BeginRender())
        return;
    // The flag falls before the needles are sent back, so the way down does not count as another
    // sweep. If a reading other than zero came in meanwhile, the needles are left to it.
    if (m_bSweep && !m_gaugeSpeed.IsMoving() && !m_gaugeEngine.IsMoving()) {
        m_bSweep = FALSE;
        if (m_iLastSpeed == 0 && m_iLastEngineSpeed == 0) {
            m_gaugeSpeed.SetValue(0, TRUE);
            m_gaugeEngine.SetValue(0, TRUE);
        }
    }
    const float band[4] = {0, 0, 0, 0.7f * m_fAlpha};
    // Across the whole screen, under the tab list too.
    DrawColorRect(-kOffsetX, 50.0f - GetScreenH() / 2.0f, static_cast<float>(GetScreenW()), 100, band);
    // The curve has to follow its graph, or the graph's picture would cover it.
    m_imgGraph.Render();
    DrawCurve();
    m_gaugeSpeed.Render();
    m_gaugeEngine.Render();
    for (CImageGL* img : {&m_imgBattery, &m_imgBatteryWarn, &m_imgFuel, &m_imgFuelWarn, &m_imgOdometer})
        if (img->IsVisible())
            img->Render();
    for (CImageGL& img : m_imgIndicator)
        if (img.IsVisible())
            img.Render();
    for (CButtonGL* t : {&m_txtAccel, &m_txtBattery, &m_txtFuel, &m_txtOdometer})
        t->Render();
    EndRender();
}
