// The shell's one confirmation and notice screen 0x1c0000: a title, a message, an optional picture and
// Yes and No or no buttons. A new request replaces the box without an answer to the old requester;
// a time-out, Back and Close end a question unanswered.
#pragma once

#include "base/WideString.h"
#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/PanelGL.h"
#include "shell/PanelRequests.h"

class CPanelMessageBox : public CPanelGL {
public:
    static constexpr int IDC_YES = 3100;
    static constexpr int IDC_NO = 3101;
    static constexpr int IDC_BACK = 3104;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void Render() override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnBack() override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    // Copies the request; the record lives on the sender's side.
    virtual void Show(const MessageBoxRequest* pRequest);
    // Leaves the box, shown or not.
    virtual void Close();
    // Render's time-out step: back to the previous panel once shown longer than the time-out.
    void CheckTimeout();

    BOOL IsActive() const {
        return m_bActive;
    }
    const CWideString& GetTitle() const {
        return m_strTitle;
    }
    const CWideString& GetText() const {
        return m_strText;
    }
    BOOL AreButtonsShown() const {
        return m_btnYes.IsVisible();
    }

private:
    void Answer(int code);
    void DrawLine(const CWideString& text, float scale, float y);

    int m_idReturn = 0;
    ControlNotifyProc m_pfnCallback = nullptr;
    void* m_pContext = nullptr;
    int m_nButtons = 0;
    BOOL m_bCloseOnAnswer = FALSE;
    BOOL m_bActive = FALSE;
    int m_nStyle = 0;
    DWORD m_dwTimeoutMs = 5000;
    DWORD m_dwShownTick = 0;
    CWideString m_strText;
    CWideString m_strTitle;
    CImageGL m_imgIcon;
    CButtonGL m_btnYes;
    CButtonGL m_btnNo;
    CButtonGL m_btnBackground;
};
