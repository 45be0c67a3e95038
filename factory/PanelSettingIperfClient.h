// Settings page 20, the iperf client chooser: TCP or UDP, the address of the device that serves (typed
// on 19 keys; the adapter keeps and parses it) and Run Tests, offered only for an address that parses,
// which opens the TCP run page 21 or the UDP run page 22.
#pragma once

#include "gui/ButtonGL.h"
#include "gui/PanelGL.h"
#include "IIperfTestAdapter.h"
#include "TestPageControls.h"

class CPanelSettingIperfClient : public CPanelGL {
public:
    enum ControlId {
        IDC_SETTING_BTN_TEST_BACK = CTestPageControls::kBackId,
        IDC_SETTING_BTN_IPERF_KEY_FIRST = 1210,
        IDC_SETTING_BTN_IPERF_KEY_LAST = 1228,
        IDC_SETTING_BTN_IPERF_ERASE = 1229,
        IDC_SETTING_BTN_IPERF_TCP = 1230,
        IDC_SETTING_BTN_IPERF_UDP = 1231,
        IDC_SETTING_BTN_IPERF_RUN = 1232,
    };
    static constexpr int kKeys = 19;
    static constexpr int kShownChars = 28;

    CPanelSettingIperfClient();
    ~CPanelSettingIperfClient() override = default;

    void SetAdapter(IIperfTestAdapter* pAdapter) { m_pAdapter = pAdapter; }
    void Render() override;
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;
    void OnCarPlayMsg(int code);

    // The character key idControl appends, or 0.
    static WCHAR KeyChar(int idControl);
    BOOL IsUDP() const { return m_bUDP; }
    CButtonGL& GetKey(int index) { return m_btnKeys[index]; }
    CButtonGL& GetRunButton() { return m_btnRun; }
    CButtonGL& GetAddressField() { return m_btnAddress; }
    CButtonGL& GetPlaceholder() { return m_btnPlaceholder; }
    CButtonGL& GetEraseKey() { return m_btnErase; }

private:
    void BuildKeys(CTexManagerGL* pTexManager, CTextGL* pText, float top);
    void UpdateProtocolButtons();
    void UpdateAddressDisplay();

    IIperfTestAdapter* m_pAdapter;
    CTestPageControls m_header;
    CButtonGL m_btnTCP, m_btnUDP;
    CButtonGL m_btnAddressLabel, m_btnAddress, m_btnPlaceholder, m_btnErase;
    CButtonGL m_btnPortRow, m_btnPortValue;
    CButtonGL m_btnRunFrame, m_btnRun;
    CButtonGL m_btnKeys[kKeys];
    BOOL m_bUDP = FALSE;
};
