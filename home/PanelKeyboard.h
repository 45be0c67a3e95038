// The keyboard panel 0x1e0000 around the one on-screen keyboard: any panel asks it for a line of text
// with ShowKeyboardPanel and gets the text back through its callback.
#pragma once

#include "gui/ButtonGL.h"
#include "gui/KeyBoardGL.h"
#include "gui/PanelGL.h"
#include "shell/PanelRequests.h"

class CPanelKeyboard : public CPanelGL {
public:
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void Render() override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnBack() override;

    // Copies the request; null: nothing.
    virtual void SetNotification(const KeyboardRequest* pRequest);

    CKeyBoardGL& GetKeyboard() {
        return m_keyboard;
    }

private:
    CKeyBoardGL m_keyboard;
    CButtonGL m_btnBackground;
    int m_idReturn = 0;
    ControlNotifyProc m_pfnCallback = nullptr;
    void* m_pContext = nullptr;
    int m_nInputType = 1;
    BOOL m_bReturn = TRUE;
};
