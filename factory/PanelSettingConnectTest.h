// Settings page 23, the connection test: its button runs the CarPlay library's tester check (the GUI
// thread waits for it) and the page shows the report, line by line, or "Error : N".
#pragma once

#include <string>

#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/PanelGL.h"
#include "IIperfTestAdapter.h"
#include "TestPageControls.h"

class CPanelSettingConnectTest : public CPanelGL {
public:
    enum ControlId {
        IDC_SETTING_BTN_TEST_BACK = CTestPageControls::kBackId,
        IDC_SETTING_BTN_START_CONNECT_TEST = 1236,
    };
    static constexpr int kReportBytes = 2048;

    CPanelSettingConnectTest();
    ~CPanelSettingConnectTest() override = default;

    void SetAdapter(IIperfTestAdapter* pAdapter) { m_pAdapter = pAdapter; }
    void Render() override;
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    const std::u16string& GetResult() const { return m_strResult; }
    CButtonGL& GetTestButton() { return m_btnTest; }
    CButtonGL& GetBackButton() { return m_header.Back(); }

private:
    void RunTest();

    IIperfTestAdapter* m_pAdapter;
    CTestPageControls m_header;
    CButtonGL m_btnTest;
    CImageGL m_imgIcon;
    CButtonGL m_btnResultBox;
    std::u16string m_strResult;
};
