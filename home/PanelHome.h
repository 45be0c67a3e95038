// The home page 0x1ffff: the wallpaper over the whole screen, the widget container as its only
// sub-panel, and the status bar. Other code changes what the widgets show only through OperateWidget.
#pragma once

#include "gui/ImageGL.h"
#include "gui/PanelGL.h"
#include "PanelWidget.h"

class CPanelHome : public CPanelGL {
public:
    static constexpr int kBlurredWallpaper = 2000;
    static constexpr int kWallpaper = 2001;

    ~CPanelHome() override;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    BOOL IsReady() override;
    BOOL IsAnimationDone() override;
    void Render() override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint* pt) override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnBack() override;
    void OnPhoneCallState(int state, int value) override;

    // The widget with that id; null when the layout makes none.
    virtual CObjectGL* GetWidget(int idWidget);
    // lParam: the value itself or a pointer to it, as the operation and control take it.
    virtual void OperateWidget(int idWidget, int idControl, int idOperation, LPARAM lParam);
    virtual void OnAvailableSourceChanged(int index, DWORD_PTR value);
    void SetHasCanBus(BOOL bHasCanBus);
    BOOL HasCanBus() const {
        return m_bHasCanBus;
    }
    void OnHomeNotify() {}

    CPanelWidget& GetContainer() {
        return m_widgets;
    }
    const CImageGL& GetWallpaper() const {
        return m_imgWallpaper;
    }
    // fBackLuminance × the panel's brightness × 1.2, at most 1.
    float WallpaperBrightness() const;

private:
    void LoadWallpaper();

    int m_idSubPanel = 0;
    CPanelWidget m_widgets;
    CImageGL m_imgWallpaper;
    int m_nPhoneCallState = 0;
    BOOL m_bHasCanBus = FALSE;
};
