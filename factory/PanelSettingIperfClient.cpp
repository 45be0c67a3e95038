/*
 * Lets the user type a device address, choose TCP or UDP and open the matching iperf run page. The
 * address text is kept by the adapter, not by the page: each key press changes it there, and
 * UpdateAddressDisplay then reads it back and refreshes the box, the placeholder, the erase key
 * and the Run button. The page itself remembers the protocol choice, which decides where Run
 * leads. Entering the page refreshes both, since the adapter's text can change while another page
 * is shown.
 */
#include "PanelSettingIperfClient.h"

#include <string>

#include "base/ScreenMetrics.h"
#include "CarplayIperfTestAdapter.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "settings/SettingsRows.h"
#include "shell/PageRequests.h"
#include "shell/ShellCommands.h"
#include "windebug.h"

namespace {

constexpr int kFactoryPage = 16;
constexpr int kTcpRunPage = 21;
constexpr int kUdpRunPage = 22;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const float kBlue[4] = {0.0f, 0.62890625f, 0.890625f, 1.0f};
const float kGrey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
// The characters of keys 1210..1228, and the keys in their grid's rows (index into that list).
constexpr char16_t kKeyChars[] = u"0123456789ABCDEF.:%";
// Numbers are positions in kKeyChars, so 10 is the A key, and -1 leaves a cell empty. The last row
// holds only 18, the percent sign.
constexpr int kGrid[4][6] = {
    {1, 2, 3, 4, 5, 6}, {7, 8, 9, 0, 10, 11}, {12, 13, 14, 15, 16, 17}, {18, -1, -1, -1, -1, -1}};
constexpr int kEraseUp = 519, kEraseDown = 520, kKeyUp = 521, kKeyDown = 522;

} // namespace

CPanelSettingIperfClient::CPanelSettingIperfClient() : m_pAdapter(&CCarplayIperfTestAdapter::Instance()) {}

// Returns 0 for an id outside the key range, which HandleControlMSG uses as its test for a
// character key. Id 1220 gives position 10, the letter A.
WCHAR CPanelSettingIperfClient::KeyChar(int idControl) {
    if (idControl < IDC_SETTING_BTN_IPERF_KEY_FIRST || idControl > IDC_SETTING_BTN_IPERF_KEY_LAST)
        return 0;
    return kKeyChars[idControl - IDC_SETTING_BTN_IPERF_KEY_FIRST];
}

BOOL CPanelSettingIperfClient::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                          CTextGL* pText, HWND hWnd, HINSTANCE hInstance,
                                          HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    const int W = ScreenWidth;
    using C = CTestPageControls;
    // T is the height the header leaves for the content; everything below is placed downwards from
    // it, and x counts from the middle of the screen.
    const float T = m_header.BuildPage(this, pTexManager, pText, u"Iperf Client Test",
                                       u"Please Select a iperf client test.", 460);
    C::Framed(&m_btnTCP, this, pTexManager, pText, IDC_SETTING_BTN_IPERF_TCP, u"TCP", {24, C::kCentred}, 200,
              50, -100.0f, T - 90);
    C::Framed(&m_btnUDP, this, pTexManager, pText, IDC_SETTING_BTN_IPERF_UDP, u"UDP", {24, C::kCentred}, 200,
              50, 100.0f, T - 90);
    // On a screen 800 wide half is 250 and the label's centre -123, so it runs from -248 to 2,
    // just inside the address box that begins at -260.
    const int half = (W - 280) / 2 - 10;
    C::Caption(&m_btnAddressLabel, this, pText, 0, u"Address", {20, C::kLeft}, half, 40, 2.0f - half / 2.0f,
               T - 170);
    C::Framed(&m_btnAddress, this, pTexManager, pText, 0, u"", {22, C::kRight, 80}, W - 280, 80, 0.0f,
              T - 250);
    // Lies over the empty address box and starts hidden, like the erase key; UpdateAddressDisplay
    // decides which of the two appears.
    C::Caption(&m_btnPlaceholder, this, pText, 0, u"Device IP address", {24, C::kRight}, W - 320, 80, 0.0f,
               T - 250);
    m_btnPlaceholder.SetEnable(FALSE);
    m_btnPlaceholder.SetVisible(FALSE, FALSE);
    m_btnErase.Initialize(IDC_SETTING_BTN_IPERF_ERASE, this, CTexManagerGL::TextureOf(pTexManager, kEraseUp),
                          nullptr, CTexManagerGL::TextureOf(pTexManager, kEraseDown));
    m_btnErase.SetTouchScale(2.0f, 1.0f);
    // Holding the key repeats its message, and the handler takes off one character for each.
    m_btnErase.SetAutoRepeat(TRUE);
    m_btnErase.SetPos(W / 2.0f - 180.0f, T - 250, 0.0f, FALSE);
    m_btnErase.SetNotify(CPanelFade::ToPanel, this);
    m_btnErase.SetVisible(FALSE, FALSE);
    C::Framed(&m_btnPortRow, this, pTexManager, pText, 0, u"Port", {24, C::kLeft, 20}, W - 280, 80, 0.0f,
              T - 330);
    C::Caption(&m_btnPortValue, this, pText, 0, u"5001", {24, C::kRight}, W - 320, 80, 0.0f, T - 330);
    // The frame has id 0 and is only a background. The caption laid over it carries the Run id and
    // is the part that gets enabled, disabled and recoloured.
    C::Framed(&m_btnRunFrame, this, pTexManager, pText, 0, u"", {24, C::kCentred}, W - 280, 80, 0.0f,
              T - 430);
    C::Caption(&m_btnRun, this, pText, IDC_SETTING_BTN_IPERF_RUN, u"Run Tests", {24, C::kCentred}, W - 280,
               80, 0.0f, T - 430);
    BuildKeys(pTexManager, pText, T);
    return TRUE;
}

// The spacing g follows the screen width. At 800 it is 90, which puts the columns at -225, -130,
// -40, 50, 140 and 230, and the rows 0, 108, 206 and 304 below K.
void CPanelSettingIperfClient::BuildKeys(CTexManagerGL* pTexManager, CTextGL* pText, float T) {
    const float g = (ScreenWidth - 440) / 4.0f;
    const float xs[6] = {-3 * g + 45, -2 * g + 50, -g + 50, 50, g + 50, 2 * g + 50};
    const float K = T - 530;
    const float ys[4] = {K, K - g - 18, K - 2 * g - 26, K - 3 * g - 34};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 6; ++column) {
            const int index = kGrid[row][column];
            if (index < 0)
                continue;
            CButtonGL& key = m_btnKeys[index];
            // The id comes from the character's position, not from the cell, so keys can be moved
            // about in kGrid without upsetting KeyChar.
            key.Initialize(IDC_SETTING_BTN_IPERF_KEY_FIRST + index, this,
                           CTexManagerGL::TextureOf(pTexManager, kKeyUp), nullptr,
                           CTexManagerGL::TextureOf(pTexManager, kKeyDown));
            key.SetTextObject(pText);
            const WCHAR caption[2] = {kKeyChars[index], 0};
            key.SetCaption(caption);
            key.SetCaptionSize(56, 56);
            // The full stop alone gets an offset of -6; the other characters keep 0.
            key.SetCaptionAlign(CTestPageControls::kCentred, 0, kKeyChars[index] == u'.' ? -6 : 0);
            key.SetCaptionColor(kWhite, kBlack);
            key.SetScale(0.7f, 0.7f, 1.0f, FALSE);
            key.SetPos(xs[column], ys[row], 0.0f, FALSE);
            key.SetNotify(CPanelFade::ToPanel, this);
        }
}

void CPanelSettingIperfClient::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    UpdateProtocolButtons();
    UpdateAddressDisplay();
}

// Character keys are tried first, then the single controls. An id the page does not know returns
// before the click sound.
void CPanelSettingIperfClient::HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM) {
    NKDbgPrintfW(u"MSG:[CPanelSettingIperfClient::HandleControlMSG] idControl:%d wMsg:%d wPara:%d\r\n",
                 idControl, wMsg, wPara);
    if (const WCHAR c = KeyChar(idControl)) {
        m_pAdapter->AppendTestAddressChar(c);
        UpdateAddressDisplay();
    } else if (idControl == IDC_SETTING_BTN_IPERF_ERASE) {
        m_pAdapter->EraseTestAddress(1);
        UpdateAddressDisplay();
    } else if (idControl == IDC_SETTING_BTN_IPERF_TCP || idControl == IDC_SETTING_BTN_IPERF_UDP) {
        m_bUDP = idControl == IDC_SETTING_BTN_IPERF_UDP;
        UpdateProtocolButtons();
    } else if (idControl == IDC_SETTING_BTN_IPERF_RUN) {
        // The address is not checked again here. The guard is UpdateAddressDisplay, which keeps
        // Run disabled until the address parses.
        SwitchPage(10, -1, 1, m_bUDP ? kUdpRunPage : kTcpRunPage, nullptr, 0);
    } else if (idControl == IDC_SETTING_BTN_TEST_BACK) {
        SwitchPage(10, -1, 1, kFactoryPage, nullptr, 0);
    } else {
        return;
    }
    PlaySoundEffect(0);
}

// Code 2 is the only message that matters here; it makes the page read the adapter's address
// again.
void CPanelSettingIperfClient::OnCarPlayMsg(int code) {
    if (code == 2)
        UpdateAddressDisplay();
}

// The two buttons act as one choice: exactly one is drawn pressed, always the one m_bUDP names.
void CPanelSettingIperfClient::UpdateProtocolButtons() {
    m_btnTCP.SetStatus(m_bUDP ? CButtonGL::kNormal : CButtonGL::kPressed, FALSE);
    m_btnUDP.SetStatus(m_bUDP ? CButtonGL::kPressed : CButtonGL::kNormal, FALSE);
}

void CPanelSettingIperfClient::UpdateAddressDisplay() {
    const WCHAR* address = m_pAdapter->GetTestAddress();
    // A null address counts as empty, so the length and the substring below work on a real string.
    const std::u16string text = address ? address : u"";
    const size_t n = text.size();
    // A long address shows its end, where typing happens: five characters over kShownChars drops
    // the first five from view. The adapter's text stays whole.
    m_btnAddress.SetCaption(n > kShownChars ? text.substr(n - kShownChars).c_str() : text.c_str());
    m_btnPlaceholder.SetVisible(n == 0, FALSE);
    m_btnErase.SetVisible(n > 0, FALSE);
    // The adapter parses its full text, not the shortened caption, and the result both enables Run
    // and picks blue or grey for it.
    const BOOL valid = m_pAdapter->ParseTestAddress();
    m_btnRun.SetEnable(valid);
    CTestPageControls::SetCaptionColour(&m_btnRun, valid ? kBlue : kGrey);
}

void CPanelSettingIperfClient::Render() {
    if (!BeginRender())
        return;
    m_header.RenderHeader(m_fAlpha);
    // Frames are listed before the captions that lie over them, such as the address box before its
    // placeholder and the Run frame before its caption; keep that order.
    CSettingsRows::RenderAll({&m_btnTCP, &m_btnUDP, &m_btnAddressLabel, &m_btnAddress, &m_btnPlaceholder,
                              &m_btnErase, &m_btnPortRow, &m_btnPortValue, &m_btnRunFrame, &m_btnRun},
                             m_fAlpha);
    for (CButtonGL& key : m_btnKeys) {
        key.SetAlpha(m_fAlpha, FALSE);
        key.Render();
    }
    EndRender();
}
