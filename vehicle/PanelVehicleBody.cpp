/*
 * Draws the car from above and keeps its four door pictures in step with their open state. SetDoor
 * stores the state before anything else, because DoorAngle works the turn out from what is stored;
 * the result then goes into the picture's transform. Initialize runs the four doors through
 * SetDoor as well, so they start closed with their scale and turn in place. Render draws the car
 * first, which leaves the doors and the boot on top.
 */
#include "PanelVehicleBody.h"

#include "gui/TexManagerGL.h"

namespace {

constexpr int kImageCar = 362, kImageDoor = 343, kImageBoot = 372;
constexpr float kDoorPos[4][2] = {{-106, 105}, {107, 105}, {-95, -31}, {96, -31}};
constexpr float kDoorScale[4] = {0.40625f, 0.40625f, 0.625f, 0.625f};

} // namespace

BOOL CPanelVehicleBody::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText,
                                   HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine,
                                   int nCmdShow) {
    CPanelVehicleSubpage::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance,
                                     lpCmdLine, nCmdShow);
    m_imgCar.Initialize(kImageCar, this, CTexManagerGL::TextureOf(pTexManager, kImageCar));
    m_imgCar.SetUniformScale(0.765625f);
    for (int i = 0; i < 4; ++i) {
        m_imgDoor[i].Initialize(kImageDoor, this, CTexManagerGL::TextureOf(pTexManager, kImageDoor));
        m_imgDoor[i].SetPos(kDoorPos[i][0], kDoorPos[i][1], 0, FALSE);
        SetDoor(i, FALSE);
    }
    m_imgBoot.Initialize(kImageBoot, this, CTexManagerGL::TextureOf(pTexManager, kImageBoot));
    m_imgBoot.SetPos(0, -192, 0, FALSE);
    m_imgBoot.SetVisible(FALSE, FALSE);
    return TRUE;
}

// Closed doors lie along the body (90 degrees), open ones stand out at 30; front doors turn the other way.
float CPanelVehicleBody::DoorAngle(int door) const {
    if (door < 0 || door > 3)
        return 0.0f;
    const float angle = m_bOpen[door] ? 30.0f : 90.0f;
    return door < 2 ? -angle : angle;
}

void CPanelVehicleBody::SetDoor(int door, BOOL bOpen) {
    if (door < 0 || door > 3)
        return;
    m_bOpen[door] = bOpen;
    TransformGL tf;
    // Read back first so that the position set in Initialize survives: below, scale and turn
    // change and nothing else.
    m_imgDoor[door].GetTransform(tf);
    const bool left = door % 2 == 0;
    // Even numbers are left doors, drawn as the right ones mirrored: X scale and turn both change
    // sign. Open, door 0 gets -30 from DoorAngle and turns 30, while door 1 gets -30 and turns
    // -30.
    tf.fScaleX = (left ? -1.0f : 1.0f) * kDoorScale[door];
    tf.fScaleY = tf.fScaleZ = kDoorScale[door];
    tf.fRotateZ = (left ? -1.0f : 1.0f) * DoorAngle(door);
    m_imgDoor[door].SetTransform(tf);
}

void CPanelVehicleBody::ShowBoot(BOOL bShow) {
    m_imgBoot.SetVisible(bShow, FALSE);
}

void CPanelVehicleBody::Render() {
    if (!BeginRender())
        return;
    m_imgCar.Render();
    for (CImageGL& door : m_imgDoor)
        door.Render();
    if (m_imgBoot.IsVisible())
        m_imgBoot.Render();
    EndRender();
}
