// The container of the home page's widgets, embedded in the home panel as its sub-panel 0: it makes
// the widgets from the layout table, draws them (the touched and the focused one on top), turns a
// widget's click into a page switch and routes the operations other code sends to a widget.
#pragma once

#include "gui/NodeList.h"
#include "gui/PanelGL.h"

class CWidget;

struct WidgetLayoutEntry {
    int id;
    int width;
    int height;
    int x; // centre, from the screen centre, y up, design pixels
    int y;
    BYTE visible;
};

class CPanelWidget : public CPanelGL {
public:
    static constexpr int kFirstWidget = 60;
    static constexpr int kLastWidget = 81;

    ~CPanelWidget() override;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    BOOL IsReady() override;
    void Render() override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnPhoneCallState(int state, int value) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    BOOL InitializeWidget(const WidgetLayoutEntry* pTable, int count);
    BOOL CreateWidget(int id, int width, int height, float x, float y, BOOL bVisible);
    void OperateWidget(int idWidget, int idControl, int idOperation, LPARAM lParam);
    CWidget* GetWidget(int idWidget) const;
    void OnAvailableSourceChanged(int index, DWORD_PTR value);
    void SetHasCanBus(BOOL bHasCanBus) {
        m_bHasCanBus = bHasCanBus;
    }

    CWidget* GetTouchedWidget() const {
        return m_pTouchedWidget;
    }
    // The widgets in the order they are drawn this frame (the touched, then the focused one last).
    int GetDrawOrder(int* pIds, int max) const;
    // The class of an id's widget; null for an id that names none.
    static CWidget* MakeWidget(int id);

private:
    static void WidgetNotify(int idControl, int wMsg, int wPara, LPARAM lpPara, void* pContext);
    CWidget* FocusedWidget() const;
    void TapMedia(CWidget* pWidget, int value);
    void TapBluetooth(CWidget* pWidget, int value);
    int MediaSource();

    CNodeList m_listWidget;
    CWidget* m_pTouchedWidget = nullptr;
    int m_nPhoneCallState = 0;
    BOOL m_bHasCanBus = FALSE;
    DWORD_PTR m_nCarPlay = 0;
    DWORD_PTR m_nAndroidAuto = 0;
    DWORD_PTR m_niPod = 0;
};
