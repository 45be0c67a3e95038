/*
 * Keeps the state of up to two calls, derives from it what the in-call screen shows, and turns
 * button presses into commands. Statuses come in through SetCallCount and UpdateCallInfo,
 * SelectCallIndex picks the slot on show, and UpdateVisibility sets the buttons from the count,
 * the selection and the shown slot. HandleControlMSG goes the other way; apart from the keypad and
 * the selection it changes no state itself. The count should be set before the records, because
 * ChooseShownSlot reads it to decide which call comes to the front.
 */
#include "PanelBluetoothCall.h"

#include <iterator>
#include <string_view>

#include "base/AppConfig.h"
#include "BtControllerApi.h"
#include "gui/TexManagerGL.h"
#include "home/PanelFade.h"
#include "home/SmartBarPhone.h"
#include "PanelBluetoothWrapper.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"

namespace {

constexpr DWORD kStateConnected = 0;
constexpr DWORD kStateIncoming = 3;
constexpr DWORD kStateWaiting = 4;
constexpr int kUnknownContactText = 239;
constexpr int kDigitsOn800 = 11;

// Call-control actions of the controller's command 4.
enum CallAction {
    kAnswer = 0,
    kHangup = 2,
    kHangupSecond = 3,
    kAudioToOtherSide = 4,
    kMultiCall1 = 6,
    kMultiCall2 = 7,
    kMultiCall3 = 8,
    kToggleMic = 9,
};

BOOL IsRinging(DWORD state) {
    return state == kStateIncoming || state == kStateWaiting;
}

} // namespace

// The slots need an explicit empty state: a zeroed record would read as a connected call, as
// kStateConnected is 0.
CPanelBluetoothCall::CPanelBluetoothCall() {
    ClearSlot(0);
    ClearSlot(1);
}

CPanelBluetoothCall::~CPanelBluetoothCall() = default;

void CPanelBluetoothCall::ClearSlot(int slot) {
    CallSlot& s = m_slots[slot];
    s.record = {static_cast<DWORD>(slot), kNoCall, {}, {}};
    s.strName = nullptr;
    s.strNumber = nullptr;
    s.strState = nullptr;
    s.bActive = FALSE;
    s.dwActiveTick = 0;
}

void CPanelBluetoothCall::SetCallCount(DWORD count) {
    m_dwCallCount = count;
    UpdateVisibility();
    if (count != 0)
        return;
    // Also runs UpdateVisibility, but on the old slots; hence the second refresh once both are
    // cleared.
    SelectCallIndex(0);
    ShowKeypad(FALSE);
    ClearSlot(0);
    ClearSlot(1);
    UpdateVisibility();
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    // Only the current page goes back, so a call that ends in the background does not move the
    // user. The id holds the page in its high and the panel in its low 16 bits: 0x40001 splits
    // into 4 and 1.
    if (config && config->GetData().idCurPanel == static_cast<DWORD>(GetID()) && m_idPrevPanel)
        SwitchPage(static_cast<int>(m_idPrevPanel >> 16), static_cast<int>(m_idPrevPanel & 0xffff), 0,
                   m_iPrevPanelParam, nullptr, 0);
}

void CPanelBluetoothCall::UpdateCallInfo(const BtCallRecord& record) {
    const int slot = record.index == 0 ? 0 : 1;
    CallSlot& s = m_slots[slot];
    s.record = record;
    // The record's texts may fill their arrays without a terminator.
    s.record.szName[std::size(s.record.szName) - 1] = 0;
    s.record.szNumber[std::size(s.record.szNumber) - 1] = 0;
    const CWideString name(s.record.szName);
    s.strNumber = s.record.szNumber;
    // A name equal to the number counts as no name. The string_view makes this compare the
    // characters; two plain arrays would compare by address.
    const BOOL bNamed = name.GetLength() != 0 && std::u16string_view(s.record.szName) != s.record.szNumber;
    s.strName = bNamed ? name.GetBuffer() : GetResString(kUnknownContactText, -1);
    s.strState = GetCallStateText(static_cast<int>(record.state));
    s.bActive = record.state == kStateConnected;
    // Taken at the first connected status only, so repeated statuses do not restart the talk time.
    // ClearSlot sets it back to 0.
    if (s.bActive && s.dwActiveTick == 0)
        s.dwActiveTick = GetTickCount();
    ChooseShownSlot(slot, record.state);
}

// The first status after a second call arrives may bring that call to the front; later statuses keep
// the user's choice.
void CPanelBluetoothCall::ChooseShownSlot(int slot, DWORD state) {
    if (m_dwCallCount > 1) {
        // With one call shown, a waiting call in slot 1 comes forward once, since SelectCallIndex
        // then clears m_bSingleCall. An incoming state brings its slot forward each time.
        const BOOL bFront = (m_bSingleCall && state == kStateWaiting && slot == 1) || state == kStateIncoming;
        SelectCallIndex(bFront ? static_cast<DWORD>(slot) : m_dwSelectCallIndex);
    } else if (m_dwCallCount == 1) {
        SelectCallIndex(m_slots[1].record.state != kNoCall ? 1 : 0);
        // Must follow SelectCallIndex, which clears the flag.
        m_bSingleCall = TRUE;
    }
}

void CPanelBluetoothCall::SelectCallIndex(DWORD index) {
    NKDbgPrintfW(u"SelectCallIndex dwIndex:%d\r\n", static_cast<int>(index));
    // Folded to 0 or 1, because the value indexes m_slots and the button pairs unchecked.
    m_dwSelectCallIndex = index ? 1 : 0;
    m_bSingleCall = FALSE;
    UpdateVisibility();
}

void CPanelBluetoothCall::UpdateVisibility() {
    const BOOL bMulti = m_dwCallCount > 1;
    for (int i = 0; i < 2; ++i) {
        m_btnSelect[i].SetVisible(bMulti, FALSE);
        m_btnSelect[i].SetStatus(m_dwSelectCallIndex == static_cast<DWORD>(i) ? CButtonGL::kSelected
                                                                              : CButtonGL::kNormal);
    }
    const CallSlot& shown = m_slots[m_dwSelectCallIndex];
    const DWORD state = shown.record.state;
    m_btnKeypad.SetEnable(shown.bActive);
    m_btnKeypad.SetVisible(!IsRinging(state), FALSE);
    // Audio transfer and mute go for an incoming call but stay for a waiting one.
    m_btnAudio.SetVisible(state != kStateIncoming, FALSE);
    m_btnMute.SetVisible(state != kStateIncoming, FALSE);
    for (int i = 0; i < 2; ++i) {
        const BOOL bShown = m_dwSelectCallIndex == static_cast<DWORD>(i);
        m_btnAnswer[i].SetVisible(bShown && IsRinging(state), FALSE);
        m_btnHangup[i].SetVisible(bShown, FALSE);
    }
}

// Mode 1 is hands-free and any other value counts as the opposite. Mute can be pressed in
// hands-free mode only.
void CPanelBluetoothCall::SetAudioTransferMode(int mode) {
    m_bHandsFree = mode == 1;
    m_idAudioIcon = m_bHandsFree ? 1106 : 1107;
    SetButtonIcon(IDC_AUDIO_TRANSFER, m_idAudioIcon);
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    if (m_bHandsFree && config && config->GetData().idLanguage == 6)
        m_btnAudio.SetCaption(u"Manos\r\n libres");
    m_btnMute.SetEnable(m_bHandsFree);
}

void CPanelBluetoothCall::SetMicMute(BOOL bMuted) {
    m_bMicMuted = bMuted;
    CAppConfig* config = m_pTexManager ? m_pTexManager->GetConfig() : nullptr;
    m_strMuteCaption = config && config->GetData().idLanguage == 6 ? u"Mudo" : u"";
    m_btnMute.SetCaption(m_strMuteCaption.GetBuffer());
    m_idMuteIcon = bMuted ? 1112 : 1111;
    SetButtonIcon(IDC_MIC_MUTE, m_idMuteIcon);
}

void CPanelBluetoothCall::ShowKeypad(BOOL bShow) {
    m_bKeypadShown = bShow;
    // Closing the keypad drops the typed digits, so it opens empty next time; the display is
    // refreshed after that.
    if (!bShow)
        m_strDTMF = nullptr;
    UpdateDigitDisplay();
    m_btnKeypad.SetStatus(bShow ? CButtonGL::kSelected : CButtonGL::kNormal);
    for (CButtonGL& key : m_btnKeys)
        key.SetVisible(bShow, FALSE);
    m_btnDigits.SetVisible(bShow, FALSE);
}

void CPanelBluetoothCall::SendDTMF(WCHAR key) {
    const WCHAR text[2] = {key, 0};
    m_strDTMF.Append(text);
    UpdateDigitDisplay();
    (m_pApi ? m_pApi : CBtControllerApi::Default())->DTMF(key);
}

// The display keeps the last digits that fit: 11 on an 800-pixel-wide screen.
void CPanelBluetoothCall::UpdateDigitDisplay() {
    // Scales with the width in whole digits: 1024 pixels give 1024 * 11 / 800 = 14. With 11
    // fitting, 13 typed digits skip the first 2.
    const int fit = GetScreenW() * kDigitsOn800 / 800;
    const int skip = m_strDTMF.GetLength() > fit ? m_strDTMF.GetLength() - fit : 0;
    m_btnDigits.SetCaption(m_strDTMF.GetLength() ? m_strDTMF.GetBuffer() + skip : u"");
}

CWideString CPanelBluetoothCall::GetTalkTimeText() const {
    const CallSlot& shown = m_slots[m_dwSelectCallIndex];
    if (!shown.bActive)
        return {};
    // The unsigned difference stays right when the tick counter wraps. 125400 ms gives "02:05";
    // minutes run on past an hour, so 3700 s gives "61:40".
    const DWORD seconds = (GetTickCount() - shown.dwActiveTick) / 1000;
    WCHAR text[16];
    wsprintf(text, u"%02d:%02d", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
    return text;
}

void CPanelBluetoothCall::SendCallControl(int action) {
    SendBluetoothCommand(BT_CMD_CALL_CONTROL, action);
}

void CPanelBluetoothCall::HandleControlMSG(int idControl, int, int, LPARAM) {
    if (idControl >= IDC_KEY_1 && idControl < IDC_KEY_1 + 9) {
        // The ids run in step with the digits: 523 is '1' + 4, or '5'.
        SendDTMF(static_cast<WCHAR>(u'1' + (idControl - IDC_KEY_1)));
    } else if (idControl >= IDC_KEY_0 && idControl <= IDC_KEY_HASH) {
        SendDTMF(u"0*#"[idControl - IDC_KEY_0]);
    } else if (idControl == IDC_KEYPAD) {
        ShowKeypad(!m_bKeypadShown);
    } else if (idControl == IDC_ANSWER_0) {
        SendCallControl(kAnswer);
    } else if (idControl == IDC_HANGUP_0) {
        SendCallControl(m_dwCallCount > 1 ? kMultiCall1 : kHangup);
    } else if (idControl == IDC_AUDIO_TRANSFER) {
        SendCallControl(kAudioToOtherSide);
    } else if (idControl == IDC_ANSWER_1) {
        SendCallControl(kMultiCall3);
    } else if (idControl == IDC_HANGUP_1) {
        // A ringing second call and one already taken need different commands.
        SendCallControl(IsRinging(m_slots[1].record.state) ? kMultiCall2 : kHangupSecond);
    } else if (idControl == IDC_SELECT_0 || idControl == IDC_SELECT_1) {
        // Only an active call is swapped; the select button of the slot already shown does nothing.
        const DWORD target = idControl == IDC_SELECT_0 ? 0 : 1;
        if (m_dwSelectCallIndex == target)
            return;
        // Has to look at the slot shown until now, so it comes before the selection changes.
        if (m_slots[m_dwSelectCallIndex].bActive)
            SendCallControl(kMultiCall3);
        SelectCallIndex(target);
    } else if (idControl == IDC_MIC_MUTE) {
        SendCallControl(kToggleMic);
    } else {
        return;
    }
    // Reached only by a press that was acted on; unknown ids and the slot already shown return
    // without a sound.
    PlaySoundEffect(0);
}

void CPanelBluetoothCall::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::EnterFadeIn(this, iParam, idAnimation, pZoomTarget);
    m_dwEnterTick = GetTickCount();
    m_bEntered = TRUE;
    if (m_pSmartBarPhone && m_pSmartBarPhone->IsShown())
        m_pSmartBarPhone->Show(0, 5000);
    // Without a call there is nothing to show, so the panel leaves again at once.
    if (m_dwCallCount == 0)
        SwitchPage(1, -1, 0, 0, nullptr, 0);
}

void CPanelBluetoothCall::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelFade::QuitFadeOut(this, iParam, idAnimation, pZoomTarget);
    // Clears the digits too, so none carry over to the next visit.
    ShowKeypad(FALSE);
    if (m_bEntered && m_dwCallCount != 0 && m_pSmartBarPhone && !m_pSmartBarPhone->IsShown())
        m_pSmartBarPhone->Show(1, 0xFFFFFFFF);
}
