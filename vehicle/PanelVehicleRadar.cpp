#include "PanelVehicleRadar.h"

BOOL CPanelVehicleRadar::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                    CTextGL* pText, HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                    LPWSTR lpCmdLine, int nCmdShow) {
    CPanelVehicleSubpage::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance,
                                     lpCmdLine, nCmdShow);
    m_radar.Initialize(1, this, pTexManager);
    TransformGL tf;
    tf.fRotateZ = 90.0f;
    m_radar.SetTransform(tf);
    return TRUE;
}

void CPanelVehicleRadar::Render() {
    if (!BeginRender())
        return;
    m_radar.Render();
    EndRender();
}
