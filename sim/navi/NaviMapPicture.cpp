/*
 * Draws a fixed map scene with OpenGL ES 1 on an EGL window surface. Attach sets up the display,
 * context and surface and makes them current on the calling thread, so Draw has to run on that
 * thread too. Shapes are painted from back to front with no depth test, so later ones cover
 * earlier ones. The destructor releases whatever Attach created, including after a partial
 * failure.
 */
#include "NaviMapPicture.h"

#include <GLES/gl.h>

namespace velmora::sim {
namespace {

const EGLint kConfig[] = {EGL_RED_SIZE,
                          8,
                          EGL_GREEN_SIZE,
                          8,
                          EGL_BLUE_SIZE,
                          8,
                          EGL_ALPHA_SIZE,
                          8,
                          EGL_SURFACE_TYPE,
                          EGL_WINDOW_BIT,
                          EGL_RENDERABLE_TYPE,
                          EGL_OPENGL_ES_BIT,
                          EGL_NONE};

struct Rect {
    float x, y, w, h;
};

// The corners run top left, top right, bottom left, bottom right, as a strip of two triangles
// needs. Draw must have enabled the vertex array. glDrawArrays reads the client array before it
// returns, so v can live on the stack.
void Fill(const Rect& r, float red, float green, float blue) {
    const GLfloat v[] = {r.x, r.y, r.x + r.w, r.y, r.x, r.y + r.h, r.x + r.w, r.y + r.h};
    glColor4f(red, green, blue, 1.0f);
    glVertexPointer(2, GL_FLOAT, 0, v);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

} // namespace

NaviMapPicture::~NaviMapPicture() {
    if (display_ == EGL_NO_DISPLAY)
        return;
    // EGL puts off destroying a context or surface that is still current, so they are released
    // from the thread first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT)
        eglDestroyContext(display_, context_);
    if (surface_ != EGL_NO_SURFACE)
        eglDestroySurface(display_, surface_);
    eglTerminate(display_);
}

bool NaviMapPicture::Attach(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    display_ = eglGetDisplay(dc);
    ReleaseDC(hwnd, dc);
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed without finding a match, hence the separate test of count.
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr) ||
        !eglChooseConfig(display_, kConfig, &config, 1, &count) || count < 1)
        return false;
    // The bound API decides which kind of context eglCreateContext makes, so the binding comes
    // first.
    eglBindAPI(EGL_OPENGL_ES_API);
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, nullptr);
    surface_ = eglCreateWindowSurface(display_, config, hwnd, nullptr);
    return context_ != EGL_NO_CONTEXT && surface_ != EGL_NO_SURFACE &&
           eglMakeCurrent(display_, surface_, surface_, context_);
}

void NaviMapPicture::Draw(int width, int height) {
    // NaviSim keeps its window when Attach fails and goes on calling Draw for each paint.
    if (surface_ == EGL_NO_SURFACE)
        return;
    // On the 800 x 480 grid, y down.
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Passing 480 as bottom and 0 as top turns GL's y axis over. The grid stretches to the window:
    // at 1600 x 960 a unit covers two pixels each way.
    glOrthof(0, 800, 480, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glClearColor(0.91f, 0.89f, 0.82f, 1.0f); // land
    glClear(GL_COLOR_BUFFER_BIT);
    Fill({560, 0, 90, 480}, 0.62f, 0.78f, 0.92f); // the river
    // The last column spans 470 to 540 and so ends before the river at 560.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 6; ++col)
            Fill({20.0f + col * 90, 20.0f + row * 115, 70, 90}, 0.80f, 0.78f, 0.74f); // blocks
    for (int row = 0; row <= 4; ++row)
        Fill({0, 5.0f + row * 115, 800, 12}, 1.0f, 1.0f, 1.0f); // streets
    for (int col = 0; col <= 6; ++col)
        Fill({5.0f + col * 90, 0, 12, 480}, 1.0f, 1.0f, 1.0f); // avenues
    // Lies on the third street (5 + 2 * 115 = 235) where it crosses the river, so it must be
    // painted after the streets.
    Fill({545, 235, 120, 16}, 0.96f, 0.80f, 0.30f);            // the bridge
    Fill({185, 120, 10, 240}, 0.20f, 0.45f, 0.95f);            // the route
    Fill({185, 235, 520, 10}, 0.20f, 0.45f, 0.95f);
    const GLfloat car[] = {190, 300, 176, 330, 204, 330};
    glColor4f(0.85f, 0.15f, 0.15f, 1.0f);
    glVertexPointer(2, GL_FLOAT, 0, car);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    eglSwapBuffers(display_, surface_);
}

} // namespace velmora::sim
