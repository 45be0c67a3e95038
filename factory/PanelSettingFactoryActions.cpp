// What the factory menu's rows do.
#include "base/AppConfig.h"
#include "gui/ControlNotifyCode.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "media/FileExists.h"
#include "MediaTestClock.h"
#include "PanelSettingFactory.h"
#include "projection/CarplayAdapter.h"
#include "shell/DisplayPixelClock.h"
#include "shell/PageRequests.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "vehicle/CommanderEx.h"

namespace {

// The first row holds values for SwitchPage's first argument and the second row values for its
// fourth, so a settings page is reached by kSettingsClass together with one of the kPage numbers.
constexpr int kSettingsClass = 10, kMediaClass = 2, kTouchClass = 36;
constexpr int kPageAbout = 11, kPageIperfServer = 19, kPageIperfClient = 20, kPageConnectTest = 23;
constexpr int kFactoryMediaTest = 1, kFactoryUartTest = 8;
constexpr int kMediaStop = 4;
constexpr int kBtDebugLog = 18;
constexpr int kSoftReset = 2;
// Indexes into m_imgUartResult[port]; ShowUart makes visible the icon whose index equals the
// result it is given.
constexpr int kIconWaiting = 0, kIconPass = 1, kIconFail = 2;
constexpr const WCHAR* kWho = u"CPanelSettingFactory::HandleControlMSG";

} // namespace

// Answers the page's own controls and also the panels it opens: the message box and the file
// explorer are handed this object and an id of their own, and their results come back through the
// same switch. Single ids have a case each, while the USB modes and UART ports are runs of
// consecutive ids worked out under default.
void CPanelSettingFactory::HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) {
    NKDbgPrintfW(u"MSG:[CPanelSettingFactory::HandleControlMSG] idControl:%d wMsg:%d wPara:%d\r\n", idControl,
                 wMsg, wPara);
    // Set only by the cases that are to play the click sound; the others leave it FALSE and end in
    // silence.
    BOOL bClick = FALSE;
    switch (idControl) {
    case IDC_BTN_BACK:
        SwitchPage(kSettingsClass, -1, 0, kPageAbout, nullptr, 0);
        break;
    case IDC_SETTING_BTN_SYSTEM_MONITOR:
        SwitchMonitor();
        break;
    case IDC_SETTING_BTN_MEDIA_TEST:
        SwitchMediaTest();
        break;
    case IDC_SETTING_BTN_TP_CALIBRATE:
        StartRecalibration();
        break;
    case IDC_SETTING_BTN_SNAPSHOT:
        SwitchSnapshot();
        break;
    case IDC_SETTING_BTN_TOUCH_TEST:
        SwitchTouchTest();
        break;
    case IDC_SETTING_BTN_BT_LOG:
        SwitchBluetoothLog();
        break;
    case IDC_SETTING_BTN_EXPLORER:
        StartExplorer();
        break;
    case IDC_SETTING_BTN_CONNECT_TEST:
        SwitchPage(kSettingsClass, -1, 1, kPageConnectTest, nullptr, 0);
        break;
    case IDC_SETTING_BTN_DELETE_MAC:
        // Nothing is deleted at this point. The box carries IDC_SETTING_DELETE_MAC_CONFIRM, and
        // the case below acts on the reply.
        ShowMessageBox(g_hUIWnd, IDC_SETTING_DELETE_MAC_CONFIRM, CPanelFade::ToPanel, this, 0,
                       u"Delete MAC Address", u"Device will automatically restart after deleting", 0, TRUE,
                       0xFFFFFFFF);
        break;
    case IDC_SETTING_DELETE_MAC_CONFIRM:
        // A reply other than 1 leaves the address alone. The deletion comes before the reset
        // request, and PostMessage only queues that request, so this handler returns without
        // waiting for it.
        if (wMsg == 1) {
            CCarplayAdapter::GetInstance()->DeleteMAC();
            PostMessage(g_hUIWnd, WM_MSG_SYSTEM_POWER_STATE, kSoftReset, 0);
        }
        break;
    case IDC_SETTING_BTN_RESTART_CARPLAY:
        CCarplayAdapter::GetInstance()->Restart();
        break;
    case IDC_SETTING_BTN_USB_HOST:
    case IDC_SETTING_BTN_USB_DEVICE:
        CCarplayAdapter::GetInstance()->SwitchUSBRole(idControl == IDC_SETTING_BTN_USB_HOST);
        break;
    case IDC_SETTING_BTN_HUB_RESET:
        ResetHub();
        break;
    case IDC_SETTING_BTN_LCD_FREQ_DOWN:
    case IDC_SETTING_BTN_LCD_FREQ_UP:
    case IDC_SETTING_SLI_LCD_FREQ:
        // wPara counts only when the slider is the sender, as its new position; for the two
        // buttons StepPixelClock goes by the id alone.
        StepPixelClock(idControl, wPara);
        break;
    case IDC_SETTING_BTN_AVCC_PATH:
    case IDC_SETTING_BTN_H264_PATH:
        ChoosePath(idControl);
        bClick = TRUE;
        break;
    case IDC_PANEL_EXPLORER_AVCC:
    case IDC_PANEL_EXPLORER_H264:
        TakePath(idControl, reinterpret_cast<const WCHAR*>(lpPara));
        bClick = TRUE;
        break;
    case IDC_SETTING_BTN_H264_TEST:
        StartH264Test();
        bClick = TRUE;
        break;
    case IDC_SETTING_BTN_USB_TEST_MODE:
        SwitchUsbTest();
        break;
    case IDC_SETTING_BTN_IPERF_SERVER:
        SwitchPage(kSettingsClass, -1, 1, kPageIperfServer, nullptr, 0);
        bClick = TRUE;
        break;
    case IDC_SETTING_BTN_IPERF_CLIENT:
        CCarplayAdapter::GetInstance()->UpdateSessionAddress();
        SwitchPage(kSettingsClass, -1, 1, kPageIperfClient, nullptr, 0);
        bClick = TRUE;
        break;
    default:
        // Ids 1602 to 1609 give test modes 0 to 7, so 1604 sets mode 2. A new control id must stay
        // out of this run and the UART run 5014 to 5017, or it needs a case above to catch it
        // first.
        if (idControl >= IDC_SETTING_BTN_USB_MODE_FIRST &&
            idControl < IDC_SETTING_BTN_USB_MODE_FIRST + kUsbModes) {
            CCarplayAdapter::GetInstance()->SetTestMode(idControl - IDC_SETTING_BTN_USB_MODE_FIRST);
        } else if (idControl >= IDC_SETTING_BTN_UART0_TEST &&
                   idControl < IDC_SETTING_BTN_UART0_TEST + kUartPorts) {
            const int port = idControl - IDC_SETTING_BTN_UART0_TEST;
            // A click starts the port's test and a long press puts it back to untested. Other
            // notifications return here, before the click sound.
            if (wMsg == NOTIFY_CLICK)
                StartUartTest(port);
            else if (wMsg == NOTIFY_LONG_PRESS)
                ResetUartTest(port);
            else
                return;
            bClick = TRUE;
        }
        break;
    }
    if (bClick)
        PlaySoundEffect(0);
}

// The new state is the opposite of what the worker reports, not of the row's mark, so the two
// cannot drift apart over several presses. Switching off writes the placeholder back, since the
// last figures would otherwise stay on the row.
void CPanelSettingFactory::SwitchMonitor() {
    const BOOL bOn = !m_workers.IsMonitorRunning();
    m_workers.SwitchMonitor(bOn);
    m_rowMonitor.Mark(bOn);
    if (!bOn)
        m_rowMonitor.SetState(kMonitorPlaceholder);
}

// Start and stop mirror each other, but their codes run in opposite directions: the factory
// command is 2 to start and 1 to stop, the MCU's parameter 0 to start and 1 to stop. Without an
// MCU link the MCU command alone is left out.
void CPanelSettingFactory::SwitchMediaTest() {
    CCommander* link = Commander();
    if (!m_bMediaTestRunning) {
        m_bMediaTestRunning = TRUE;
        // Kept as local time because UpdateElapsed subtracts it from another GetLocalTime reading;
        // both ends must come from the same clock.
        GetLocalTime(&m_stMediaTestStart);
        SwitchPage(kMediaClass, 0, 1, 0, nullptr, 0);
        SendFactoryCommand(kFactoryMediaTest, 2);
        m_rowMedia.SetState(u"Testing");
        m_rowMedia.Mark(TRUE);
        if (link)
            link->SendCmd(kMcuMediaTestCmd, 0, FALSE);
        return;
    }
    m_bMediaTestRunning = FALSE;
    SendFactoryCommand(kFactoryMediaTest, 1);
    m_rowMedia.SetState(u"Stop");
    m_rowMedia.Mark(FALSE);
    SendMediaCommand(kMediaStop, 0);
    if (link)
        link->SendCmd(kMcuMediaTestCmd, 1, FALSE);
}

// The tick count only limits how often the label is rewritten; the time shown is worked out from
// the two local times, so late or skipped calls add no error to it.
void CPanelSettingFactory::UpdateElapsed() {
    if (!m_bMediaTestRunning)
        return;
    const DWORD now = GetTickCount();
    // Exactly 1000 ms is still too soon; 1001 refreshes. The unsigned difference holds when the
    // tick count wraps: from 0xFFFFFF00 to 0x00000200 it is 768, so the call is skipped.
    if (now - m_dwElapsedTick <= 1000)
        return;
    m_dwElapsedTick = now;
    SYSTEMTIME local{};
    GetLocalTime(&local);
    m_lblElapsed.SetCaption(MediaTestElapsedText(MediaTestElapsedSeconds(m_stMediaTestStart, local)).c_str());
}

// If the workers refuse the start, the row is left as it was. After a start the button stays
// disabled when this returns, so a second press cannot ask for another run while the worker is
// busy.
void CPanelSettingFactory::StartRecalibration() {
    if (!m_workers.StartRecalibration())
        return;
    m_rowTp.Button().SetEnable(FALSE);
    m_rowTp.Mark(TRUE);
}

void CPanelSettingFactory::SwitchSnapshot() {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    if (!config)
        return;
    // A reference into the configuration's own data, so the flip below changes the setting itself
    // and not a copy. Any non-zero value becomes 0.
    BOOL& enabled = config->GetData().bSnapshotEnable;
    enabled = enabled ? 0 : 1;
    m_rowSnapshot.SetState(enabled ? u"激活" : u"关闭");
    m_rowSnapshot.Mark(enabled);
}

// The page is opened only on the press that switches the test on; the next press just clears the
// flag and the mark.
void CPanelSettingFactory::SwitchTouchTest() {
    if (!m_bTouchTestOn)
        SwitchPage(kTouchClass, 0, 1, 0, nullptr, 0);
    m_bTouchTestOn = !m_bTouchTestOn;
    m_rowTouch.Mark(m_bTouchTestOn);
}

// The row's mark is the only record of the log's state here, so changing the mark elsewhere also
// changes what the next press sends.
void CPanelSettingFactory::SwitchBluetoothLog() {
    const BOOL bOn = !m_rowBtLog.IsMarkedOn();
    SendBluetoothCommand(kBtDebugLog, bOn ? 1 : 0);
    m_rowBtLog.Mark(bOn);
    m_rowBtLog.SetState(bOn ? u"打开" : u"关闭");
}

void CPanelSettingFactory::StartExplorer() {
    PROCESS_INFORMATION info{};
    if (!CreateProcess(kExplorerPath, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info))
        return;
    NKDbgPrintfW(u"MSG:[%s]: CreateProcess SUCCEED:%s\r\n", kWho, kExplorerPath);
    // Closing the two handles does not end the started process; it only gives up this program's
    // hold on it, which would otherwise leak with each start.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

void CPanelSettingFactory::ResetHub() {
    HANDLE hHub = CreateFile(u"HUB1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    if (hHub == INVALID_HANDLE_VALUE)
        return;
    DWORD returned = 0;
    // The request carries no data either way, but the byte count must still be supplied because no
    // OVERLAPPED structure is passed.
    DeviceIoControl(hHub, kHubResetControl, nullptr, 0, nullptr, 0, &returned, nullptr);
    CloseHandle(hHub);
}

// Changes only what is seen. Callers set m_bUartIdle themselves, and exactly one of the three
// icons is left visible for a result of 0 to 2.
void CPanelSettingFactory::ShowUart(int port, const WCHAR* pState, BOOL bOn, int result) {
    NKDbgPrintfW(u"MSG:[CPanelSettingFactory::ShowUart]: UART%d %s\r\n", port, pState);
    m_rowUart[port].SetState(pState);
    m_rowUart[port].Mark(bOn);
    for (int i = 0; i < 3; ++i)
        m_imgUartResult[port][i].SetVisible(i == result, FALSE);
}

// m_bUartIdle is FALSE from here until an answer, a time-out or a long press, and a click in
// between is ignored.
void CPanelSettingFactory::StartUartTest(int port) {
    if (!m_bUartIdle[port])
        return;
    m_bUartIdle[port] = FALSE;
    ShowUart(port, u"正在测试", TRUE, kIconWaiting);
    // The port travels as a single bit: port 2 sends 4, and OnMCUCmd turns an answer of 4 back
    // into port 2.
    SendFactoryCommand(kFactoryUartTest, 1 << port);
    m_dwUartStartTick[port] = GetTickCount();
}

// Marking the port idle also makes OnMCUCmd drop an answer that arrives after the reset.
void CPanelSettingFactory::ResetUartTest(int port) {
    m_bUartIdle[port] = TRUE;
    ShowUart(port, u"点击测试", FALSE, kIconWaiting);
}

// Idle ports are passed over because their start ticks are old or still zero. A test begun at tick
// 10000 is still waiting at 11999 and fails at 12000, the same limit OnMCUCmd applies. Going idle
// shows the failure once and lets the port be started again.
void CPanelSettingFactory::CheckUartTimeouts() {
    const DWORD now = GetTickCount();
    for (int port = 0; port < kUartPorts; ++port) {
        if (m_bUartIdle[port] || now - m_dwUartStartTick[port] < kUartTimeoutMs)
            continue;
        m_bUartIdle[port] = TRUE;
        ShowUart(port, u"接收超时", TRUE, kIconFail);
    }
}

// Passes the UART test's port bit on to the MCU as one byte. Other command types are only logged.
void CPanelSettingFactory::OnFactoryCmd(WPARAM wParam, LPARAM lParam) {
    const int type = static_cast<int>(wParam), cmd = static_cast<int>(lParam);
    NKDbgPrintfW(u"MSG:[%s] dwType=%d, dwCmd=%d\r\n", u"CPanelSettingFactory::OnFactoryCmd", type, cmd);
    if (type == kFactoryUartTest)
        if (CCommander* link = Commander())
            link->SendCmd(kMcuUartCmd, static_cast<BYTE>(cmd & 0xFF), FALSE);
}

void CPanelSettingFactory::OnMCUCmd(WPARAM wParam, LPARAM lParam) {
    auto* link = reinterpret_cast<CCommander*>(lParam);
    // Goes on only when the high word is 1 and the low word names the UART item; other MCU notices
    // are not for this page.
    if (!link || HIWORD(wParam) != 1 || LOWORD(wParam) != kMcuUartItem)
        return;
    int port = -1;
    // The item must hold exactly one port bit. A value such as 3, with two bits set, matches no
    // case and is ignored.
    switch (link->GetItem(kMcuUartItem)) {
    case 1:
        port = 0;
        break;
    case 2:
        port = 1;
        break;
    case 4:
        port = 2;
        break;
    case 8:
        port = 3;
        break;
    default:
        return;
    }
    // An answer after the time-out is too late, even before the page drew the failure.
    if (m_bUartIdle[port] || GetTickCount() - m_dwUartStartTick[port] >= kUartTimeoutMs)
        return;
    m_bUartIdle[port] = TRUE;
    ShowUart(port, u"接收成功", TRUE, kIconPass);
}

// Moves the step, sets the display's clock from it, then reads the clock back. When m_clockSteps
// reports no movement, the display is not touched at all.
void CPanelSettingFactory::StepPixelClock(int idControl, int value) {
    BOOL bMoved = FALSE;
    if (idControl == IDC_SETTING_SLI_LCD_FREQ)
        bMoved = m_clockSteps.MoveTo(value);
    else
        bMoved = m_clockSteps.Move(idControl == IDC_SETTING_BTN_LCD_FREQ_UP ? 1 : -1);
    if (!bMoved)
        return;
    // The buttons have to carry the slider along; when the slider itself was moved it already
    // stands at the value.
    if (idControl != IDC_SETTING_SLI_LCD_FREQ)
        m_sliPixelClock.SetValue(m_clockSteps.Step(), FALSE);
    DisplayPixelClockSetting setting{m_clockSteps.ClockAt(m_clockSteps.Step()), {}};
    SetDisplayPixelClock(setting);
    DWORD clock = 0;
    // m_uiPixelClock takes the figure the display reports, not the one asked for, and keeps its
    // earlier value if the reading fails.
    if (GetDisplayPixelClock(&clock) > 0)
        m_uiPixelClock = clock;
    ShowPixelClock();
    if (idControl == IDC_SETTING_SLI_LCD_FREQ)
        NKDbgPrintfW(u"MSG:[%s]: GetPixelClock step:%d uiPixelClock = %u strFreq:%s \r\n", kWho,
                     m_clockSteps.Step() - CPixelClockSteps::kStart, m_uiPixelClock,
                     m_lblPixelClock.GetCaption());
    else
        NKDbgPrintfW(u"MSG:[%s]: GetPixelClock uiPixelClock = %u strFreq:%s \r\n", kWho, m_uiPixelClock,
                     m_lblPixelClock.GetCaption());
}

// Each button opens the explorer under a different id, and that id is how TakePath knows which of
// the two paths was chosen.
void CPanelSettingFactory::ChoosePath(int idControl) {
    const BOOL bAvcc = idControl == IDC_SETTING_BTN_AVCC_PATH;
    NKDbgPrintfW(bAvcc ? u"APP:MSG:GUI:Settings: [CPanelSettingFactory::HandleControlMSG]: "
                         u"IDC_SETTING_BTN_AVCC_PATH: \r\n"
                       : u"APP:MSG:GUI:Settings: [CPanelSettingFactory::HandleControlMSG]: "
                         u"IDC_SETTING_BTN_H264_PATH: \r\n");
    ShowExplorerPanel(bAvcc ? IDC_PANEL_EXPLORER_AVCC : IDC_PANEL_EXPLORER_H264, CPanelFade::ToPanel, this,
                      bAvcc ? u"AVCC File Path" : u"H.264 File Path", u"\\", bAvcc ? u"avcc" : u"h264");
}

void CPanelSettingFactory::TakePath(int idControl, const WCHAR* pPath) {
    const BOOL bAvcc = idControl == IDC_PANEL_EXPLORER_AVCC;
    NKDbgPrintfW(bAvcc ? u"APP:MSG:GUI:Settings: [CPanelSettingFactory::HandleControlMSG]: "
                         u"IDC_PANEL_EXPLORER+IDC_SETTING_BTN_AVCC_PATH: lpPara=%s\r\n"
                       : u"APP:MSG:GUI:Settings: [CPanelSettingFactory::HandleControlMSG]: "
                         u"IDC_PANEL_EXPLORER+IDC_SETTING_BTN_H264_PATH: lpPara=%s\r\n",
                 pPath ? pPath : u"");
    // Without a path the earlier choice stays. Otherwise the string member takes its own copy of
    // the text, and the label is set to match.
    if (!pPath)
        return;
    (bAvcc ? m_strAvccPath : m_strH264Path) = pPath;
    (bAvcc ? m_lblAvccPath : m_lblH264Path).SetCaption(pPath, TRUE);
}

void CPanelSettingFactory::StartH264Test() {
    // Both files must exist. The check comes first so that a missing file does not stop the media
    // that is playing.
    if (!FileExists(m_strAvccPath.c_str()) || !FileExists(m_strH264Path.c_str()))
        return;
    SendMediaCommand(kMediaStop, 11);
    CCarplayAdapter::GetInstance()->StartH264Test(m_strAvccPath.c_str(), m_strH264Path.c_str());
}

void CPanelSettingFactory::SwitchUsbTest() {
    m_bUsbTestExpanded = !m_bUsbTestExpanded;
    CCarplayAdapter* adapter = CCarplayAdapter::GetInstance();
    adapter->EnterTestMode(m_bUsbTestExpanded ? 1 : 0);
    // Whether the section shows depends on the target the adapter reports after the mode change,
    // not on the flag. The iperf servers are started only when it shows.
    const BOOL bShow = adapter->GetTestModeTarget() != 0;
    ShowUsbSection(bShow);
    if (bShow)
        adapter->StartIperfServers();
}
