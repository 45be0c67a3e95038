// The PIN pad (settings page 17): four digits against the access code, standing in front of another
// panel's action. A request names the answer id, the callback and its context; the right code (or an
// unlocked pad) calls the callback as if the answer control had been clicked in the requester. Nothing
// typed, no code and no touch position is ever written to the log.
#pragma once

#include "AccessCode.h"
#include "gui/ButtonGL.h"
#include "gui/PanelGL.h"
#include "shell/PanelRequests.h"

class CPanelPassword : public CPanelGL {
public:
    enum ControlId {
        IDC_PASSWORD_BTN_0 = 1117, // to IDC_PASSWORD_BTN_9 = 1126
        IDC_PASSWORD_BTN_9 = 1126,
        IDC_PASSWORD_BTN_BACK = 1127,
    };
    enum TimerId {
        TIMER_PASSWORD_WRONG = 170,
        TIMER_PASSWORD_OK = 171,
    };
    enum Mode {
        kModeLock = 1,
        kModeUnlock = 2,
        kModeSetCode = 3,
    };
    static constexpr int kDigits = 4;
    static constexpr UINT kAnswerDelayMs = 400;
    // Taps past the fourth digit while the answer is pending are dropped.
    static constexpr int kMaxInput = 8;

    CPanelPassword();
    ~CPanelPassword() override;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void Render() override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint* pt) override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnBack() override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    // Copies the request the answer goes back to; a null one keeps the last.
    void SetRequest(const MessageBoxRequest* pRequest);
    // 1 asks for the code again, 2 answers every request at once, 3 sets a new access code from the
    // text value points to (exactly four digits, else refused).
    void SetMode(WPARAM type, LPARAM value);

    // One typed character.
    void Input(WCHAR ch);
    void ClearInput(int count);
    BOOL IsUnlocked() const {
        return m_bUnlocked;
    }
    int GetInputLength() const {
        return m_nInput;
    }
    BOOL IsBoxFilled(int box) const {
        return box >= 0 && box < kDigits && m_bBoxFilled[box];
    }
    const WCHAR* GetTitle() const {
        return m_btnTitleText.GetCaption();
    }
    const WCHAR* GetText() const {
        return m_btnSubText.GetCaption();
    }
    CButtonGL& GetKey(int digit) {
        return m_btnKeys[digit];
    }
    CButtonGL& GetBackKey() {
        return m_btnBack;
    }
    CButtonGL& GetBox(int box) {
        return m_btnBoxes[box];
    }

private:
    // The one pad; its timer callback reaches it through this.
    static CPanelPassword* s_pInstance;
    static void CALLBACK PasswordTimerProc(HWND hWnd, UINT message, UINT_PTR idTimer, DWORD time);
    void OnTimer(UINT_PTR idTimer);
    BOOL Answer();
    BOOL Verify(const WCHAR* text) const;
    void BuildKey(CButtonGL* pKey, int idControl, int idUp, int idDown);
    void BuildCaption(CButtonGL* pButton, float x, float y, int w, int h, int size);
    CTextureGL* Texture(int id) const;

    // The last request: the answer id, the callback and its context are used, the rest kept.
    MessageBoxRequest m_request = {0, nullptr, nullptr, 0, nullptr, nullptr, 0, 5000, FALSE};
    BOOL m_bUnlocked = FALSE;
    CAccessCode m_code;
    WCHAR m_szInput[kMaxInput + 1] = {};
    int m_nInput = 0;
    BOOL m_bBoxFilled[kDigits] = {};
    CButtonGL m_btnTitle;
    CButtonGL m_btnBoxes[kDigits];
    CButtonGL m_btnKeys[10];
    CButtonGL m_btnBack;
    CButtonGL m_btnBackground;
    // The request's two texts: the title and the line below it.
    CButtonGL m_btnTitleText, m_btnSubText;
};
