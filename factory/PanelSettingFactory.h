// The factory menu (settings page 16): one scrolling sheet of service rows. Hardware checks (the MCU's
// UART tests, touch recalibration and line drawing, the rear-camera standard, the LCD pixel clock),
// diagnostics (the CPU and memory monitor, the Bluetooth stack's log, the platform's explorer, the
// build date) and projection and USB tests (CarPlay restart, USB roles and test modes, hub reset, the
// iperf pages, the H.264 test, deleting the MAC address). Texts are the program's own, in no language
// table. The touch recalibration and the monitor run on the workers; what they show reaches the rows on
// the GUI thread.
#pragma once

#include <string>

#include "FactoryRow.h"
#include "FactoryTestWorkers.h"
#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/PanelGL.h"
#include "gui/SliderGL.h"
#include "PixelClockSteps.h"
#include "settings/SettingsRows.h"

class CCommander;

class CPanelSettingFactory : public CPanelGL {
public:
    enum ControlId {
        IDC_SETTING_BTN_AVCC_PATH = 930,
        IDC_SETTING_BTN_H264_PATH = 931,
        IDC_SETTING_BTN_H264_TEST = 932,
        IDC_SETTING_BTN_MEDIA_TEST = 1180,
        IDC_SETTING_BTN_BT_LOG = 1181,
        IDC_SETTING_BTN_TOUCH_TEST = 1182,
        IDC_SETTING_BTN_EXPLORER = 1183,
        IDC_SETTING_BTN_SYSTEM_MONITOR = 1184,
        IDC_SETTING_BTN_USB_TEST_MODE = 1186,
        IDC_SETTING_BTN_TP_CALIBRATE = 1195,
        IDC_SETTING_BTN_SNAPSHOT = 1196,
        IDC_SETTING_BTN_CONNECT_TEST = 1199,
        IDC_SETTING_BTN_DELETE_MAC = 1208,
        IDC_SETTING_DELETE_MAC_CONFIRM = 1209,
        IDC_SETTING_BTN_RESTART_CARPLAY = 1239,
        IDC_SETTING_BTN_USB_HOST = 1247,
        IDC_SETTING_BTN_USB_DEVICE = 1248,
        IDC_SETTING_BTN_HUB_RESET = 1249,
        IDC_SETTING_BTN_IPERF_SERVER = 1600,
        IDC_SETTING_BTN_IPERF_CLIENT = 1601,
        IDC_SETTING_BTN_USB_MODE_FIRST = 1602,
        IDC_SETTING_BTN_LCD_FREQ_DOWN = 1612,
        IDC_SETTING_BTN_LCD_FREQ_UP = 1613,
        IDC_SETTING_SLI_LCD_FREQ = 1614,
        IDC_BTN_BACK = 3104,
        IDC_SETTING_BTN_UART0_TEST = 5014,
        IDC_PANEL_EXPLORER_AVCC = 5931,
        IDC_PANEL_EXPLORER_H264 = 5932,
    };
    static constexpr int kUartPorts = 4;
    static constexpr int kUsbModes = 8;
    static constexpr DWORD kUartTimeoutMs = 2000;
    static constexpr int kMcuUartItem = 68;
    static constexpr int kMcuUartCmd = 102;
    static constexpr int kMcuMediaTestCmd = 37;
    // The hub driver's reset: CTL_CODE(0x8460, 2, METHOD_BUFFERED, FILE_ANY_ACCESS).
    static constexpr DWORD kHubResetControl = 0x84600008;
    static constexpr const WCHAR* kMonitorPlaceholder = u"CPU:--  内存:--  User used:--KB  System used:--KB";
    static constexpr const WCHAR* kExplorerPath = u"\\Windows\\explorer.exe";

    // Test figures; null: the platform's.
    explicit CPanelSettingFactory(ISystemFigureSource* pFigures = nullptr);
    ~CPanelSettingFactory() override;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void Render() override;
    BOOL OnKey(int, int) override {
        return FALSE;
    }
    // lParam is the MCU link.
    void OnMCUCmd(WPARAM wParam, LPARAM lParam) override;
    void OnFactoryCmd(WPARAM wParam, LPARAM lParam) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;
    void OnRearColorSignalChange(int uColorSignal);

    // What the rows show, for tests and the README's map.
    CFactoryRow& Row(int idControl);
    const WCHAR* GetTpStatus() const {
        return m_lblTpStatus.GetCaption();
    }
    const WCHAR* GetElapsedText() const {
        return m_lblElapsed.GetCaption();
    }
    const WCHAR* GetPixelClockText() const {
        return m_lblPixelClock.GetCaption();
    }
    const WCHAR* GetCameraText() const {
        return m_rowCamera.GetState();
    }
    CSliderGL& GetPixelClockSlider() {
        return m_sliPixelClock;
    }
    CButtonGL& GetButton(int idControl);
    // The UART row's result icon shown: 686 not answered, 676 pass, 672 fail.
    int UartResult(int port) const;
    DWORD GetPixelClock() const {
        return m_uiPixelClock;
    }
    BOOL IsUsbTestExpanded() const {
        return m_bUsbTestExpanded;
    }
    const std::u16string& GetAvccPath() const {
        return m_strAvccPath;
    }
    const std::u16string& GetH264Path() const {
        return m_strH264Path;
    }
    CFactoryTestWorkers& Workers() {
        return m_workers;
    }

private:
    void BuildHeader();
    void BuildRows();
    void BuildUartRow(int port, float x, float fromTop);
    void BuildPixelClock();
    void BuildH264();
    void BuildUsb();
    void BuildLabel(CButtonGL* pLabel, const WCHAR* pText, int size, float x, float fromTop, int width,
                    int height);
    CCommander* Commander() const;

    void SwitchMonitor();
    void SwitchMediaTest();
    void UpdateElapsed();
    void StartRecalibration();
    void SwitchSnapshot();
    void SwitchTouchTest();
    void SwitchBluetoothLog();
    void StartExplorer();
    void ResetHub();
    void StartUartTest(int port);
    void ResetUartTest(int port);
    void ShowUart(int port, const WCHAR* pState, BOOL bOn, int result);
    void CheckUartTimeouts();
    void StepPixelClock(int idControl, int value);
    void ShowPixelClock();
    void ChoosePath(int idControl);
    void TakePath(int idControl, const WCHAR* pPath);
    void StartH264Test();
    void SwitchUsbTest();
    void ShowUsbSection(BOOL bShow);
    void ApplyWorkerReport();

    CSettingsRows m_rows;
    CFactoryTestWorkers m_workers;

    BOOL m_bMediaTestRunning = FALSE;
    SYSTEMTIME m_stMediaTestStart{};
    DWORD m_dwElapsedTick = 0;
    BOOL m_bTouchTestOn = FALSE;
    BOOL m_bUsbTestExpanded = FALSE;
    std::u16string m_strAvccPath = u"\\GPS CARD\\960x540.avcc";
    std::u16string m_strH264Path = u"\\GPS CARD\\960x540.h264";
    DWORD m_uiPixelClock = 0;
    CPixelClockSteps m_clockSteps;
    BOOL m_bUartIdle[kUartPorts] = {TRUE, TRUE, TRUE, TRUE};
    DWORD m_dwUartStartTick[kUartPorts] = {};

    CButtonGL m_btnBackground, m_lblTitle, m_lblHint, m_btnBack;
    CFactoryRow m_rowMonitor, m_rowCamera, m_rowMedia, m_rowTp, m_rowSnapshot, m_rowTouch, m_rowBtLog;
    CButtonGL m_btnMonitor;
    CButtonGL m_lblElapsed, m_lblTpStatus;
    CFactoryRow m_rowExplorer, m_rowLed, m_rowConnect, m_rowDeleteMac, m_rowRestart;
    CFactoryRow m_rowUsbHost, m_rowUsbDevice, m_rowHubReset, m_rowBuildDate;
    CFactoryRow m_rowUart[kUartPorts];
    CImageGL m_imgUartResult[kUartPorts][3];
    CButtonGL m_lblLcdFreq, m_lblPixelClock, m_btnFreqDown, m_btnFreqUp;
    CSliderGL m_sliPixelClock;
    CButtonGL m_lblH264Heading, m_btnAvccPath, m_btnH264Path, m_lblAvccPath, m_lblH264Path, m_btnH264Test;
    CButtonGL m_lblUsbHeading;
    CFactoryRow m_rowUsbTestMode;
    CButtonGL m_btnUsbTestArrow;
    CButtonGL m_btnUsbMode[kUsbModes];
    CFactoryRow m_rowIperfServer, m_rowIperfClient;
};
