/*
 * Shows the climate state on a page: a set temperature, fan marks, airflow and seat level for each
 * side, with indicators, power and outside temperature between them. Each setter decodes one value
 * or flag byte and updates the elements at once; Render only draws them. Tint depends on the
 * climate flags, the outside temperature and both set temperatures, so every setter of one of
 * these ends up calling it. Layout applies the indicator states, so setters that change them call
 * it last. Initialize has to run before the setters and Render, since it sets up the elements they
 * use.
 */
#include "PanelVehicleAC.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gui/TexManagerGL.h"

namespace {

constexpr float kWarm[4] = {0.996f, 0.3125f, 0.0f, 1.0f};
constexpr float kCool[4] = {0.0f, 0.996f, 0.996f, 1.0f};
constexpr float kWhite[4] = {1, 1, 1, 1};
// The page's seat starts 120 right of the screen's centre, but its left 280 px lie under the tab strip:
// the layout is centred on what is free (x 110 to 800 on the 800 grid), its temperatures 200 from that
// centre. At the design's 300 from the page's centre the right temperature ran past the screen's edge
// and the left one's fan marks over the tabs.
constexpr float kCentreX = -65, kTempX = 200, kTempY = -70, kMarkRadius = 64;
constexpr float kLeftX = kCentreX - kTempX, kRightX = kCentreX + kTempX;

// Side 0 is the left one at x -265, any other value the right one at x 135.
float SideX(int side) {
    return side ? kRightX : kLeftX;
}

// 215 becomes "21.5" and -405 becomes "-40.5". The text is plain ASCII, so each char can be
// widened to UTF-16 as it is.
std::u16string Tenths(int tenths) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", tenths * 0.1);
    return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

} // namespace

BOOL CPanelVehicleAC::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                                 HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                 int nCmdShow) {
    CPanelVehicleSubpage::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance,
                                     lpCmdLine, nCmdShow);
    auto tex = [pTexManager](int idImage) { return CTexManagerGL::TextureOf(pTexManager, idImage); };
    InitText(m_txtLeft, 1, kLeftX, kTempY, u"25.0");
    InitText(m_txtRight, 2, kRightX, kTempY, u"25.0");
    InitText(m_txtOutside, 3, kCentreX, 150, u"N/A");
    InitText(m_txtPower, 4, kCentreX, -150, u"OFF");
    m_txtOutside.SetVisible(FALSE, FALSE);
    m_imgOutside.Initialize(kImageOutside, this, tex(kImageOutside));
    // Clear of the text's box, whose "-40.5" reaches 50 px left of its centre.
    m_imgOutside.SetPos(kCentreX - 68, 150, 0, FALSE);
    m_imgOutside.SetVisible(FALSE, FALSE);
    // All marks start unlit and without a position; Layout, at the end of this method, places
    // them.
    for (auto& side : m_imgMarks)
        for (CImageGL& mark : side)
            mark.Initialize(kImageMarkOff, this, tex(kImageMarkOff));
    for (int g = 0; g < 2; ++g)
        for (int s = 0; s < 2; ++s) {
            m_imgAirflow[g][s].Initialize(kImageAirflow, this, tex(kImageAirflow));
            // Both sides' pictures lie towards the middle, at x -145 and 15. Group 0 is at y -30
            // and group 1 at y -110, 40 to either side of the temperature's own y.
            m_imgAirflow[g][s].SetPos(SideX(s) + (s ? -120 : 120), kTempY + (g ? -40 : 40), 0, FALSE);
            m_imgAirflow[g][s].SetVisible(FALSE, FALSE);
            m_imgAirflow[g][s].EnableLighting(TRUE); // the tint is the light's colour
        }
    for (int s = 0; s < 2; ++s) {
        m_imgSeat[s].Initialize(kImageSeat0, this, tex(kImageSeat0));
        m_imgSeat[s].SetPos(SideX(s), kTempY - 110, 0, FALSE);
    }
    for (int i = 0; i < 6; ++i) {
        m_imgIndicators[i].Initialize(kImageIndicator + i, this, tex(kImageIndicator + i));
        // The row runs from x -190 to 60 in steps of 50, so its middle is kCentreX.
        m_imgIndicators[i].SetPos(kCentreX - 125 + 50.0f * i, 60, 0, FALSE);
        m_imgIndicators[i].SetBrightness(0.4f);
    }
    Layout();
    return TRUE;
}

void CPanelVehicleAC::InitText(CButtonGL& b, int id, float x, float y, const WCHAR* text) {
    b.Initialize(id, this, nullptr);
    b.SetTextObject(m_pText);
    b.ShowBackground(FALSE);
    b.SetSizeWH(160, 48, FALSE);
    b.SetCaptionSize(32);
    b.SetCaptionAlign(5);
    b.SetCaption(text);
    b.SetPos(x, y, 0, FALSE);
}

// A missing caption reads as an empty string, because a string must not be built from a null
// pointer.
std::u16string CPanelVehicleAC::Text(const CButtonGL& b) {
    return b.GetCaption() ? std::u16string(b.GetCaption()) : std::u16string();
}

// Codes 1..17 are 18.0 to 26.0 in half degrees; others change nothing.
void CPanelVehicleAC::SetTemperature(CButtonGL& text, int* pTenths, int code) {
    if (code < 1 || code > 17)
        return;
    *pTenths = 180 + 5 * (code - 1);
    // Code 8 gives 180 + 5 * 7 = 215 tenths, shown as 21.5.
    text.SetCaption(Tenths(*pTenths).c_str());
    // A new set temperature can move to the other side of the outside temperature and so change
    // the airflow's colour.
    Tint();
}

void CPanelVehicleAC::SetLeftTemperature(int code) {
    SetTemperature(m_txtLeft, &m_iLeft, code);
}

void CPanelVehicleAC::SetRightTemperature(int code) {
    SetTemperature(m_txtRight, &m_iRight, code);
}

void CPanelVehicleAC::SetOutsideTemperature(int tenths) {
    m_iOutside = tenths;
    // Until the first reading the outside text and picture stay hidden and Tint cannot choose the
    // warm colour.
    m_bHasOutside = TRUE;
    m_txtOutside.SetCaption(Tenths(tenths).c_str());
    m_txtOutside.SetVisible(TRUE, FALSE);
    m_imgOutside.SetVisible(TRUE, FALSE);
    Tint();
}

void CPanelVehicleAC::SetClimateFlags(BYTE flags) {
    // The whole byte is kept because Tint reads bit 0x40 from it later; the other bits used are
    // decoded here.
    m_byFlags = flags;
    m_txtPower.SetCaption(flags & 0x80 ? u"ON" : u"OFF");
    m_txtPower.SetAlpha(flags & 0x80 ? 1.0f : 0.5f, FALSE);
    m_bIndicator[0] = (flags & 0x20) != 0;
    m_bIndicator[1] = (flags & 0x02) != 0;
    m_bIndicator[2] = (flags & 0x01) != 0;
    Tint();
    Layout();
}

// The level has four bits, but each side has seven marks: above 7 all seven light.
void CPanelVehicleAC::SetFan(BYTE fan) {
    // For 0xC9 the level is 9, indicator 3 lights, airflow group 0 shows, group 1 stays hidden and
    // all seven marks light. At level 0 both groups are hidden whatever their bits say.
    m_iFan = fan & 0x0F;
    m_bIndicator[3] = (fan & 0x80) != 0;
    for (int s = 0; s < 2; ++s) {
        m_imgAirflow[0][s].SetVisible(m_iFan != 0 && (fan & 0x40), FALSE);
        m_imgAirflow[1][s].SetVisible(m_iFan != 0 && (fan & 0x20), FALSE);
    }
    const int lit = LitMarks();
    for (auto& side : m_imgMarks)
        for (int i = 0; i < kMarks; ++i) {
            const int idImage = i < lit ? kImageMarkOn : kImageMarkOff;
            // Initialised again to change the picture; Layout below then sets every mark's
            // position anew.
            side[i].Initialize(idImage, this, CTexManagerGL::TextureOf(m_pTexManager, idImage));
        }
    Layout();
}

int CPanelVehicleAC::LitMarks() const {
    return std::min(m_iFan, kMarks);
}

void CPanelVehicleAC::SetSeatLevels(BYTE seats) {
    m_bIndicator[4] = (seats & 0x80) != 0;
    // Two bits for each side: 0xA1 lights indicator 4 and gives level 2 on the left and 1 on the
    // right. The level is added to kImageSeat0, so the pictures for 0 to 3 must have consecutive
    // ids.
    m_iSeat[0] = (seats >> 4) & 0x03;
    m_iSeat[1] = seats & 0x03;
    for (int s = 0; s < 2; ++s)
        m_imgSeat[s].Initialize(kImageSeat0 + m_iSeat[s], this,
                                CTexManagerGL::TextureOf(m_pTexManager, kImageSeat0 + m_iSeat[s]));
    Layout();
}

void CPanelVehicleAC::Tint() {
    const int set[2] = {m_iLeft, m_iRight};
    for (int s = 0; s < 2; ++s) {
        // White while flag 0x40 is clear. Otherwise each side is judged alone: with 20.0 outside,
        // a side set to 21.5 is warm and one set to 18.0 is cool. Equal temperatures, or no
        // outside reading yet, also give cool.
        const float* c = !(m_byFlags & 0x40)                      ? kWhite
                         : (m_bHasOutside && m_iOutside < set[s]) ? kWarm
                                                                  : kCool;
        std::copy(c, c + 4, m_fAirflow[s]);
        for (auto& group : m_imgAirflow)
            group[s].SetLightColor(c);
    }
}

// Marks every 30 degrees on a half circle of radius 64 round each temperature text.
void CPanelVehicleAC::Layout() {
    m_txtLeft.SetPos(kLeftX, kTempY, 0, TRUE);
    m_txtRight.SetPos(kRightX, kTempY, 0, TRUE);
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < kMarks; ++i) {
            // Mark 0 is at 180 degrees, 64 left of the text's centre, mark 3 at 90 degrees and
            // mark 6 at 0 degrees, 64 to the right. SetFan lights them from mark 0 on.
            const float a = static_cast<float>((180.0 - 30.0 * i) * M_PI / 180.0);
            m_imgMarks[s][i].SetPos(SideX(s) + kMarkRadius * std::cos(a), kTempY + kMarkRadius * std::sin(a),
                                    0, TRUE);
        }
    for (int i = 0; i < 6; ++i)
        m_imgIndicators[i].SetBrightness(m_bIndicator[i] ? 1.0f : 0.4f);
}

void CPanelVehicleAC::Render() {
    // When BeginRender refuses, nothing is drawn and EndRender is not called; a new early return
    // after this point would skip EndRender.
    if (!BeginRender())
        return;
    for (auto& side : m_imgMarks)
        for (CImageGL& mark : side)
            mark.Render();
    for (auto& group : m_imgAirflow)
        for (CImageGL& img : group)
            if (img.IsVisible())
                img.Render();
    for (CImageGL& img : m_imgSeat)
        img.Render();
    for (CImageGL& img : m_imgIndicators)
        img.Render();
    if (m_imgOutside.IsVisible())
        m_imgOutside.Render();
    // The texts are drawn last, after all the pictures; the outside temperature is left out until
    // it has a reading.
    for (CButtonGL* t : {&m_txtLeft, &m_txtRight, &m_txtOutside, &m_txtPower})
        if (t->IsVisible())
            t->Render();
    EndRender();
}
