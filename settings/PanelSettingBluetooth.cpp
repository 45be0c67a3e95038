/*
 * Builds six setting rows and keeps their switches and texts in line with the settings record and
 * the Bluetooth module's reports. A touch reaches HandleControlMSG, which updates the record and
 * sends a command, while OnBluetoothNotify takes the reports and moves the controls. Power is the
 * one switch that waits for an answer: the touch disables it, and turning on shows a spinner until
 * a type 1 report sets the power state and shows or hides the other rows. Phone calls and CarPlay
 * sessions lock that switch too, through flags that UpdatePowerSwitch combines.
 */
#include "PanelSettingBluetooth.h"

#include "base/AppConfig.h"
#include "bluetooth/PanelBluetoothWrapper.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"

namespace {

constexpr int kRowCount = 6;
constexpr float kTopRowY = 160.0f;
constexpr float kRowStep = 70.0f;
// The page stands right of the settings menu, 614 px wide; the switches span x 650-750 of the screen.
constexpr int kPageWidth = 614;
constexpr int kRowWidth = 580;
constexpr int kRowHeight = 60;
constexpr float kSwitchX = 207.0f;
// A value takes the row's right part, clear of its label (which starts 20 px in from the left): over
// the whole row a long version text ran into "Software Version".
constexpr int kValueWidth = 270;
constexpr float kValueX = 130.0f;
constexpr int kValueSize = 24;
constexpr int kValueMinSize = 16;
constexpr int kFrench = 9;
constexpr int kTurkish = 17;
constexpr int kNameTitleText = 205;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

CTextureGL* CPanelSettingBluetooth::Texture(int id) const {
    return CTexManagerGL::TextureOf(m_pTexManager, id);
}

// Rows run downwards from 160 in steps of 70, so row 0 is at 160 and row 5 at -190.
float CPanelSettingBluetooth::RowY(int row) const {
    return kTopRowY - kRowStep * static_cast<float>(row);
}

void CPanelSettingBluetooth::BuildRow(CButtonGL* pLabel, int row, int idLabelText, int idControl,
                                      int idDownTexture) {
    pLabel->Initialize(idControl, this, Texture(289), nullptr, Texture(idDownTexture));
    pLabel->SetTextObject(m_pText);
    pLabel->SetCaption(GetResString(idLabelText, -1));
    pLabel->SetCaptionAlign(2, 20, 0);
    pLabel->SetCaptionColor(kWhite, kWhite);
    pLabel->SetSizeWH(kRowWidth, kRowHeight, FALSE);
    pLabel->SetPos(0.0f, RowY(row), 0.0f, FALSE);
    // Only the name row is a button; the others are labels of their switch, drawn at full strength
    // and taking no touches.
    if (idControl != 0)
        pLabel->SetNotify(CPanelFade::ToPanel, this);
}

void CPanelSettingBluetooth::BuildSwitch(CSliderGL* pSwitch, int row, int idControl, BOOL bOn) {
    SliderParams params = {0, 0, 0, 0, 0, 100, 44, 0, 1, 1, 0, 0, 1};
    pSwitch->Initialize(idControl, this, &params, m_pTexManager);
    // A switch is a slider with 0 for off and 10 for on; HandleControlMSG takes any value but 0 as
    // on.
    pSwitch->SetRange(0, kSwitchOn);
    pSwitch->SetValue(bOn ? kSwitchOn : 0, FALSE);
    pSwitch->SetPos(kSwitchX, RowY(row), 0.0f, FALSE);
    pSwitch->SetNotify(CPanelFade::ToPanel, this);
}

void CPanelSettingBluetooth::BuildValue(CButtonGL* pValue, int row) {
    pValue->Initialize(0, this, nullptr);
    pValue->SetTextObject(m_pText);
    pValue->ShowBackground(FALSE);
    pValue->SetCaption(u"");
    pValue->SetCaptionAlign(4, 0, 0);
    pValue->SetCaptionColor(kWhite, kWhite);
    pValue->SetSizeWH(kValueWidth, kRowHeight, FALSE);
    pValue->SetPos(kValueX, RowY(row), 0.0f, FALSE);
}

void CPanelSettingBluetooth::SetValueText(CButtonGL* pValue, const WCHAR* pText) {
    pValue->SetCaption(pText ? pText : u"");
    // The full size is set again before fitting, so that a short text does not keep a size reduced
    // for a longer one before it.
    pValue->SetCaptionSize(kValueSize);
    pValue->FitCaptionSize(kValueMinSize);
}

BOOL CPanelSettingBluetooth::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                        CTextGL* pText, HWND hWnd, HINSTANCE hInstance,
                                        HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    SetSizeWH(kPageWidth, static_cast<int>(kRowStep) * kRowCount + 60, FALSE);
    EnableVerticalScroll(TRUE);
    m_btnBackground.Initialize(0, this, Texture(65), nullptr, Texture(65));
    m_btnBackground.SetSizeWH(kPageWidth, 480, FALSE);
    m_btnBackground.SetPos(0.0f, 0.0f, 0.0f, FALSE);
    m_btnBackground.SetEnable(FALSE);
    // Text ids from top to bottom; their order must match the row numbers given to BuildSwitch and
    // BuildValue below.
    const int labels[kRowCount] = {181, 269, 184, 185, 182, 197};
    for (int row = 0; row < kRowCount; ++row)
        BuildRow(&m_btnRows[row], row, labels[row], row == 4 ? IDC_BT_BTN_SET_DEVICE_NAME : 0,
                 row == 4 ? 241 : 289);
    CAppConfig* config = pTexManager ? pTexManager->GetConfig() : nullptr;
    const AppConfigData empty{};
    // Without a config the page is built from a value-initialised record. It is a named local
    // because data may refer to it until the function ends.
    const AppConfigData& data = config ? config->GetData() : empty;
    if (data.idLanguage == kFrench)
        m_btnRows[3].SetCaptionSize(20, 20);
    // The power switch starts at off whatever the record says, and the rows below it start hidden;
    // a type 1 report sets both. Until then m_bPowerOn holds the stored value.
    BuildSwitch(&m_sliPower, 0, IDC_BT_SLI_POWER, FALSE);
    BuildSwitch(&m_sliAutoConnect, 1, IDC_BT_SLI_AUTO_CONNECT, data.bBluetoothAutoConnect);
    BuildSwitch(&m_sliAutoAnswer, 2, IDC_BT_SLI_AUTO_ANSWER, data.bCallAutoAnswer);
    BuildSwitch(&m_sliAutoDownload, 3, IDC_BT_SLI_AUTO_DOWNLOAD_PB, data.bContactAutoDownload);
    BuildValue(&m_btnNameValue, 4);
    BuildValue(&m_btnVersionValue, 5);
    m_imgSpinner.Initialize(713, this, Texture(713));
    m_imgSpinner.SetPos(0.0f, -40.0f, 0.0f, FALSE);
    m_bPowerOn = data.bBluetoothPowerOn != 0;
    ShowSettingRows(FALSE);
    return TRUE;
}

CSliderGL* CPanelSettingBluetooth::Switch(int idControl) {
    switch (idControl) {
    case IDC_BT_SLI_POWER:
        return &m_sliPower;
    case IDC_BT_SLI_AUTO_CONNECT:
        return &m_sliAutoConnect;
    case IDC_BT_SLI_AUTO_ANSWER:
        return &m_sliAutoAnswer;
    case IDC_BT_SLI_AUTO_DOWNLOAD_PB:
        return &m_sliAutoDownload;
    default:
        return nullptr;
    }
}

const CSliderGL& CPanelSettingBluetooth::GetSwitch(int idControl) const {
    CSliderGL* found = const_cast<CPanelSettingBluetooth*>(this)->Switch(idControl);
    return found ? *found : m_sliPower;
}

// Row 0 and the power switch are left out, so power can be turned on again while the rest is
// hidden. Render also reads m_bRowsShown to decide whether the spinner is due.
void CPanelSettingBluetooth::ShowSettingRows(BOOL bShow) {
    m_bRowsShown = bShow;
    for (int row = 1; row < kRowCount; ++row)
        m_btnRows[row].SetVisible(bShow, FALSE);
    for (CControlGL* c : std::initializer_list<CControlGL*>{
             &m_sliAutoConnect, &m_sliAutoAnswer, &m_sliAutoDownload, &m_btnNameValue, &m_btnVersionValue})
        c->SetVisible(bShow, FALSE);
}

// Power can only change while neither a call nor a CarPlay session holds the phone.
void CPanelSettingBluetooth::UpdatePowerSwitch() {
    m_sliPower.SetEnable(!m_bCarPlaySession && !m_bCallActive);
}

void CPanelSettingBluetooth::OnPhoneCallState(int state, int) {
    m_bCallActive = state;
    UpdatePowerSwitch();
}

void CPanelSettingBluetooth::OnCarPlayMsg(WPARAM type, LPARAM value) {
    if (type != 1)
        return;
    m_bCarPlaySession = value != 0;
    UpdatePowerSwitch();
}

// Ignores its argument and works the switch out again from the stored call and CarPlay flags.
void CPanelSettingBluetooth::UpdatePowerSwitchState(int) {
    UpdatePowerSwitch();
}

void CPanelSettingBluetooth::OnBluetoothNotify(WPARAM type, LPARAM value) {
    switch (type) {
    case 1:
        m_bPowerOn = static_cast<BOOL>(value);
        // This also ends the lock that HandleControlMSG put on the switch when it sent the power
        // command.
        UpdatePowerSwitch();
        m_bPowerTarget = 0;
        if (value == 1) {
            ShowSettingRows(TRUE);
            m_sliPower.SetValue(kSwitchOn, FALSE);
            if (m_bOpenDevicesOnPowerOn) {
                // Cleared before the page change so that later power-on reports do not leave this
                // page again.
                m_bOpenDevicesOnPowerOn = 0;
                SwitchPage(4, 0, 1, 1, nullptr, 0);
            }
        } else if (value == 0) {
            ShowSettingRows(FALSE);
            m_sliPower.SetValue(0, FALSE);
        }
        break;
    case 2:
        // One value carries three flags: 5 has bits 0 and 2 set, so auto connect and contact
        // download go on and auto answer goes off. The record is not written here.
        m_sliAutoConnect.SetValue(value & 1 ? kSwitchOn : 0, FALSE);
        m_sliAutoAnswer.SetValue(value & 2 ? kSwitchOn : 0, FALSE);
        m_sliAutoDownload.SetValue(value & 4 ? kSwitchOn : 0, FALSE);
        break;
    case 3:
        // For types 3 and 4 the number is a pointer to text; null shows an empty caption.
        SetValueText(&m_btnVersionValue, reinterpret_cast<const WCHAR*>(value));
        break;
    case 4:
        SetValueText(&m_btnNameValue, reinterpret_cast<const WCHAR*>(value));
        break;
    default:
        break;
    }
}

// Handles the three switches other than power; the last branch takes any remaining id, so callers
// must pass only those three. The command is sent even when there is no config to store the value
// in.
void CPanelSettingBluetooth::OnSwitch(int idControl, BOOL v) {
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    if (idControl == IDC_BT_SLI_AUTO_CONNECT) {
        if (config)
            config->GetData().bBluetoothAutoConnect = v;
        SendBluetoothCommand(BT_CMD_AUTO_CONNECT, v);
    } else if (idControl == IDC_BT_SLI_AUTO_ANSWER) {
        if (config)
            config->GetData().bCallAutoAnswer = v;
        SendBluetoothCommand(BT_CMD_AUTO_ANSWER, v);
    } else {
        if (config)
            config->GetData().bContactAutoDownload = v;
        SendBluetoothCommand(BT_CMD_CONTACT_AUTO_DOWNLOAD, v);
    }
    if (config)
        config->SaveSoon();
}

void CPanelSettingBluetooth::HandleControlMSG(int idControl, int, int wPara, LPARAM lpPara) {
    NKDbgPrintfW(u"MS:CPanelSettingBluetooth::HandleControlMSG: idControl[%d] wPara[%d]\r\n", idControl,
                 wPara);
    const BOOL v = wPara != 0;
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    switch (idControl) {
    case IDC_BT_SLI_POWER:
        // A touch into the reported state changes nothing, not even with a click.
        if (v == m_bPowerOn)
            return;
        m_bPowerTarget = v;
        SendBluetoothCommand(BT_CMD_POWER, v);
        // The Bluetooth controller has written the power setting as it took the command.
        if (config)
            config->SaveSoon();
        // Turning on asks for page 4 once the module reports power; turning off hides the rows at
        // once, without waiting for the report.
        if (v)
            m_bOpenDevicesOnPowerOn = 1;
        else
            ShowSettingRows(FALSE);
        // Blocks a second touch while the command is under way. The type 1 report goes through
        // UpdatePowerSwitch, which enables the switch again unless a call or CarPlay session is
        // active.
        m_sliPower.SetEnable(FALSE);
        break;
    case IDC_BT_SLI_AUTO_CONNECT:
    case IDC_BT_SLI_AUTO_ANSWER:
    case IDC_BT_SLI_AUTO_DOWNLOAD_PB:
        OnSwitch(idControl, v);
        break;
    case IDC_BT_BTN_SET_DEVICE_NAME: {
        const BOOL bTurkish = config && config->GetData().idLanguage == kTurkish;
        // The answer comes back to this same handler under IDC_KEYBOARD_DEVICE_NAME.
        ShowKeyboardPanel(IDC_KEYBOARD_DEVICE_NAME, CPanelFade::ToPanel, this, bTurkish ? 6 : 1,
                          GetResString(kNameTitleText, -1), m_btnNameValue.GetCaption(), kMaxNameLength, 1);
        break;
    }
    case IDC_KEYBOARD_DEVICE_NAME: {
        const auto* text = reinterpret_cast<const WCHAR*>(lpPara);
        if (!text)
            return;
        NKDbgPrintfW(u"CPanelSettingBluetooth IDC_PANEL_KEYBOARD IDC_BT_BTN_SET_DEVICE_NAME:%s\r\n", text);
        // The keyboard holds the name to 14 characters; a longer answer is cut there all the same.
        WCHAR name[kMaxNameLength + 1] = {};
        // At most 14 characters go into 15 zeroed places, so the name always ends in a zero: a
        // 20-character text keeps its first 14.
        for (int i = 0; i < kMaxNameLength && text[i]; ++i)
            name[i] = text[i];
        if (config) {
            config->GetData().strOwnerName = name;
            config->SaveSoon();
        }
        SetValueText(&m_btnNameValue, name);
        // The pointer leads to the local array and is good only until this case ends.
        SendBluetoothCommand(BT_CMD_SET_DEVICE_NAME, reinterpret_cast<LPARAM>(name));
        break;
    }
    default:
        return;
    }
    PlaySoundEffect(0);
}

void CPanelSettingBluetooth::Render() {
    if (!BeginRender())
        return;
    m_btnBackground.SetAlpha(m_fAlpha, FALSE);
    m_btnBackground.Render();
    // Rows come before the switches and values so that these are drawn on top of them.
    for (CButtonGL& row : m_btnRows) {
        row.SetAlpha(m_fAlpha, FALSE);
        row.Render();
    }
    for (CControlGL* c :
         std::initializer_list<CControlGL*>{&m_sliPower, &m_sliAutoConnect, &m_sliAutoAnswer,
                                            &m_sliAutoDownload, &m_btnNameValue, &m_btnVersionValue}) {
        c->SetAlpha(m_fAlpha, FALSE);
        c->Render();
    }
    // A power-on on its way turns the spinner.
    if (m_bPowerTarget && !m_bRowsShown) {
        // The angle moves on only when Render runs, so the spinner needs the short interval;
        // otherwise the page asks for 500.
        SetFrameInterval(30);
        m_fSpinnerAngle -= 5.0f;
        // Each frame turns by 5: -360 is still drawn, and the next step to -365 starts again at 0.
        if (m_fSpinnerAngle < -360.0f)
            m_fSpinnerAngle = 0.0f;
        TransformGL tf;
        // Reading the transform first keeps the position set in Initialize and changes only the
        // rotation.
        m_imgSpinner.GetTransform(tf);
        tf.fRotateZ = m_fSpinnerAngle;
        m_imgSpinner.SetTransform(tf);
        m_imgSpinner.SetAlpha(m_fAlpha, FALSE);
        m_imgSpinner.Render();
    } else {
        SetFrameInterval(500);
    }
    EndRender();
}
