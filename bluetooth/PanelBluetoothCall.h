// The in-call screen 0x40001: the shown call's caller, number, state and talk time, its answer and
// hang-up buttons, the two call-select buttons while there are two calls, audio transfer, microphone
// mute and the DTMF keypad. Its actions go out as call-control commands; DTMF goes to the adapter.
#pragma once

#include "base/WideString.h"
#include "bluetooth/BtAdapterTypes.h"
#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/PanelGL.h"

class CBtControllerApi;
class CSmartBarPhone;

class CPanelBluetoothCall : public CPanelGL {
public:
    enum ControlId {
        IDC_KEY_1 = 519, // 519..527 are "1".."9"
        IDC_KEY_0 = 528,
        IDC_KEY_STAR = 529,
        IDC_KEY_HASH = 530,
        IDC_KEYPAD = 536,
        IDC_ANSWER_0 = 541,
        IDC_HANGUP_0 = 542,
        IDC_AUDIO_TRANSFER = 543,
        IDC_ANSWER_1 = 546,
        IDC_HANGUP_1 = 547,
        IDC_SELECT_0 = 548,
        IDC_SELECT_1 = 549,
        IDC_MIC_MUTE = 595,
    };
    static constexpr int kKeyCount = 12;
    static constexpr DWORD kNoCall = 5;

    CPanelBluetoothCall();
    ~CPanelBluetoothCall() override;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void Render() override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    void SetPhoneSmartBar(CSmartBarPhone* pBar) {
        m_pSmartBarPhone = pBar;
    }
    CSmartBarPhone* GetPhoneSmartBar() const {
        return m_pSmartBarPhone;
    }
    // The adapter that DTMF tones go to; the process's own one unless a test gives another.
    void SetApi(CBtControllerApi* pApi) {
        m_pApi = pApi;
    }

    // At 0 both slots are emptied and, while this is the current page, the page it came from returns.
    virtual void SetCallCount(DWORD count);
    virtual void UpdateCallInfo(const BtCallRecord& record);
    virtual void SetAudioTransferMode(int mode);
    virtual void SetMicMute(BOOL bMuted);
    virtual void SelectCallIndex(DWORD index);
    virtual void ShowKeypad(BOOL bShow);
    virtual void SendDTMF(WCHAR key);

    DWORD GetCallCount() const {
        return m_dwCallCount;
    }
    // The record of slot 0 (index 0) or 1 (any other index); state 5 when empty.
    const BtCallRecord& GetSlot(int slot) const {
        return m_slots[slot ? 1 : 0].record;
    }
    // What the screen shows of a slot: the caller (or "Unknown Contact"), the state text.
    const CWideString& GetSlotName(int slot) const {
        return m_slots[slot ? 1 : 0].strName;
    }
    const CWideString& GetSlotStateText(int slot) const {
        return m_slots[slot ? 1 : 0].strState;
    }
    // "mm:ss" since the shown call went active; empty while it is not.
    CWideString GetTalkTimeText() const;
    DWORD GetSelectedCall() const {
        return m_dwSelectCallIndex;
    }
    int GetAudioTransferMode() const {
        return m_bHandsFree ? 1 : 0;
    }
    BOOL IsMicMuted() const {
        return m_bMicMuted;
    }
    BOOL IsKeypadShown() const {
        return m_bKeypadShown;
    }
    const CWideString& GetDTMF() const {
        return m_strDTMF;
    }
    const CButtonGL& GetButton(int idControl) const;
    // The icon texture id a button shows now (543 and 595 change theirs).
    int GetIconTexture(int idControl) const;

private:
    struct CallSlot {
        BtCallRecord record;
        CWideString strName;
        CWideString strNumber;
        CWideString strState;
        BOOL bActive = FALSE;
        DWORD dwActiveTick = 0;
    };

    CButtonGL* Button(int idControl);
    void BuildButton(CButtonGL* pButton, int idControl, int idUp, int idDown, float x, float y, int w, int h);
    void SetButtonIcon(int idControl, int idTexture);
    void SetUpCaptions();
    void ClearSlot(int slot);
    void ChooseShownSlot(int slot, DWORD state);
    void UpdateVisibility();
    void UpdateDigitDisplay();
    void SendCallControl(int action);
    void RenderCallTexts();
    void DrawText(const CWideString& text, float scale, float y, int maxWidth);
    CTextureGL* Texture(int id) const;

    CSmartBarPhone* m_pSmartBarPhone = nullptr;
    CBtControllerApi* m_pApi = nullptr;
    CallSlot m_slots[2];
    DWORD m_dwCallCount = 0;
    DWORD m_dwSelectCallIndex = 0;
    BOOL m_bSingleCall = FALSE;
    BOOL m_bKeypadShown = FALSE;
    BOOL m_bHandsFree = FALSE;
    BOOL m_bMicMuted = FALSE;
    BOOL m_bEntered = FALSE;
    DWORD m_dwEnterTick = 0;
    CWideString m_strDTMF;
    CWideString m_strMuteCaption;
    int m_idAudioIcon = 1107;
    int m_idMuteIcon = 1111;

    CButtonGL m_btnSelect[2];
    CButtonGL m_btnKeypad;
    CButtonGL m_btnAudio;
    CButtonGL m_btnMute;
    CButtonGL m_btnAnswer[2];
    CButtonGL m_btnHangup[2];
    CButtonGL m_btnKeys[kKeyCount];
    CButtonGL m_btnDigits;
    CImageGL m_imgIcons[7]; // 1106..1112
};
