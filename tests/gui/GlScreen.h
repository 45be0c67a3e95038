// A headless screen with a current GL ES context, set up the way the shell's frames are: one unit is
// one pixel on the panel plane, origin at the centre, y up.
#pragma once

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "velmora/PlatformConfig.h"
#include "windows.h"

class GlScreen {
public:
    explicit GlScreen(int width = 200, int height = 120) : m_iWidth(width), m_iHeight(height) {
        velmora::Config().headless = true;
        velmora::Config().screenWidth = width;
        velmora::Config().screenHeight = height;
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc = {};
            wc.lpfnWndProc = DefWindowProc;
            wc.lpszClassName = u"GuiTestScreen";
            registered = RegisterClass(&wc) != 0;
        }
        m_hWnd = CreateWindowEx(0, u"GuiTestScreen", u"screen", WS_POPUP, 0, 0, width, height, nullptr,
                                nullptr, nullptr, nullptr);
        m_dpy = eglGetDisplay(GetDC(m_hWnd));
        eglInitialize(m_dpy, nullptr, nullptr);
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint attribs[] = {EGL_RED_SIZE,   8, EGL_GREEN_SIZE,   8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                  EGL_DEPTH_SIZE, 0, EGL_STENCIL_SIZE, 0, EGL_NONE};
        EGLint count = 0;
        eglChooseConfig(m_dpy, attribs, &m_config, 1, &count);
        m_ctx = eglCreateContext(m_dpy, m_config, EGL_NO_CONTEXT, nullptr);
        m_surface = eglCreateWindowSurface(m_dpy, m_config, m_hWnd, nullptr);
        m_bReady = count > 0 && m_surface != EGL_NO_SURFACE &&
                   eglMakeCurrent(m_dpy, m_surface, m_surface, m_ctx) == EGL_TRUE;
        if (m_bReady)
            InitState();
    }

    ~GlScreen() {
        eglMakeCurrent(m_dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroySurface(m_dpy, m_surface);
        eglDestroyContext(m_dpy, m_ctx);
        eglTerminate(m_dpy);
        eglReleaseThread();
        DestroyWindow(m_hWnd);
    }

    GlScreen(const GlScreen&) = delete;
    GlScreen& operator=(const GlScreen&) = delete;

    bool IsReady() const { return m_bReady; }

    // Clears to the given colour and puts the model-view matrix on the panel plane.
    void BeginFrame(float r = 0.0f, float g = 0.0f, float b = 0.0f) {
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(0.0f, 0.0f, -2.0f * static_cast<float>(m_iWidth));
    }

    // RGB of the pixel at window coordinates (top-left origin, y down).
    std::array<int, 3> Pixel(int x, int y) const {
        GLubyte rgba[4] = {};
        glFinish();
        glReadPixels(x, m_iHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    // Which pixels differ from the background, rows as GL reads them (bottom first).
    std::vector<bool> Ink(std::array<int, 3> background) const {
        std::vector<GLubyte> rgba = ReadFrame();
        std::vector<bool> ink(rgba.size() / 4);
        for (size_t i = 0; i < ink.size(); ++i)
            ink[i] = rgba[i * 4] != background[0] || rgba[i * 4 + 1] != background[1] ||
                     rgba[i * 4 + 2] != background[2];
        return ink;
    }

    // Every pixel as RGBA, bottom row first, as GL reads them.
    std::vector<GLubyte> Pixels() const { return ReadFrame(); }

    // The columns and rows (window coordinates) where the pixel differs from the background.
    RECT Covered(std::array<int, 3> background) const {
        RECT rc = {m_iWidth, m_iHeight, 0, 0};
        std::vector<GLubyte> rgba = ReadFrame();
        for (int row = 0; row < m_iHeight; ++row) {
            for (int x = 0; x < m_iWidth; ++x) {
                const GLubyte* p = &rgba[(static_cast<size_t>(row) * m_iWidth + x) * 4];
                if (p[0] == background[0] && p[1] == background[1] && p[2] == background[2])
                    continue;
                int y = m_iHeight - 1 - row;
                rc.left = std::min<LONG>(rc.left, x);
                rc.right = std::max<LONG>(rc.right, x + 1);
                rc.top = std::min<LONG>(rc.top, y);
                rc.bottom = std::max<LONG>(rc.bottom, y + 1);
            }
        }
        return rc;
    }

    // Shows the frame drawn so far, as the render driver does at the end of each frame.
    bool Present() const { return eglSwapBuffers(m_dpy, m_surface) == EGL_TRUE; }

    int Width() const { return m_iWidth; }
    int Height() const { return m_iHeight; }

private:
    std::vector<GLubyte> ReadFrame() const {
        std::vector<GLubyte> rgba(static_cast<size_t>(m_iWidth) * m_iHeight * 4);
        glFinish();
        glReadPixels(0, 0, m_iWidth, m_iHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    // The fixed state of the shell's frames: blending on, and a frustum whose plane at z = -2w shows
    // exactly w x h units.
    void InitState() {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustumf(static_cast<float>(-m_iWidth / 4), static_cast<float>(m_iWidth / 4),
                   static_cast<float>(-m_iHeight / 4), static_cast<float>(m_iHeight / 4),
                   static_cast<float>(m_iWidth), 16000.0f);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glViewport(0, 0, m_iWidth, m_iHeight);
    }

    int m_iWidth;
    int m_iHeight;
    HWND m_hWnd = nullptr;
    EGLDisplay m_dpy = EGL_NO_DISPLAY;
    EGLConfig m_config = nullptr;
    EGLContext m_ctx = EGL_NO_CONTEXT;
    EGLSurface m_surface = EGL_NO_SURFACE;
    bool m_bReady = false;
};
