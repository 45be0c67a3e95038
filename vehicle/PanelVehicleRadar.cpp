#include "PanelVehicleRadar.h"

BOOL CPanelVehicleRadar::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                    CTextGL* pText, HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                    LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    m_radar.Initialize(1, this, pTexManager);
    TransformGL tf;
    tf.fRotateZ = 90.0f;
    m_radar.SetTransform(tf);
    return TRUE;
}

void CPanelVehicleRadar::OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnEnterPanel(iParam, idAnimation, pZoomTarget);
    SetAlpha(0.1f, FALSE);
    SetAlpha(1.0f, TRUE);
}

void CPanelVehicleRadar::OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) {
    CPanelGL::OnQuitPanel(iParam, idAnimation, pZoomTarget);
    SetAlpha(0.0f, TRUE);
}

void CPanelVehicleRadar::Render() {
    if (!BeginRender())
        return;
    m_radar.Render();
    EndRender();
}
