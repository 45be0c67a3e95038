/*
 * Runs a connection test from a button press and shows its outcome as text. RunTest turns the
 * adapter's UTF-8 report, or an error number, into m_strResult, and Render draws that string over
 * the empty result box in later frames. Entering the panel clears the string, so an earlier
 * outcome does not reappear.
 */
#include "PanelSettingConnectTest.h"

#include <cstring>
#include <vector>

#include "base/ScreenMetrics.h"
#include "base/TextEncoding.h"
#include "CarplayIperfTestAdapter.h"
#include "gui/TexManagerGL.h"
#include "gui/TextGL.h"
#include "settings/SettingsRows.h"
#include "shell/PageRequests.h"
#include "shell/ShellCommands.h"
#include "windebug.h"
#include "winstring.h"

namespace {

constexpr int kFactoryPage = 16;
constexpr int kIconTexture = 821;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// The system's number for a text that does not convert.
constexpr int kNoTranslation = 1113;

} // namespace

// The adapter is borrowed, not owned: the shared instance is the default, and one given to
// SetAdapter has to outlive its use here.
CPanelSettingConnectTest::CPanelSettingConnectTest() : m_pAdapter(&CCarplayIperfTestAdapter::Instance()) {}

BOOL CPanelSettingConnectTest::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                          CTextGL* pText, HWND hWnd, HINSTANCE hInstance,
                                          HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    const int W = ScreenWidth;
    const float top = m_header.BuildPage(this, pTexManager, pText, u"Connect Test",
                                         u"Please Press The Test Button to start test.", 0);
    CTestPageControls::Framed(&m_btnTest, this, pTexManager, pText, IDC_SETTING_BTN_START_CONNECT_TEST,
                              u"Connect Test", {16, CTestPageControls::kLeft, 55}, 200, 64, 10.0f, top - 84);
    m_imgIcon.Initialize(0, this, CTexManagerGL::TextureOf(pTexManager, kIconTexture));
    m_imgIcon.SetPos(-62.0f, top - 84, 0.0f, FALSE);
    // Id 0 matches no branch of HandleControlMSG, so this button serves as a frame only; its
    // caption stays empty because Render draws the report itself.
    CTestPageControls::Framed(&m_btnResultBox, this, pTexManager, pText, 0, u"",
                              {16, CTestPageControls::kLeft}, W - 220, 280, 0.0f, top - 264);
    return TRUE;
}

void CPanelSettingConnectTest::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    m_strResult.clear();
}

void CPanelSettingConnectTest::HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM) {
    NKDbgPrintfW(u"MSG:[CPanelSettingConnectTest::HandleControlMSG] idControl:%d wMsg:%d wPara:%d\r\n",
                 idControl, wMsg, wPara);
    if (idControl == IDC_SETTING_BTN_TEST_BACK) {
        SwitchPage(10, -1, 1, kFactoryPage, nullptr, 0);
        PlaySoundEffect(0);
    } else if (idControl == IDC_SETTING_BTN_START_CONNECT_TEST) {
        RunTest();
    }
}

// The report is read only within its buffer: one without its NUL there ends at the buffer's end.
void CPanelSettingConnectTest::RunTest() {
    char report[kReportBytes] = {};
    const int result = m_pAdapter->ConnectTester(report, kReportBytes);
    int error = result;
    if (result == 0) {
        const int length = static_cast<int>(strnlen(report, kReportBytes));
        // UTF-8 needs at least one byte for each UTF-16 unit it yields, so 2048 bytes fit and the
        // zero-filled extra unit leaves room for the end.
        std::vector<WCHAR> wide(kReportBytes + 1, 0);
        // The conversion counts as complete only if it stopped at the end of the report; otherwise
        // the result becomes "Error : 1113".
        if (Utf8ToUnicode(report, length, wide.data(), kReportBytes + 1) == report + length) {
            m_strResult = wide.data();
            return;
        }
        error = kNoTranslation;
    }
    WCHAR text[64];
    // The longest number, -2147483648, makes 19 characters, well within 64 with the NUL.
    swprintf(text, 64, u"Error : %d", error);
    m_strResult = text;
}

void CPanelSettingConnectTest::Render() {
    if (!BeginRender())
        return;
    m_header.RenderHeader(m_fAlpha);
    CSettingsRows::RenderAll({&m_btnTest, &m_imgIcon, &m_btnResultBox}, m_fAlpha);
    const int W = ScreenWidth;
    if (m_pText && !m_strResult.empty()) {
        m_pText->SetParent(this);
        m_pText->SetText(m_strResult.c_str());
        m_pText->SetColor(kWhite, FALSE);
        m_pText->SetScale(0.34375f, 0.34375f);
        // At a width of 800 the text starts at -255 - 20 = -275, which is 15 inside the left edge
        // of the 580-wide box centred on 0.
        m_pText->SetPos(-(W - 290) / 2.0f - 20.0f, m_btnTest.GetPosY() - 50.0f, 0.0f, FALSE);
        m_pText->SetAlpha(1.0f, FALSE);
        m_pText->SetBrightness(1.0f);
        m_pText->Render();
    }
    EndRender();
}
