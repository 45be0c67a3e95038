/*
 * Shows a clock while the system is idle, either as an analog dial or as text. The enter parameter
 * picks the mode and Render draws that one alone. The text mode formats a cached local time with
 * TextsFor and draws it piece by piece through DrawText, reusing one text object whose font size
 * and position change between pieces.
 */
#include "PanelIdle.h"

#include <algorithm>

#include "base/AppConfig.h"
#include "gui/TexManagerGL.h"
#include "gui/TextGL.h"
#include "PanelFade.h"
#include "shell/ResString.h"

namespace {

constexpr int kDesignW = 800;
constexpr int kDesignH = 480;
constexpr DWORD kReadEveryMs = 1000;
const float kBlue[4] = {0.38f, 0.74f, 0.89f, 1.0f};
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kGrey[4] = {0.7f, 0.7f, 0.7f, 1.0f};
// String id of the first weekday name; the seven follow in the order of wDayOfWeek, where 0 is
// Sunday, so Wednesday is 33 + 3 = 36.
constexpr int kSunday = 33;

// File-level state, so it is shared by all panels of this class and outlives them.
SYSTEMTIME s_time = {};
DWORD s_dwReadTick = 0;
// Forces the first read whatever the tick count is, since no tick value can mean "not read yet".
BOOL s_bRead = FALSE;

} // namespace

CPanelIdle::DigitalTexts CPanelIdle::TextsFor(const SYSTEMTIME& st, BOOL bTwelveHour) {
    DigitalTexts t = {};
    int hour = st.wHour;
    t.ampm = nullptr;
    if (bTwelveHour) {
        t.ampm = hour < 12 ? u"AM" : u"PM";
        // Hours 0 and 12 both show as 12, and 13 becomes 1: 00:05 reads "12:05" with AM, 13:05
        // reads "1:05" with PM. In 24-hour mode the mark stays null and 00:05 reads "0:05".
        hour = hour % 12 == 0 ? 12 : hour % 12;
    }
    swprintf(t.time, 16, u"%d:%02d", hour, st.wMinute);
    swprintf(t.date, 24, u"%02d-%02d-%d", st.wDay, st.wMonth, st.wYear);
    return t;
}

BOOL CPanelIdle::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                            HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                            int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    ClockStyle style = {
        kDesignW - 260,           kDesignH - 20, 1, 91, 92, 93, 94, 0, 0, 0, 0, {1.0f, 1.0f, 1.0f, 1.0f},
        {1.0f, 1.0f, 1.0f, 1.0f}, 1.4f};
    m_clock.Initialize(0, this, &style, pTexManager, pText);
    return TRUE;
}

void CPanelIdle::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::EnterAlwaysFadeIn(this, iParam, idAnimation, pZoomTarget);
    NKDbgPrintfW(u"MSG:[%s] \r\n", u"CPanelIdle::OnEnterPanel");
    // A parameter of 0 keeps the mode of the last entry.
    if (iParam != 0)
        m_nMode = iParam;
}

void CPanelIdle::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnQuitPanel(iParam, idAnimation, pZoomTarget);
    SetAlpha(0.0f, FALSE);
}

void CPanelIdle::OnBack() {
    CPanelFade::ReturnToPrevious(this, 0);
}

void CPanelIdle::Render() {
    if (!BeginRender())
        return;
    // A mode that is neither of the two draws nothing, as does the digital one until the text
    // object is initialised.
    if (m_nMode == kAnalog) {
        m_clock.SetAlpha(m_fAlpha, FALSE);
        m_clock.Render();
    } else if (m_nMode == kDigital && m_pText && m_pText->IsInitialized()) {
        RenderDigital();
    }
    EndRender();
}

// Returns the width drawn, or 0 for null text, which is skipped. When centred, x is ignored: a
// text 200 wide starts at -100.
int CPanelIdle::DrawText(const WCHAR* text, float x, float y, BOOL bCentred) {
    if (!text)
        return 0;
    m_pText->SetText(text);
    int size[2] = {};
    m_pText->GetTextSize(size);
    m_pText->SetPos(bCentred ? -static_cast<float>(size[0]) / 2.0f : x, y, 0.0f, FALSE);
    m_pText->SetColor(kBlue, FALSE);
    m_pText->Render();
    return size[0];
}

// The local time is read again at most once a second.
void CPanelIdle::RenderDigital() {
    DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps to 0.
    if (!s_bRead || now - s_dwReadTick > kReadEveryMs) {
        GetLocalTime(&s_time);
        s_dwReadTick = now;
        s_bRead = TRUE;
    }
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    // Without a configuration the clock uses 24 hours.
    BOOL twelve = config && config->GetData().idTimeMode == 1;
    DigitalTexts t = TextsFor(s_time, twelve);
    m_pText->SetParent(this);
    m_pText->SetFontSize(90);
    m_pText->SetColor(kWhite, FALSE);
    m_pText->SetAlpha(m_fAlpha, FALSE);
    m_pText->SetBrightness(m_fBrightness);
    // The width is kept to place the AM/PM mark beside the time: 240 gives 132, raised to 150,
    // while 300 gives 162.
    const int timeWidth = DrawText(t.time, 0.0f, 100.0f, TRUE);
    m_pText->SetOptionFlag(1);
    m_pText->SetScale(0.8f, 0.8f);
    // Right of a wide time ("11:54") the mark moves out so that the two never touch.
    const float ampmX = std::max(150.0f, static_cast<float>(timeWidth) / 2.0f + 12.0f);
    // AM sits at height 68 and PM at 18; in 24-hour mode there is no mark.
    if (t.ampm)
        DrawText(t.ampm, ampmX, s_time.wHour < 12 ? 68.0f : 18.0f, FALSE);
    m_pText->SetFontSize(34);
    m_pText->SetColor(kGrey, FALSE);
    DrawText(t.date, 0.0f, -120.0f, TRUE);
    // The weekday comes from the same cached time as the date, so the two cannot disagree at
    // midnight.
    DrawText(GetResString(kSunday + s_time.wDayOfWeek, -1), 0.0f, -60.0f, TRUE);
}
