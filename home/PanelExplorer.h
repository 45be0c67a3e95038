// The file-explorer panel 0x1d0000: any panel asks it for a file with ShowExplorerPanel and gets the
// chosen file's full path back through its callback.
#pragma once

#include "base/WideString.h"
#include "gui/ButtonGL.h"
#include "gui/ExplorerGL.h"
#include "gui/PanelGL.h"
#include "shell/PanelRequests.h"

// Holds the browser, the close button and the pending request. The request's return id, callback
// and context are kept together, because the answer passes the id and context back unchanged for
// the asker to recognise its own request.
class CPanelExplorer : public CPanelGL {
public:
    static constexpr int IDC_CLOSE = 3000;
    static constexpr int IDC_BACK = 3001;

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
    BOOL OnKey(int idKey, int status) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    // Copies the request; null: nothing.
    virtual void SetBrowseRequest(const ExplorerRequest* pRequest);

    // Gives direct access to the panel's own browser; the reference is good only as long as the
    // panel.
    CExplorerGL& GetExplorer() {
        return m_explorer;
    }

private:
    void AnswerSelectedFile();

    CExplorerGL m_explorer;
    CWideString m_strTitle;
    CWideString m_strFolder;
    CWideString m_strFilter;
    int m_idReturn = 0;
    // Null until a request sets it; a chosen file is then answered to nobody.
    ControlNotifyProc m_pfnCallback = nullptr;
    void* m_pContext = nullptr;
    CButtonGL m_btnClose;
};
