// The reset picture: drawn once, straight to the screen, as a reset begins. Frames stop after the
// power-down preparation, so it stays until the unit restarts.
#include <GLES/gl.h>

#include "gui/ImageGL.h"
#include "GUI_Quillon.h"
#include "UIWndProcMessages.h"
#include "vehicle/AppConfigProxy.h"

// GL is the GUI thread's: a call from another thread is sent there and drawn before it returns.
void CGUI_Quillon::ShowResetLogo() {
    if (m_hWnd && GetWindowThreadProcessId(m_hWnd, nullptr) != GetCurrentThreadId()) {
        SendMessage(m_hWnd, WM_MSG_SHOW_RESET_LOGO, 0, 0);
        return;
    }
    if (!m_pAppConfig)
        return;
    BeginFrame();
    CImageGL logo;
    logo.CreateFromBitmapFile(0, nullptr, m_pAppConfig->GetData().strLogoName2.GetBuffer());
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -2.0f * static_cast<float>(GetSystemMetrics(SM_CXSCREEN)));
    logo.Render();
    glPopMatrix();
    SwapBuffers();
}
