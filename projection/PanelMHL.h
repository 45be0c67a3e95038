// The MHL/HDMI panel (class 8): a phone's picture through the shared video window while the MHL
// receiver "MHL1:" reports it connected, and a status screen with a Cancel button otherwise.
#pragma once

#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/PanelGL.h"

class CVideoWindow;

class CPanelMHL : public CPanelGL {
public:
    static constexpr int kCancelButton = 1353;
    static constexpr DWORD kDriverOpened = 0x220004;
    static constexpr DWORD kStartInput = 0x220008;
    static constexpr DWORD kStopInput = 0x22000C;

    ~CPanelMHL() override;

    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
    void Render() override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnBack() override;
    void OnGestureMsg(WPARAM wParam, LPARAM lParam) override;
    BOOL OnKey(int, int) override { return 0; }
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    void SetOwnerPanel(CVideoWindow* pVideoWindow) { m_pVideoWindow = pVideoWindow; }
    CVideoWindow* GetOwnerPanel() const { return m_pVideoWindow; }

    // The driver's event data: acts on high word 1 with the low word.
    virtual void OnMHLNotify(WPARAM value);
    void SetConnectStatus(WORD status);
    WORD GetConnectStatus() const { return m_wStatus; }

private:
    static void ToPanel(int idControl, int wMsg, int wPara, LPARAM lpPara, void* pContext);
    static int StatusTextId(WORD status);
    void OpenDriver();
    void Control(DWORD code);
    void StopRunningVideo();
    void StartVideoOnce();

    HANDLE m_hDriver = INVALID_HANDLE_VALUE;
    BOOL m_bDriverStarted = FALSE;
    CVideoWindow* m_pVideoWindow = nullptr;
    WORD m_wStatus = 0;
    DWORD m_dwEnterTick = 0;
    BOOL m_bEntered = FALSE;
    CImageGL m_imgPicture;
    CButtonGL m_btnCancel;
    CButtonGL m_txtStatus;
};
