/*
 * Fills the page's rows from three sources: the OEM sector driver and the projection adapter at
 * start, and the MCU link whenever it reports. Initialize must read the driver and the MAC before
 * BuildRows, which takes its captions from those strings, and must test for update files after it,
 * because new buttons start hidden. The first full MCU report also triggers the QR code, which is
 * then kept. An MCU update runs from the button through a confirmation box to RequestUpdateMCU,
 * and the MCU's answer returns through OnMCUCmd to be matched with the pending request.
 */
#include "PanelSettingAbout.h"

#include <algorithm>

#include "base/AppConfig.h"
#include "gui/DrawGL.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "McuVersionText.h"
#include "media/FileExists.h"
#include "projection/CarplayAdapter.h"
#include "shell/McuUpdateFile.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "vehicle/CommanderEx.h"
#include "vehicle/DeviceUuidString.h"
#include "vehicle/OemSectorDevice.h"

namespace {

constexpr int kPageWidth = 800 - 186;
constexpr int kRussian = 11;
constexpr int kButtonWidth = 150, kButtonHeight = 60;
constexpr int kPictureSide = 400, kHiddenSide = 300;
constexpr float kQuietZone = 16.0f;
// The version arrives as two separate items. Number 255 serves both ways: it is the command that
// requests an update and the item that carries the answer.
constexpr int kMcuItemLow = 8, kMcuItemHigh = 11, kMcuUpdateStatus = 255;
constexpr int kRadioClass = 3;
constexpr const WCHAR* kMcuFile = u"\\USB Disk\\MCU.bin";
constexpr const WCHAR* kMcuChecksumFile = u"\\USB Disk\\Checksum_MCU.txt";
// The system update reads this package; the start once looked for another file.
constexpr const WCHAR* kUpdateFile = u"\\USB Disk\\update.bin";
const float kGrey[4] = {0.2f, 0.2f, 0.2f, 1.0f};
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Centre of row n below the top edge: 80 apart, but the MAC header follows the hardware id at 70.
float FromTop(int row) {
    const float top = 40.0f + 80.0f * static_cast<float>(row - 1);
    return row >= 11 ? top - 10.0f : top;
}

// Each byte becomes one 16-bit unit with no code page conversion, so this suits ASCII text only.
// The pointer must be non-null and the text zero-terminated.
std::u16string Widen(const char* text) {
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

} // namespace

// The page's own link wins and the parent's is the fallback. Neither has to exist, so callers must
// test the result for null.
CCommander* CPanelSettingAbout::Commander() const {
    if (m_pCommander)
        return m_pCommander;
    return m_pParentPanel ? m_pParentPanel->GetCommander() : nullptr;
}

// Reads the OS version and the unit id through one device handle. No failure stops the page:
// without the device or its answer the OS version keeps its default text, and the hardware id is
// formatted from zero bytes.
void CPanelSettingAbout::ReadOemSector() {
    HANDLE hOem = OpenOemSectorDevice();
    BYTE uuid[kDeviceUuidSize] = {};
    if (hOem == INVALID_HANDLE_VALUE) {
        NKDbgPrintfW(u"ERR:[%s]: hOem is invalid\r\n", u"CPanelSettingAbout::Initialize");
    } else {
        WCHAR version[260] = {};
        DWORD returned = 0;
        // The driver may fill the whole buffer: the text ends at 259 characters whatever it wrote.
        if (DeviceIoControl(hOem, IOCTL_OEMSECTOR_GET_OS_VERSION, nullptr, 0, version, sizeof(version),
                            &returned, nullptr)) {
            version[kOsVersionChars] = 0;
            m_strOSVersion = version;
        }
        NKDbgPrintfW(u"MSG:[%s] OSVersion[%s]\r\n", u"CPanelSettingAbout::Initialize",
                     m_strOSVersion.c_str());
        NKDbgPrintfW(u"MSG:[%s] AppProxyGetUUID ++ \r\n", u"CPanelSettingAbout::Initialize");
        // A call that fails may already have written part of the buffer, so it is zeroed again
        // instead of showing half an id.
        if (!DeviceIoControl(hOem, IOCTL_OEMSECTOR_GET_UNIT_ID, nullptr, 0, uuid, sizeof(uuid), &returned,
                             nullptr))
            std::fill(std::begin(uuid), std::end(uuid), 0);
        CloseHandle(hOem);
        NKDbgPrintfW(u"MSG:[%s] AppProxyClose \r\n", u"CPanelSettingAbout::Initialize");
    }
    char text[64] = {};
    FormatDeviceUuid(uuid, text, sizeof(text));
    m_strHardwareID = Widen(text);
    NKDbgPrintfW(u"MSG:[%s] wcUUID[%s]\r\n", u"CPanelSettingAbout::Initialize", m_strHardwareID.c_str());
    NKDbgPrintfW(u"MSG:[%s] m_strHardwareID[%s]\r\n", u"CPanelSettingAbout::Initialize",
                 m_strHardwareID.c_str());
}

// Prepares one action button near the right edge, centred at 614 - 100 = 514 on the page grid. It
// starts hidden, so each caller or a later event must show it. bSmall picks the smaller letters
// that BuildRows asks for when the language is Russian.
void CPanelSettingAbout::BuildButton(CButtonGL* pButton, int idControl, const WCHAR* pCaption, float fromTop,
                                     BOOL bSmall) {
    pButton->Initialize(idControl, this, m_rows.Texture(609), nullptr, m_rows.Texture(608));
    pButton->SetTextObject(m_pText);
    pButton->SetCaption(pCaption);
    pButton->SetCaptionSize(bSmall ? 19 : 22, bSmall ? 15 : 17);
    pButton->SetCaptionAlign(5, 0, 0);
    pButton->SetCaptionColor(kGrey, kWhite);
    CSettingsRows::Fit(pButton, kButtonWidth, kButtonHeight);
    pButton->SetPos(m_rows.X(kPageWidth - 100.0f), m_rows.Y(fromTop), 0.0f, FALSE);
    pButton->SetNotify(CPanelFade::ToPanel, this);
    pButton->SetVisible(FALSE, FALSE);
}

// Creates all the controls from strings that are already filled. Value i sits on row 2i + 2: the
// MCU version is value 2 and so lies on row 6, which is why its update button uses FromTop(6).
void CPanelSettingAbout::BuildRows() {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    const BOOL bRussian = config && config->GetData().idLanguage == kRussian;
    const WCHAR* headers[kValues] = {GetResString(196, -1), GetResString(197, -1), GetResString(198, -1),
                                     GetResString(199, -1), u"Hardware ID",        u"CarPlay MAC"};
    const WCHAR* values[kValues] = {m_strOSVersion.c_str(), kSoftwareVersionText,    m_strMCUVersion.c_str(),
                                    kHardwareVersionText,   m_strHardwareID.c_str(), m_strCarPlayMAC.c_str()};
    for (int i = 0; i < kValues; ++i) {
        // The hardware id and the MAC, the last two values, are drawn at 8/10 of the normal size.
        const int size =
            i >= kHardwareId ? CSettingsRows::kCaptionSize * 8 / 10 : CSettingsRows::kCaptionSize;
        m_rows.Row(&m_btnHeaders[i], 0, 289, 0, 0, FromTop(2 * i + 1), headers[i],
                   CSettingsRows::kCaptionSize);
        m_rows.Row(&m_btnValues[i], 0, 289, 0, 24, FromTop(2 * i + 2), values[i], size,
                   CSettingsRows::kCaptionInset, 20);
    }
    BuildButton(&m_btnUpdateOS, IDC_SETTING_BTN_UPDATE_OS, GetResString(224, -1), FromTop(4), bRussian);
    BuildButton(&m_btnUpdateMCU, IDC_SETTING_BTN_UPDATE_MCU, GetResString(224, -1), FromTop(6), bRussian);
    BuildButton(&m_btnFactory, IDC_SETTING_BTN_FACTORY_MODE, u"工厂模式", FromTop(8), FALSE);
    // Overrides the hidden state BuildButton leaves: the button shows from the start once the
    // configuration has the factory flag set.
    m_btnFactory.SetVisible(config && config->GetData().bActiveFactory, FALSE);
    // Row 12 is centred at 910, so the picture's centre is 1175 below the top. With a side of 400
    // it spans 975 to 1375 and ends inside the page height of 1410.
    const float pictureY = m_rows.Y(FromTop(12) + 265.0f);
    m_btnPicture.Initialize(0, this, m_rows.Texture(604));
    CSettingsRows::Fit(&m_btnPicture, kPictureSide, kPictureSide);
    m_btnPicture.SetPos(0.0f, pictureY, 0.0f, FALSE);
    m_btnPicture.SetEnable(FALSE);
    // An invisible touch square on the same centre as the picture, 300 wide against 400, so the
    // picture's outer 50 pixels do not count as taps. Its control id speaks of the software
    // version, but this is where it lies.
    m_btnHiddenArea.Initialize(IDC_SETTING_BTN_SOFTWARE_VERSION, this, nullptr);
    m_btnHiddenArea.ShowBackground(FALSE);
    m_btnHiddenArea.SetSizeWH(kHiddenSide, kHiddenSide, FALSE);
    m_btnHiddenArea.SetPos(0.0f, pictureY, 0.0f, FALSE);
    m_btnHiddenArea.SetNotify(CPanelFade::ToPanel, this);
}

BOOL CPanelSettingAbout::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                    CTextGL* pText, HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                    LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    // In grid pixels: one 480-high screen plus 930 reached by scrolling.
    const int height = 480 + 930;
    m_rows.Attach(this, pTexManager, pText, kPageWidth);
    SetSizeWH(m_rows.ScaleX(kPageWidth), m_rows.ScaleY(height), FALSE);
    EnableVerticalScroll(TRUE);
    ReadOemSector();
    const WCHAR* mac = CCarplayAdapter::GetInstance()->GetMAC();
    m_strCarPlayMAC = mac ? mac : u"";
    NKDbgPrintfW(u"MSG:[%s] m_strCarPlayMAC[%s]\r\n", u"CPanelSettingAbout::Initialize",
                 m_strCarPlayMAC.c_str());
    m_rows.Background(&m_btnBackground, 4);
    BuildRows();
    // Has to follow BuildRows, which leaves both update buttons hidden; a drive plugged in before
    // the page opened is noticed here.
    OnDeviceChanged();
    return TRUE;
}

// Changes only the caption on screen. Callers update the member string first, because
// DeviceInfoText reads the strings and not the buttons.
void CPanelSettingAbout::SetValue(Value row, const WCHAR* pText) {
    m_btnValues[row].SetCaption(pText);
}

// Looks only at whether the files exist. The MCU file is checked against its checksum file later,
// when the button is pressed.
void CPanelSettingAbout::OnDeviceChanged() {
    NKDbgPrintfW(u"APP:MSG:GUI:Main: [CPanelSettingAbout::OnDeviceChanged] \r\n");
    m_btnUpdateMCU.SetVisible(FileExists(kMcuFile), FALSE);
    m_btnUpdateOS.SetVisible(FileExists(kUpdateFile), FALSE);
}

void CPanelSettingAbout::OnMACChanged() {
    const WCHAR* mac = CCarplayAdapter::GetInstance()->GetMAC();
    // Assigning may move or free the string's old text, so the caption is set again straight
    // afterwards. A null MAC becomes an empty row.
    m_strCarPlayMAC = mac ? mac : u"";
    NKDbgPrintfW(u"MSG:[%s] m_strCarPlayMAC[%s]\r\n", u"CPanelSettingAbout::OnMACChanged",
                 m_strCarPlayMAC.c_str());
    SetValue(kMac, m_strCarPlayMAC.c_str());
}

// Engineering mode lasts for one visit, so the flag is dropped on leaving.
void CPanelSettingAbout::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnQuitPanel(iParam, idAnimation, pZoomTarget);
    m_bEngineering = 0;
}

// The high word of wParam tells the kind of report: 0 is a full state, 1 a single item whose
// number is in the low word. 0x000100FF is therefore item 255, the update status. A null link is
// ignored.
void CPanelSettingAbout::OnMCUCmd(WPARAM wParam, LPARAM lParam) {
    auto* link = reinterpret_cast<CCommander*>(lParam);
    if (!link)
        return;
    if (HIWORD(wParam) == 0) {
        const int low = link->GetItem(kMcuItemLow), high = link->GetItem(kMcuItemHigh);
        const int version = McuVersionOf(low, high);
        NKDbgPrintfW(u"APP:MSG:[%s], ver_l=%d, ver_h=%d, ver=%d\r\n", u"CPanelSettingAbout::OnMCUCmd", low,
                     high, version);
        m_strMCUVersion = McuVersionText(version);
        SetValue(kMcuVersion, m_strMCUVersion.c_str());
        // Waits for a full report because the code contains the MCU version. Later reports refresh
        // the row, but the code already built stays as it is.
        BuildDeviceQRCode();
    } else if (HIWORD(wParam) == 1 && LOWORD(wParam) == kMcuUpdateStatus) {
        OnMcuUpdateStatus(link->GetItem(kMcuUpdateStatus));
    }
}

// Status 2 opens page 34 whether or not a request is waiting. 0 and 1 are answers and count only
// while one is pending: an answer equal to the requested value is success, the other is failure.
// After a request of 1, an answer of 0 posts the failure state to the UI window.
void CPanelSettingAbout::OnMcuUpdateStatus(int status) {
    NKDbgPrintfW(u">>>MCU_UPDATE_STATUS :%d\r\n", status);
    if (status == 2) {
        SwitchPage(34, 0, 0, 1, nullptr, 0);
        return;
    }
    if ((status != 0 && status != 1) || !m_bRequestPending)
        return;
    // Cleared before the answer is handled, so a repeated answer finds nothing pending and is
    // dropped.
    m_bRequestPending = 0;
    if (status == m_iRequestedUpdate) {
        OnRequestUpdateMCUSucceed();
        return;
    }
    if (g_hUIWnd)
        PostMessage(g_hUIWnd, WM_MSG_MCU_UPDATE_STATE, 4, 0);
    NKDbgPrintfW(u"###### OnRequestUpdateMCUFailed \r\n");
}

// Reads the member strings as they are now, so the driver, MAC and MCU steps should have run
// first. The result holds at most 1024 bytes, one for each character.
std::string CPanelSettingAbout::DeviceInfoText() const {
    WCHAR text[1025] = {};
    swprintf(text, 1025,
             u"DeviceID: %s;\r\nOS Version: %s;\r\nSoftware Version: %s;\r\nMCU Version: %s;\r\n"
             u"Hardware Version: %s;\r\n",
             m_strHardwareID.c_str(), m_strOSVersion.c_str(), kSoftwareVersionText, m_strMCUVersion.c_str(),
             kHardwareVersionText);
    // The facts are ASCII; anything else would not survive the 8-bit code page either.
    std::string bytes;
    for (const WCHAR* p = text; *p && bytes.size() < 1024; ++p)
        bytes.push_back(*p < 0x80 ? static_cast<char>(*p) : '?');
    return bytes;
}

// Builds the code once. It takes its height from the picture, so BuildRows must have placed that
// first.
void CPanelSettingAbout::BuildDeviceQRCode() {
    if (m_bQRBuilt)
        return;
    m_bQRBuilt = 1;
    const std::string bytes = DeviceInfoText();
    m_qrCode.Initialize(0, this, m_pTexManager, bytes.c_str());
    int size[2] = {};
    m_qrCode.GetSize(size);
    // Scales whatever width the code came out with to 360: a width of 40 gets a factor of 9. A
    // width of zero would divide by zero and is left unscaled.
    if (size[0] != 0)
        m_qrCode.SetUniformScale(static_cast<float>(kQrWidth) / static_cast<float>(size[0]));
    m_qrCode.SetPos(0.0f, m_btnPicture.GetPosY(), 0.0f, FALSE);
}

// The wanted value and the pending flag are stored before the command goes out, because
// OnMcuUpdateStatus compares the answer with them. Only the low byte is sent.
void CPanelSettingAbout::RequestUpdateMCU(int bUpdate) {
    m_iRequestedUpdate = bUpdate;
    m_bRequestPending = 1;
    NKDbgPrintfW(u"###### RequestUpdateMCU : %d\r\n", bUpdate);
    if (CCommander* link = Commander())
        link->SendCmd(kMcuUpdateStatus, static_cast<BYTE>(bUpdate & 0xFF), FALSE);
}

// Runs when the MCU has echoed the requested value. For 1, the radio is stored as the current
// source and the update flag is set; for any other value the flag is cleared.
void CPanelSettingAbout::OnRequestUpdateMCUSucceed() {
    NKDbgPrintfW(u"###### OnRequestUpdateMCUSucceed bUpdate:%d\r\n", m_iRequestedUpdate);
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    if (m_iRequestedUpdate == 1) {
        if (config) {
            config->GetData().idCurSRC = MAKE_PANEL_ID(kRadioClass, 0);
            config->GetData().bMCUSoftwareUpdateFlag = 1;
            // Saved at once and ahead of the notice, because the unit is reset after it and
            // unsaved values would be lost.
            config->SaveConfig();
        }
        // No buttons: the notice stays until the unit is reset.
        ShowMessageBox(g_hUIWnd, IDC_SETTING_UPDATE_MCU_RESET, CPanelFade::ToPanel, this, -1,
                       GetResString(225, -1), GetResString(226, -1), 0, FALSE, static_cast<DWORD>(-1));
    } else if (config) {
        config->GetData().bMCUSoftwareUpdateFlag = 0;
        config->SaveConfig();
    }
}

// The counter decides from the tap times when the sequence is complete. The sound is played here
// because HandleControlMSG returns early for this control, so the taps before the last one stay
// silent.
void CPanelSettingAbout::OnHiddenTap() {
    if (!m_taps.Tap(GetTickCount(), m_bEngineering))
        return;
    NKDbgPrintfW(u"APP:MSG: Activate Engineering Mode\r\n");
    m_bEngineering = 1;
    m_btnFactory.SetVisible(TRUE, FALSE);
    PlaySoundEffect(0);
}

// Receives the page's buttons and the answers of its message boxes, told apart by control id. A
// case that breaks ends with the key sound; one that returns stays silent.
void CPanelSettingAbout::HandleControlMSG(int idControl, int wMsg, int, LPARAM) {
    switch (idControl) {
    case IDC_SETTING_BTN_UPDATE_OS:
        SwitchPage(19, 0, 0, 1, nullptr, 0);
        break;
    case IDC_SETTING_BTN_UPDATE_MCU:
        // The confirmation box is offered only if the file passes the check with its checksum
        // file; otherwise the box about the missing or corrupt file appears.
        if (CheckMCUUpdateFile(kMcuFile, kMcuChecksumFile))
            ShowMessageBox(g_hUIWnd, IDC_SETTING_UPDATE_MCU_CONFIRM, CPanelFade::ToPanel, this, 0,
                           GetResString(225, -1), nullptr, 0, FALSE, static_cast<DWORD>(-1));
        else
            ShowMessageBox(g_hUIWnd, IDC_SETTING_UPDATE_MCU_NO_FILE, CPanelFade::ToPanel, this, 0,
                           GetResString(229, -1), u"File does not exist or the file is corrupt", 0, FALSE,
                           static_cast<DWORD>(-1));
        break;
    case IDC_SETTING_UPDATE_MCU_CONFIRM:
        // Here 1 goes ahead and 2 only closes the box. Any other message does nothing but play the
        // sound.
        if (wMsg == 1) {
            CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
            // If this stored status is 1, a power status of 0 is written through the driver before
            // the update is requested. The result is not looked at, so a failure does not hold the
            // update back.
            if (config && config->GetData().iPowerStatusBeforeACCOff == 1) {
                HANDLE hOem = OpenOemSectorDevice();
                if (hOem != INVALID_HANDLE_VALUE) {
                    NKDbgPrintfW(u"MSG:[%s]: =>AppProxySetPowerStatus [0].\r\n",
                                 u"CPanelSettingAbout::HandleControlMSG");
                    BYTE status = 0;
                    DWORD returned = 0;
                    DeviceIoControl(hOem, IOCTL_OEMSECTOR_SET_POWER_STATUS, &status, 1, nullptr, 0, &returned,
                                    nullptr);
                    CloseHandle(hOem);
                }
            }
            RequestUpdateMCU(1);
        } else if (wMsg == 2) {
            CloseMessageBox(g_hUIWnd);
        }
        break;
    case IDC_SETTING_UPDATE_MCU_NO_FILE:
        CloseMessageBox(g_hUIWnd);
        break;
    case IDC_SETTING_BTN_SOFTWARE_VERSION:
        OnHiddenTap();
        return;
    case IDC_SETTING_BTN_FACTORY_MODE:
        SwitchPage(10, -1, 1, 16, nullptr, 0);
        // Set in memory without a save here; BuildRows reads this flag to show the factory button.
        if (CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr)
            config->GetData().bActiveFactory = 1;
        break;
    default:
        return;
    }
    PlaySoundEffect(0);
}

// Any id other than the three listed yields the factory button, so an unknown id is not reported.
const CButtonGL& CPanelSettingAbout::GetButton(int idControl) const {
    switch (idControl) {
    case IDC_SETTING_BTN_UPDATE_OS:
        return m_btnUpdateOS;
    case IDC_SETTING_BTN_UPDATE_MCU:
        return m_btnUpdateMCU;
    case IDC_SETTING_BTN_SOFTWARE_VERSION:
        return m_btnHiddenArea;
    default:
        return m_btnFactory;
    }
}

// Order matters in the lower part: the picture first, then the light square, then the code on top
// of it.
void CPanelSettingAbout::Render() {
    if (!BeginRender())
        return;
    m_btnBackground.SetAlpha(m_fAlpha, FALSE);
    m_btnBackground.Render();
    for (int i = 0; i < kValues; ++i)
        CSettingsRows::RenderAll({&m_btnHeaders[i], &m_btnValues[i]}, m_fAlpha);
    CSettingsRows::RenderAll({&m_btnUpdateOS, &m_btnUpdateMCU, &m_btnFactory, &m_btnPicture}, m_fAlpha);
    // The skin's picture is dark: a light quiet zone under the code keeps it readable to a camera.
    if (m_bQRBuilt) {
        const float white[4] = {1.0f, 1.0f, 1.0f, m_fAlpha};
        // 360 + 2 * 16 = 392, which leaves the quiet zone just inside the picture's side of 400.
        const float side = static_cast<float>(kQrWidth) + 2.0f * kQuietZone;
        DrawColorRect(0.0f, m_btnPicture.GetPosY(), side, side, white);
    }
    CSettingsRows::RenderAll({&m_qrCode, &m_btnHiddenArea}, m_fAlpha);
    EndRender();
}
