/*
 * Builds one tall scrolling page of test controls in design units and keeps it current while it is
 * drawn. Initialize attaches m_rows first, since the Build methods take textures, scaling and
 * positions from it, and starts the workers once the controls exist. What the workers find reaches
 * the page as a report that Render takes before it draws, so captions change on the drawing side.
 * Control ids tie the parts together: the Build methods hand them out, and Row and GetButton turn
 * them back into controls.
 */
#include "PanelSettingFactory.h"

#include "base/AppConfig.h"
#include "gui/DrawGL.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "shell/BuildTime.h"
#include "shell/DisplayPixelClock.h"
#include "vehicle/CommanderEx.h"

namespace {

// The settings container's side menu takes the rest of the 800-pixel design width.
constexpr int kPageWidth = 800 - 186;
// The last row in use, 21, has its centre at 50 + 78 + 72 * 21 = 1640. A row 22 would lie at 1712,
// beyond the page, so adding one means raising this height.
constexpr int kPageHeight = 1700;
constexpr float kTop = 50.0f;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kGrey[4] = {0.35f, 0.35f, 0.35f, 1.0f};
constexpr float kLeft = -180.0f, kMiddle = 0.0f, kRight = 180.0f;
// The order matters: BuildUartRow shows the first of these at the start, and UartResult reports
// the texture number at the index of the visible icon.
constexpr int kUartIcons[3] = {686, 676, 672};

// Centre of row k below the page's top edge.
float RowTop(int k) {
    return kTop + 78.0f + 72.0f * static_cast<float>(k);
}

const WCHAR* CameraText(int standard) {
    static const WCHAR* const texts[] = {u"倒车摄像头制式:  NTSC-STD", u"倒车摄像头制式:  NTSC-4.43M",
                                         u"倒车摄像头制式:  PAL-M",    u"倒车摄像头制式:  PAL-60",
                                         u"倒车摄像头制式:  PAL-STD",  u"倒车摄像头制式:  SECAM",
                                         u"倒车摄像头制式:  PAL-N",    u"倒车摄像头制式:  SECAM-525"};
    // Values 1 to 7 index the table directly, so 4 gives PAL-STD; 0, a negative value or 8 and
    // above give the first text.
    return standard >= 1 && standard <= 7 ? texts[standard] : texts[0];
}

} // namespace

CPanelSettingFactory::CPanelSettingFactory(ISystemFigureSource* pFigures) : m_workers(pFigures) {
    const DWORD now = GetTickCount();
    for (DWORD& tick : m_dwUartStartTick)
        tick = now;
}

// The workers end before the rows they report to.
CPanelSettingFactory::~CPanelSettingFactory() {
    m_workers.Stop();
}

CCommander* CPanelSettingFactory::Commander() const {
    // A commander set on the panel itself goes before the parent's. The parent is asked anew on
    // each call, and with neither there the result is null, so callers have to test it.
    if (m_pCommander)
        return m_pCommander;
    return m_pParentPanel ? m_pParentPanel->GetCommander() : nullptr;
}

// Makes a caption out of a button: id 0, no background and disabled, so that it does not act as a
// control. x is measured from the page's middle, fromTop from its upper edge, both in design
// units; x = 10 lies at 307 + 10 = 317. Needs m_rows attached and m_pText set.
void CPanelSettingFactory::BuildLabel(CButtonGL* pLabel, const WCHAR* pText, int size, float x, float fromTop,
                                      int width, int height) {
    pLabel->Initialize(0, this, nullptr);
    pLabel->ShowBackground(FALSE);
    pLabel->SetTextObject(m_pText);
    pLabel->SetCaption(pText);
    pLabel->SetCaptionSize(size, size);
    pLabel->SetCaptionColor(kWhite, kWhite);
    pLabel->SetCaptionAlign(2, 0, 0);
    pLabel->SetSizeWH(m_rows.ScaleX(width), m_rows.ScaleY(height), FALSE);
    pLabel->SetPos(m_rows.X(kPageWidth / 2.0f + x), m_rows.Y(fromTop), 0.0f, FALSE);
    pLabel->SetEnable(FALSE);
}

void CPanelSettingFactory::BuildHeader() {
    m_rows.Background(&m_btnBackground, 4);
    BuildLabel(&m_lblTitle, u"工厂模式", 22, 10.0f, kTop - 12.0f, kPageWidth, 72);
    BuildLabel(&m_lblHint, u"选择测试功能项，测试完毕请恢复出厂设置", 14, 10.0f, kTop + 16.0f,
               kPageWidth - 24, 72);
    m_btnBack.Initialize(IDC_BTN_BACK, this, m_rows.Texture(12), nullptr, m_rows.Texture(95));
    m_btnBack.SetTouchScale(2.0f, 1.5f);
    m_btnBack.SetBounceEffect(FALSE);
    m_btnBack.SetPos(m_rows.X(kPageWidth / 2.0f + 232.0f), m_rows.Y(kTop), 0.0f, FALSE);
    m_btnBack.SetNotify(CPanelFade::ToPanel, this);
}

void CPanelSettingFactory::BuildUartRow(int port, float x, float fromTop) {
    const std::u16string caption = velmora::FormatWideV(u"UART%d测试", port);
    // The port number is added to the first id, so the four UART ids have to stay consecutive for
    // Row to find the row again by subtraction.
    m_rowUart[port].Build(m_rows, this, IDC_SETTING_BTN_UART0_TEST + port, caption.c_str(), u"点击测试", x,
                          fromTop, CFactoryRow::kCellWidth);
    m_rowUart[port].Button().EnableLongPress(TRUE);
    // The three result icons share one spot in the row and differ only in texture, so just one of
    // them may be visible at a time.
    for (int i = 0; i < 3; ++i) {
        CImageGL& icon = m_imgUartResult[port][i];
        icon.Initialize(0, this, m_rows.Texture(kUartIcons[i]));
        icon.SetUniformScale(0.3f);
        icon.SetPos(m_rows.X(kPageWidth / 2.0f + x + 60.0f), m_rows.Y(fromTop + 17.0f), 0.0f, FALSE);
        icon.SetVisible(i == 0, FALSE);
    }
}

void CPanelSettingFactory::BuildRows() {
    const int full = CFactoryRow::kFullWidth, cell = CFactoryRow::kCellWidth;
    m_rowMonitor.Build(m_rows, this, 0, u"系统性能检测:", kMonitorPlaceholder, kMiddle, RowTop(0), full);
    m_btnMonitor.Initialize(IDC_SETTING_BTN_SYSTEM_MONITOR, this, m_rows.Texture(CFactoryRow::kOffMark),
                            nullptr, m_rows.Texture(CFactoryRow::kOnMark));
    m_btnMonitor.SetTouchScale(2.0f, 1.5f);
    m_btnMonitor.SetBounceEffect(FALSE);
    m_btnMonitor.SetPos(m_rows.X(kPageWidth / 2.0f - 242.0f), m_rows.Y(RowTop(0)), 0.0f, FALSE);
    m_btnMonitor.SetNotify(CPanelFade::ToPanel, this);
    // The configuration may be missing. The camera row then shows the text for 0 and the snapshot
    // row stays unmarked.
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    m_rowCamera.Build(m_rows, this, 0, u"Camera", CameraText(config ? config->GetData().iRearStandard : 0),
                      kMiddle, RowTop(1), full);
    m_rowMedia.Build(m_rows, this, IDC_SETTING_BTN_MEDIA_TEST, u"多媒体", u"Stop", kLeft, RowTop(2), cell);
    BuildLabel(&m_lblElapsed, u"00:00:00", 20, 90.0f - 150.0f, RowTop(2), 300, 64);
    m_rowTp.Build(m_rows, this, IDC_SETTING_BTN_TP_CALIBRATE, u"TP", u"整机自动校正", kLeft, RowTop(3), cell);
    BuildLabel(&m_lblTpStatus, u"", 16, 90.0f - 175.0f, RowTop(3), 350, 64);
    m_rowSnapshot.Build(m_rows, this, IDC_SETTING_BTN_SNAPSHOT, u"截屏", u"关闭", kLeft, RowTop(4), cell);
    m_rowSnapshot.Mark(config && config->GetData().bSnapshotEnable);
    m_rowTouch.Build(m_rows, this, IDC_SETTING_BTN_TOUCH_TEST, u"触摸屏", u"画线测试", kMiddle, RowTop(4),
                     cell);
    m_rowBtLog.Build(m_rows, this, IDC_SETTING_BTN_BT_LOG, u"蓝牙LOG", u"关闭", kRight, RowTop(4), cell);
    m_rowExplorer.Build(m_rows, this, IDC_SETTING_BTN_EXPLORER, u"Explorer", u"WINCE界面", kLeft, RowTop(5),
                        cell);
    m_rowLed.Build(m_rows, this, 0, u"LED", u"暂不支持", kMiddle, RowTop(5), cell);
    m_rowConnect.Build(m_rows, this, IDC_SETTING_BTN_CONNECT_TEST, u"连接测试", u"点击进入测试", kRight,
                       RowTop(5), cell);
    m_rowDeleteMac.Build(m_rows, this, IDC_SETTING_BTN_DELETE_MAC, u"删除MAC", u"点击删除", kLeft, RowTop(6),
                         cell);
    m_rowRestart.Build(m_rows, this, IDC_SETTING_BTN_RESTART_CARPLAY, u"重启CarPlay", u"点击重启", kRight,
                       RowTop(6), cell);
    m_rowUsbHost.Build(m_rows, this, IDC_SETTING_BTN_USB_HOST, u"USB Host", u"点击切换", kLeft, RowTop(7),
                       cell);
    m_rowUsbDevice.Build(m_rows, this, IDC_SETTING_BTN_USB_DEVICE, u"USB Device", u"点击切换", kMiddle,
                         RowTop(7), cell);
    m_rowHubReset.Build(m_rows, this, IDC_SETTING_BTN_HUB_RESET, u"HUB Reset", u"点击切换", kRight, RowTop(7),
                        cell);
    // The ports fill two columns over rows 8 and 9; the right cell of row 8 is left for the build
    // date.
    BuildUartRow(0, kLeft, RowTop(8));
    BuildUartRow(1, kMiddle, RowTop(8));
    BuildUartRow(2, kLeft, RowTop(9));
    BuildUartRow(3, kMiddle, RowTop(9));
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    GetBuildTime(&year, &month, &day, &hour, &minute, &second);
    const std::u16string built =
        velmora::FormatWideV(u"%04d-%02d-%02d %02d:%02d", year, month, day, hour, minute);
    m_rowBuildDate.Build(m_rows, this, 0, u"内部版本日期", built.c_str(), kRight, RowTop(8), cell, FALSE);
}

void CPanelSettingFactory::BuildPixelClock() {
    // BuildLabel adds half the page width to x, so 20 - kPageWidth / 2 puts the heading 20 units
    // from the page's left edge. The H.264 and USB headings use the same sum.
    BuildLabel(&m_lblLcdFreq, u"LCD Freq", 20, 20.0f - kPageWidth / 2.0f, RowTop(10), kPageWidth, 40);
    BuildLabel(&m_lblPixelClock, u"--", 20, 0.0f, RowTop(10), kPageWidth / 2, 40);
    SliderParams params = {668, 667, 640, 0, 0, 300, 16, 0, 0, 0, 0, 0, 0};
    m_sliPixelClock.Initialize(IDC_SETTING_SLI_LCD_FREQ, this, &params, m_pTexManager);
    m_sliPixelClock.SetRange(0, CPixelClockSteps::kMax);
    m_sliPixelClock.SetValue(CPixelClockSteps::kStart, FALSE);
    m_sliPixelClock.SetShowValue(TRUE);
    m_sliPixelClock.SetNotifyOnMove(TRUE);
    m_sliPixelClock.SetThumbOnlyTouch(TRUE);
    m_sliPixelClock.SetPos(m_rows.X(kPageWidth / 2.0f), m_rows.Y(RowTop(11)), 0.0f, FALSE);
    m_sliPixelClock.SetNotify(CPanelFade::ToPanel, this);
    for (CButtonGL* button : {&m_btnFreqDown, &m_btnFreqUp}) {
        const BOOL bUp = button == &m_btnFreqUp;
        button->Initialize(bUp ? IDC_SETTING_BTN_LCD_FREQ_UP : IDC_SETTING_BTN_LCD_FREQ_DOWN, this,
                           m_rows.Texture(609), nullptr, m_rows.Texture(608));
        button->SetTextObject(m_pText);
        button->SetCaption(bUp ? u"+" : u"-");
        button->SetCaptionSize(22, 22);
        button->SetCaptionAlign(5, 0, 0);
        button->SetCaptionColor(kWhite, kWhite);
        CSettingsRows::Fit(button, m_rows.ScaleX(70), m_rows.ScaleY(70));
        button->SetPos(m_rows.X(kPageWidth / 2.0f + (bUp ? 230.0f : -230.0f)), m_rows.Y(RowTop(11)), 0.0f,
                       FALSE);
        button->SetNotify(CPanelFade::ToPanel, this);
    }
    DWORD clock = 0;
    // Only a positive result counts as a reading. Without one m_clockSteps is not started, and
    // ShowPixelClock goes by IsKnown, so the label need not show a meaningless number.
    if (GetDisplayPixelClock(&clock) > 0) {
        m_uiPixelClock = clock;
        m_clockSteps.Start(clock);
    }
    ShowPixelClock();
    // Logged after ShowPixelClock because the line prints the label's caption, which that call
    // sets.
    NKDbgPrintfW(u"MSG:[%s]: GetPixelClock uiPixelClock = %u strFreq:%s \r\n",
                 u"CPanelSettingFactory::Initialize", m_uiPixelClock, m_lblPixelClock.GetCaption());
}

void CPanelSettingFactory::ShowPixelClock() {
    const std::u16string text = m_clockSteps.IsKnown() ? velmora::FormatWideV(u"%d", m_uiPixelClock) : u"--";
    m_lblPixelClock.SetCaption(text.c_str());
}

void CPanelSettingFactory::BuildH264() {
    BuildLabel(&m_lblH264Heading, u"H.264 Test", 20, 20.0f - kPageWidth / 2.0f, RowTop(12), kPageWidth, 40);
    // One table entry for each line of the section. A path is read only when the entry has a
    // label, so the two are given together or, as for the test button, both left null.
    struct Choice {
        CButtonGL* button;
        CButtonGL* label;
        int id;
        const WCHAR* caption;
        const std::u16string* path;
    } choices[] = {
        {&m_btnAvccPath, &m_lblAvccPath, IDC_SETTING_BTN_AVCC_PATH, u"AVCC File Path", &m_strAvccPath},
        {&m_btnH264Path, &m_lblH264Path, IDC_SETTING_BTN_H264_PATH, u"H.264 File Path", &m_strH264Path},
        {&m_btnH264Test, nullptr, IDC_SETTING_BTN_H264_TEST, u"H.264 Test", nullptr}};
    // The three choices take rows 13 to 15. BuildUsb starts at row 16, so a fourth entry here
    // would need its rows moved down.
    int row = 13;
    for (const Choice& c : choices) {
        c.button->Initialize(c.id, this, m_rows.Texture(606), nullptr, m_rows.Texture(607));
        c.button->SetTextObject(m_pText);
        c.button->SetCaption(c.caption);
        c.button->SetCaptionSize(20, 20);
        c.button->SetCaptionColor(kWhite, kWhite);
        // Fit has to come before SetCaptionAlign, as the shift it returns is added to the
        // caption's indent of 20.
        const int shift = CSettingsRows::Fit(c.button, m_rows.ScaleX(800 - 264), m_rows.ScaleY(60));
        c.button->SetCaptionAlign(2, 20 + shift, 0);
        c.button->SetPos(m_rows.X(kPageWidth / 2.0f), m_rows.Y(RowTop(row)), 0.0f, FALSE);
        c.button->SetNotify(CPanelFade::ToPanel, this);
        if (c.label) {
            BuildLabel(c.label, c.path->c_str(), 18, 100.0f - (800 - 484) / 2.0f, RowTop(row), 800 - 484, 40);
            c.label->SetCaption(c.path->c_str(), TRUE);
        }
        ++row;
    }
}

void CPanelSettingFactory::BuildUsb() {
    BuildLabel(&m_lblUsbHeading, u"USB Test", 20, 20.0f - kPageWidth / 2.0f, RowTop(16), kPageWidth, 40);
    m_rowUsbTestMode.Build(m_rows, this, 0, u"USB测试模式", u"", kMiddle, RowTop(17),
                           CFactoryRow::kFullWidth);
    m_btnUsbTestArrow.Initialize(IDC_SETTING_BTN_USB_TEST_MODE, this, m_rows.Texture(80));
    m_btnUsbTestArrow.SetTouchScale(2.0f, 1.5f);
    m_btnUsbTestArrow.SetPos(m_rows.X(kPageWidth / 2.0f + 200.0f), m_rows.Y(RowTop(17)), 0.0f, FALSE);
    m_btnUsbTestArrow.SetNotify(CPanelFade::ToPanel, this);
    static const WCHAR* const modes[kUsbModes] = {u"Disable", u"J State",  u"K State",  u"SE0/NAK",
                                                  u"Packet",  u"Force HS", u"Force FS", u"Force LS"};
    static const float columns[4] = {-200.0f, -70.0f, 60.0f, 190.0f};
    // Four buttons to a row from row 18: i = 5, "Force HS", gets column 5 % 4 = 1 at -70 and row
    // 18 + 5 / 4 = 19. The position in modes also sets the id, so reordering the captions changes
    // what each id means.
    for (int i = 0; i < kUsbModes; ++i) {
        CButtonGL& button = m_btnUsbMode[i];
        button.Initialize(IDC_SETTING_BTN_USB_MODE_FIRST + i, this, m_rows.Texture(642), nullptr,
                          m_rows.Texture(643));
        button.SetTextObject(m_pText);
        button.SetCaption(modes[i]);
        button.SetCaptionSize(16, 16);
        button.SetCaptionAlign(5, 0, 0);
        button.SetCaptionColor(kWhite, kWhite);
        button.SetPos(m_rows.X(kPageWidth / 2.0f + columns[i % 4]), m_rows.Y(RowTop(18 + i / 4)), 0.0f,
                      FALSE);
        button.SetNotify(CPanelFade::ToPanel, this);
    }
    m_rowIperfServer.Build(m_rows, this, IDC_SETTING_BTN_IPERF_SERVER, u"iPerf Server Test", u"", kMiddle,
                           RowTop(20), CFactoryRow::kFullWidth);
    m_rowIperfClient.Build(m_rows, this, IDC_SETTING_BTN_IPERF_CLIENT, u"iPerf Client Test", u"", kMiddle,
                           RowTop(21), CFactoryRow::kFullWidth);
    for (CFactoryRow* row : {&m_rowIperfServer, &m_rowIperfClient})
        row->Button().ShowBackground(FALSE);
    // The mode buttons and iPerf rows start hidden; the heading, the mode row and its arrow stay
    // in view.
    ShowUsbSection(FALSE);
}

// Switches the mode buttons and both iPerf rows together. Render tests the buttons' visibility
// itself but calls the two rows each time, leaving the check to the row.
void CPanelSettingFactory::ShowUsbSection(BOOL bShow) {
    for (CButtonGL& button : m_btnUsbMode)
        button.SetVisible(bShow, FALSE);
    m_rowIperfServer.SetVisible(bShow);
    m_rowIperfClient.SetVisible(bShow);
}

BOOL CPanelSettingFactory::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                      CTextGL* pText, HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                      LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    m_rows.Attach(this, pTexManager, pText, kPageWidth);
    SetSizeWH(m_rows.ScaleX(kPageWidth), m_rows.ScaleY(kPageHeight), FALSE);
    EnableVerticalScroll(TRUE);
    BuildHeader();
    BuildRows();
    BuildPixelClock();
    BuildH264();
    BuildUsb();
    // The workers' start decides the result of Initialize: when it fails, the page has been built
    // all the same.
    return m_workers.Start(u"CPanelSettingFactory::Initialize");
}

// With no texture manager or no configuration the value goes to the log only. It is stored as
// given, since CameraText copes with values outside its table.
void CPanelSettingFactory::OnRearColorSignalChange(int uColorSignal) {
    if (CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr)
        config->GetData().iRearStandard = uColorSignal;
    NKDbgPrintfW(u"MSG:[CPanelSettingFactory::OnRearColorSignalChange] uColorSignal:%d\r\n", uColorSignal);
}

void CPanelSettingFactory::ApplyWorkerReport() {
    // Each flag in the report vouches for its own part, so a frame without news leaves the
    // captions as they are.
    CFactoryTestWorkers::Report report = m_workers.Take();
    if (report.bStatus)
        m_lblTpStatus.SetCaption(report.status.c_str());
    if (report.bRunEnded) {
        m_rowTp.Button().SetEnable(TRUE);
        m_rowTp.Mark(FALSE);
    }
    // Figures that come after the switch-off belong to the series it cut short.
    if (report.bFigures && m_workers.IsMonitorRunning())
        m_rowMonitor.SetState(report.figures.c_str());
}

void CPanelSettingFactory::Render() {
    // These three run before BeginRender can refuse the frame, so reports, the elapsed time and
    // the UART timeouts go on while the page is not drawn.
    ApplyWorkerReport();
    UpdateElapsed();
    CheckUartTimeouts();
    if (!BeginRender())
        return;
    const float alpha = m_fAlpha;
    CSettingsRows::RenderAll({&m_btnBackground, &m_lblTitle, &m_lblHint, &m_btnBack}, alpha);
    // DrawColorRect is given no panel, so the fade is passed in the colour's fourth component.
    const float grey[4] = {kGrey[0], kGrey[1], kGrey[2], alpha};
    DrawColorRect(0.0f, m_rows.Y(kTop + 36.0f), static_cast<float>(m_rows.ScaleX(kPageWidth - 50)), 1.0f,
                  grey);
    CSettingsRows::RenderAll({&m_btnMonitor}, alpha);
    // A row appears only if it is listed here or drawn by name further down; a new one has to be
    // added by hand.
    for (CFactoryRow* row :
         {&m_rowMonitor, &m_rowCamera,    &m_rowMedia,      &m_rowTp,        &m_rowSnapshot,  &m_rowTouch,
          &m_rowBtLog,   &m_rowExplorer,  &m_rowLed,        &m_rowConnect,   &m_rowDeleteMac, &m_rowRestart,
          &m_rowUsbHost, &m_rowUsbDevice, &m_rowHubReset,   &m_rowBuildDate, &m_rowUart[0],   &m_rowUart[1],
          &m_rowUart[2], &m_rowUart[3],   &m_rowUsbTestMode})
        row->Render(alpha);
    // Drawn after the rows so that the icons lie on top of them.
    for (auto& icons : m_imgUartResult)
        for (CImageGL& icon : icons)
            if (icon.IsVisible())
                CSettingsRows::RenderAll({&icon}, alpha);
    CSettingsRows::RenderAll({&m_lblElapsed, &m_lblTpStatus, &m_lblLcdFreq, &m_lblPixelClock, &m_btnFreqDown,
                              &m_sliPixelClock, &m_btnFreqUp, &m_lblH264Heading, &m_btnAvccPath,
                              &m_lblAvccPath, &m_btnH264Path, &m_lblH264Path, &m_btnH264Test,
                              &m_lblUsbHeading, &m_btnUsbTestArrow},
                             alpha);
    // The section's buttons follow the library's test mode, not the arrow.
    for (CButtonGL& button : m_btnUsbMode)
        if (button.IsVisible())
            CSettingsRows::RenderAll({&button}, alpha);
    m_rowIperfServer.Render(alpha);
    m_rowIperfClient.Render(alpha);
    EndRender();
}

// Finds a row by control id and always gives a valid reference: an id that belongs to no row, such
// as 0, falls through to the monitor row, so a wrong id is not reported. UART ids are resolved by
// offset, the first id + 2 giving m_rowUart[2].
CFactoryRow& CPanelSettingFactory::Row(int idControl) {
    switch (idControl) {
    case IDC_SETTING_BTN_MEDIA_TEST:
        return m_rowMedia;
    case IDC_SETTING_BTN_TP_CALIBRATE:
        return m_rowTp;
    case IDC_SETTING_BTN_SNAPSHOT:
        return m_rowSnapshot;
    case IDC_SETTING_BTN_TOUCH_TEST:
        return m_rowTouch;
    case IDC_SETTING_BTN_BT_LOG:
        return m_rowBtLog;
    case IDC_SETTING_BTN_EXPLORER:
        return m_rowExplorer;
    case IDC_SETTING_BTN_CONNECT_TEST:
        return m_rowConnect;
    case IDC_SETTING_BTN_DELETE_MAC:
        return m_rowDeleteMac;
    case IDC_SETTING_BTN_RESTART_CARPLAY:
        return m_rowRestart;
    case IDC_SETTING_BTN_USB_HOST:
        return m_rowUsbHost;
    case IDC_SETTING_BTN_USB_DEVICE:
        return m_rowUsbDevice;
    case IDC_SETTING_BTN_HUB_RESET:
        return m_rowHubReset;
    case IDC_SETTING_BTN_IPERF_SERVER:
        return m_rowIperfServer;
    case IDC_SETTING_BTN_IPERF_CLIENT:
        return m_rowIperfClient;
    default:
        if (idControl >= IDC_SETTING_BTN_UART0_TEST && idControl < IDC_SETTING_BTN_UART0_TEST + kUartPorts)
            return m_rowUart[idControl - IDC_SETTING_BTN_UART0_TEST];
        return m_rowMonitor;
    }
}

// Looks among the page's own buttons first and leaves the rest to Row. With the first mode id + 3
// it returns the "SE0/NAK" button. The monitor switch is m_btnMonitor, while an unknown id ends at
// the button inside the monitor row, a different object.
CButtonGL& CPanelSettingFactory::GetButton(int idControl) {
    switch (idControl) {
    case IDC_BTN_BACK:
        return m_btnBack;
    case IDC_SETTING_BTN_SYSTEM_MONITOR:
        return m_btnMonitor;
    case IDC_SETTING_BTN_LCD_FREQ_DOWN:
        return m_btnFreqDown;
    case IDC_SETTING_BTN_LCD_FREQ_UP:
        return m_btnFreqUp;
    case IDC_SETTING_BTN_AVCC_PATH:
        return m_btnAvccPath;
    case IDC_SETTING_BTN_H264_PATH:
        return m_btnH264Path;
    case IDC_SETTING_BTN_H264_TEST:
        return m_btnH264Test;
    case IDC_SETTING_BTN_USB_TEST_MODE:
        return m_btnUsbTestArrow;
    default:
        if (idControl >= IDC_SETTING_BTN_USB_MODE_FIRST &&
            idControl < IDC_SETTING_BTN_USB_MODE_FIRST + kUsbModes)
            return m_btnUsbMode[idControl - IDC_SETTING_BTN_USB_MODE_FIRST];
        return Row(idControl).Button();
    }
}

// Gives the texture number of the first visible icon, not its index: 686 right after BuildUartRow,
// 676 when only the second is shown, 0 when none is. The caller keeps port within 0 to kUartPorts
// - 1.
int CPanelSettingFactory::UartResult(int port) const {
    for (int i = 0; i < 3; ++i)
        if (m_imgUartResult[port][i].IsVisible())
            return kUartIcons[i];
    return 0;
}
