/*
 * Builds the page from a Layout and shows the test's texts, while a subclass decides when a run
 * starts, settles or times out. Adapter events enter through OnCarPlayMsg: output replaces
 * m_strConsole, and a result goes to the subclass, which answers with SetResult. Render then
 * refits the fields whose m_results entry differs from m_shown. Events are dropped unless
 * m_bCapture is set, so a subclass sets it before it starts a run.
 */
#include "PanelSettingIperfRun.h"

#include "base/ScreenMetrics.h"
#include "CarplayIperfTestAdapter.h"
#include "gui/TextGL.h"
#include "IperfConsoleText.h"
#include "settings/SettingsRows.h"
#include "shell/PageRequests.h"
#include "shell/ShellCommands.h"
#include "windebug.h"
#include "winstring.h"

namespace {

constexpr int kChooserPage = 20;
constexpr int kTextChars = 260;
constexpr WORD kIPv4 = 2, kIPv6 = 23;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

} // namespace

// The sizes come from the parameter, not from m_layout, because m_results is declared before
// m_layout and so is constructed first.
CPanelSettingIperfRun::CPanelSettingIperfRun(const Layout& layout)
    : m_pAdapter(&CCarplayIperfTestAdapter::Instance()), m_timer([this] { OnTestTimer(); }),
      m_results(layout.rows.size()), m_layout(layout), m_shown(layout.rows.size()),
      m_rows(layout.rows.size()), m_fields(layout.rows.size()) {}

BOOL CPanelSettingIperfRun::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                       CTextGL* pText, HWND hWnd, HINSTANCE hInstance,
                                       HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    const int W = ScreenWidth;
    // x is a control's centre, so a caption t wide at hx ends at 2 for every screen width. With W
    // = 800, t is 250 and hx is -123, which spans -248 to 2.
    const int t = (W - 280) / 2 - 10;
    const float hx = 2.0f - t / 2.0f;
    using C = CTestPageControls;
    const float T = m_header.BuildPage(this, pTexManager, pText, u"Iperf Client Test", m_layout.pHint,
                                       m_layout.extraHeight);
    C::Caption(&m_btnCommandHeader, this, pText, 0, m_layout.pCommandHeader, {24, C::kLeft}, t, 40, hx,
               T - 80);
    C::Framed(&m_btnCommand, this, pTexManager, pText, 0, u"", {20, C::kCentred}, W - 280, 80, 0.0f, T - 144);
    C::Caption(&m_btnResultsHeader, this, pText, 0, m_layout.pResultsHeader, {24, C::kLeft}, t, 40, hx,
               T - 224);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // Rows 0, 1 and 2 lie at T - 288, T - 372 and T - 456. A field is W - 462 wide and centred
        // at 71, so it ends 20 inside the row's right edge and starts 162 in from the left: the 20
        // inset plus the 142 kept for the caption.
        const float y = T - 288 - 84.0f * static_cast<float>(i);
        C::Framed(&m_rows[i], this, pTexManager, pText, 0, m_layout.rows[i], {24, C::kLeft, 20}, W - 280, 80,
                  0.0f, y);
        // Right of the row's caption, so that a long result shrinks to fit rather than running over it.
        C::Caption(&m_fields[i], this, pText, 0, u"", {24, C::kRight}, W - 320 - kCaptionRoom, 80,
                   kCaptionRoom / 2.0f, y);
    }
    C::Caption(&m_btnPingHint, this, pText, 0, u"", {16, C::kLeft}, t, 40, hx, T - m_layout.pingY);
    C::Caption(&m_btnConsoleHeader, this, pText, 0, u"CONSOLE OUTPUT", {24, C::kLeft}, t, 40, hx,
               T - m_layout.consoleHeaderY);
    C::Framed(&m_btnConsole, this, pTexManager, pText, 0, u"", {16, C::kLeft}, W - m_layout.consoleWidthLess,
              m_layout.consoleHeight, 0.0f, T - m_layout.consoleBoxY);
    return TRUE;
}

void CPanelSettingIperfRun::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    // The timer is left running, so OnTestTimer can still be called after the page has quit and
    // may turn the capture on again.
    m_bCapture = FALSE;
    CPanelGL::OnQuitPanel(iParam, idAnimation, pZoomTarget);
}

void CPanelSettingIperfRun::HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM) {
    NKDbgPrintfW(u"MSG:[%s::HandleControlMSG] idControl:%d wMsg:%d wPara:%d\r\n", m_layout.pLogName,
                 idControl, wMsg, wPara);
    if (idControl != IDC_SETTING_BTN_TEST_BACK)
        return;
    SwitchPage(10, -1, 1, kChooserPage, nullptr, 0);
    PlaySoundEffect(0);
}

void CPanelSettingIperfRun::OnCarPlayMsg(int code) {
    if (!m_bCapture)
        return;
    // The console is rebuilt from the adapter's output on each event, not appended to.
    if (code == kOutputCode)
        m_strConsole = CIperfConsoleText::FirstLines(m_pAdapter->GetIperfOutput(), m_layout.consoleLines);
    else if (code == kResultCode)
        OnResult();
}

// Fills in only what the page displays; the run is started through the adapter, so changing a flag
// here does not change the run. If the address does not parse, both captions keep their earlier
// text.
void CPanelSettingIperfRun::UpdateCommandText(const WCHAR* pRate) {
    if (!m_pAdapter->ParseTestAddress())
        return;
    const WCHAR* address = m_pAdapter->GetTestAddress();
    if (!address)
        address = u"";
    const WORD family = m_pAdapter->GetTestAddressFamily();
    WCHAR command[kTextChars] = {}, hint[kTextChars] = {};
    // 2 and 23 are AF_INET and AF_INET6 on Windows. An IPv6 address with rate 50m takes the form
    // with -u and -V and ends in -b 50m. Another family gives the error text and an empty hint,
    // which clears the earlier one.
    if (family == kIPv4 || family == kIPv6) {
        const bool v6 = family == kIPv6;
        if (pRate)
            swprintf(command, kTextChars,
                     v6 ? u"iperf -p 5001 -l 1448 -w 128k -i 1.0 -u -V -c\n%s -t 10.0 -b %s"
                        : u"iperf -p 5001 -l 1448 -w 128k -i 1.0 -u -c\n%s -t 10.0 -b %s",
                     address, pRate);
        else
            swprintf(command, kTextChars,
                     v6 ? u"iperf -p 5001 -l 128k -w 128k -i 1.0 -V -c\n%s -t 10.0"
                        : u"iperf -p 5001 -l 128k -w 128k -i 1.0 -c\n%s -t 10.0",
                     address);
        swprintf(hint, kTextChars,
                 pRate
                     ? u"Make sure the device responds to ping at\n%s\nand that a UDP Iperf(2.0.5) server is "
                       u"running on port 5001"
                     : u"Make sure the device responds to ping at\n%s\nand that a TCP Iperf(2.0.5) server is "
                       u"running on port 5001",
                 address);
    } else {
        swprintf(command, kTextChars, u"The IP address is error!");
    }
    m_btnCommand.SetCaption(command);
    m_btnPingHint.SetCaption(hint);
}

// A settled row shows its result in black; "Testing.." and "Timed Out" stay white and dimmed.
void CPanelSettingIperfRun::SetResult(int row, const std::u16string& text, BOOL bSettled) {
    // Only the text is stored here; Render puts it in the field. The row is not range-checked, so
    // it must be below the number of layout rows.
    m_results[row] = text;
    CTestPageControls::SetCaptionColour(&m_fields[row], bSettled ? kBlack : kWhite);
    m_fields[row].SetEnable(bSettled);
}

void CPanelSettingIperfRun::Render() {
    if (!BeginRender())
        return;
    m_header.RenderHeader(m_fAlpha);
    CSettingsRows::RenderAll({&m_btnCommandHeader, &m_btnCommand, &m_btnResultsHeader, &m_btnPingHint,
                              &m_btnConsoleHeader, &m_btnConsole},
                             m_fAlpha);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // A new text starts at its own size again and shrinks (or is cut) to fit its field.
        if (m_results[i] != m_shown[i]) {
            m_fields[i].SetCaptionSize(24);
            m_fields[i].SetCaption(m_results[i].c_str());
            m_fields[i].FitCaptionSize(16);
            // Holds the full result, not the fitted caption: a caption that was cut would differ
            // from its result on every frame and be fitted again each time.
            m_shown[i] = m_results[i];
        }
        CSettingsRows::RenderAll({&m_rows[i], &m_fields[i]}, m_fAlpha);
    }
    const int W = ScreenWidth;
    if (m_pText && !m_strConsole.empty()) {
        // The text object is handed in from outside the page, so its parent, colour, scale and
        // position are set again before each draw.
        m_pText->SetParent(this);
        m_pText->SetText(m_strConsole.c_str());
        m_pText->SetColor(m_layout.pConsoleColour, FALSE);
        m_pText->SetScale(0.34375f, 0.34375f);
        m_pText->SetPos(-(W - 290) / 2.0f - m_layout.consoleXLess, m_btnConsoleHeader.GetPosY() - 30.0f, 0.0f,
                        FALSE);
        m_pText->SetAlpha(1.0f, FALSE);
        m_pText->SetBrightness(1.0f);
        m_pText->Render();
    }
    EndRender();
}
