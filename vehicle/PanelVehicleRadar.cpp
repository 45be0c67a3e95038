#include "PanelVehicleRadar.h"

namespace {

constexpr float kRadarScale = 0.72f;

} // namespace

BOOL CPanelVehicleRadar::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                    CTextGL* pText, HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                    LPWSTR lpCmdLine, int nCmdShow) {
    CPanelVehicleSubpage::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance,
                                     lpCmdLine, nCmdShow);
    m_radar.Initialize(1, this, pTexManager);
    TransformGL tf;
    tf.fRotateZ = 90.0f;
    // At full size the zones reach 378 px either side of the car and 300 px above and below it: the rear
    // zone, the one that matters when parking, lay past the screen's right edge. Drawn smaller the whole
    // radar shows right of the tabs and within the screen's height.
    tf.fScaleX = tf.fScaleY = tf.fScaleZ = kRadarScale;
    m_radar.SetTransform(tf);
    return TRUE;
}

void CPanelVehicleRadar::Render() {
    if (!BeginRender())
        return;
    m_radar.Render();
    EndRender();
}
