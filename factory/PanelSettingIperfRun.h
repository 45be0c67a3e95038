// What the two iperf run pages share: the header, the command box with the command the adapter runs
// against the test address, the result rows, the ping hint and the console of the run's first lines;
// the start and time-out timer, whose ticks the page handles on the GUI thread; output and result
// events taken only while the page captures. A run goes on when another page is shown.
#pragma once

#include <string>
#include <vector>

#include "gui/ButtonGL.h"
#include "gui/PanelGL.h"
#include "GuiThreadTimer.h"
#include "IIperfTestAdapter.h"
#include "TestPageControls.h"

class CPanelSettingIperfRun : public CPanelGL {
public:
    enum ControlId { IDC_SETTING_BTN_TEST_BACK = CTestPageControls::kBackId };
    static constexpr int kOutputCode = 12;
    static constexpr int kResultCode = 13;
    static constexpr UINT kStartMs = 500;
    static constexpr UINT kSlotMs = 13000;

    struct Layout {
        const WCHAR* pHint;
        const WCHAR* pCommandHeader;
        const WCHAR* pResultsHeader;
        std::vector<const WCHAR*> rows; // result rows, 84 px apart from T − 288
        float pingY, consoleHeaderY;    // below T
        int consoleWidthLess, consoleHeight;
        float consoleBoxY;
        int extraHeight; // the page is H + this high
        int consoleLines;
        float consoleXLess; // the console text's x is −(W − 290)/2 − this
        const float* pConsoleColour;
        const char16_t* pLogName;
    };

    explicit CPanelSettingIperfRun(const Layout& layout);
    ~CPanelSettingIperfRun() override = default;

    void SetAdapter(IIperfTestAdapter* pAdapter) { m_pAdapter = pAdapter; }
    void Render() override;
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;
    void OnCarPlayMsg(int code);

    const std::u16string& GetConsole() const { return m_strConsole; }
    const WCHAR* GetCommand() { return m_btnCommand.GetCaption(); }
    const WCHAR* GetPingHint() { return m_btnPingHint.GetCaption(); }
    CButtonGL& GetResultField(int row) { return m_fields[row]; }
    BOOL IsCapturing() const { return m_bCapture; }
    BOOL IsTimerRunning() const { return m_timer.IsRunning(); }

protected:
    virtual void OnTestTimer() = 0;
    virtual void OnResult() = 0;
    // The command and hint for the test address, `rate` for UDP (null: TCP).
    void UpdateCommandText(const WCHAR* pRate);
    void SetResult(int row, const std::u16string& text, BOOL bSettled);

    IIperfTestAdapter* m_pAdapter;
    CGuiThreadTimer m_timer;
    BOOL m_bCapture = FALSE;
    std::u16string m_strConsole;
    std::vector<std::u16string> m_results;

private:
    const Layout m_layout;
    // The results as their fields show them, fitted.
    std::vector<std::u16string> m_shown;
    // Room left of a result field for its row's caption.
    static constexpr int kCaptionRoom = 142;
    CTestPageControls m_header;
    CButtonGL m_btnCommandHeader, m_btnCommand, m_btnResultsHeader, m_btnPingHint, m_btnConsoleHeader,
        m_btnConsole;
    std::vector<CButtonGL> m_rows, m_fields;
};
